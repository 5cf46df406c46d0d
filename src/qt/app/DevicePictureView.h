#pragma once

#include "core/controls/RgbImage.h"

#include <QWidget>

#include <functional>

// Shows a picture made in device pixels one to one, whatever factor Qt draws at: its top
// left pixel on the widget's top left device pixel. The mouse goes through it to the widgets
// beneath.
class DevicePictureView : public QWidget {
public:
    DevicePictureView(QWidget* parent, std::function<RgbImage()> source);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<RgbImage()> FSource;
};
