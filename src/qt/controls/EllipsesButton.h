#pragma once

#include <QAbstractButton>

// The ellipsis edit's small button: a flat face with three black dots. Its pressed look
// follows DownFlag alone, set while the left mouse button is held down on it.
class TEllipsesButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TEllipsesButton(QWidget* parent = nullptr);

    bool DownFlag() const { return FDownFlag; }
    // Stores the flag and repaints at once.
    void SetDownFlag(bool value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool FDownFlag = false;
};
