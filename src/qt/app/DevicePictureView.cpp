/*
 * Asks the source for a fresh picture at each paint and copies it pixel by pixel into a QImage to
 * draw.
 */
#include "qt/app/DevicePictureView.h"

#include <QImage>
#include <QPainter>

#include <utility>

DevicePictureView::DevicePictureView(QWidget* parent, std::function<RgbImage()> source)
    : QWidget(parent), FSource(std::move(source)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DevicePictureView::paintEvent(QPaintEvent*) {
    const RgbImage picture = FSource();
    if (picture.empty()) {
        return;
    }
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (std::int32_t x = 0; x < picture.width; ++x) {
            // Format_RGB32 wants the top byte set: 0x123456 is stored as 0xFF123456.
            line[x] = 0xFF000000u | picture.at(x, y);
        }
    }
    // At the widget's own ratio an image pixel is a device pixel: drawn without scaling.
    image.setDevicePixelRatio(devicePixelRatioF());
    // At a ratio of 2, an image 300 pixels wide covers 150 logical units.
    QPainter(this).drawImage(QPointF(0, 0), image);
}
