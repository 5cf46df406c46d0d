/*
 * Paints a flat coloured panel with an optional one-pixel bevel, repainting when a setter changes
 * a value, and turns mouse presses into signals.
 */
#include "qt/app/Panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The classic 3-D edge colours: shadow grey and highlight white.
const QColor BevelShadow(128, 128, 128);
const QColor BevelHighlight(255, 255, 255);
} // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent), FColor(palette().color(QPalette::Window)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::SetColor(const QColor& value) {
    if (value == FColor) {
        return;
    }
    FColor = value;
    update();
}

void TPanel::SetBevelInner(TBevel value) {
    if (value == FBevelInner) {
        return;
    }
    FBevelInner = value;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.fillRect(rect(), FColor);
    if (FBevelInner == TBevel::bvNone || width() < 2 || height() < 2) {
        return;
    }
    const bool lowered = FBevelInner == TBevel::bvLowered;
    const QColor topLeft = lowered ? BevelShadow : BevelHighlight;
    const QColor bottomRight = lowered ? BevelHighlight : BevelShadow;
    const int right = width() - 1;
    const int bottom = height() - 1;
    // The bottom and right edges are drawn last and so own the shared corners: at 50 by 13, pixels
    // (49, 0) and (0, 12) get bottomRight.
    canvas.fillRect(0, 0, width(), 1, topLeft);
    canvas.fillRect(0, 0, 1, height(), topLeft);
    canvas.fillRect(0, bottom, width(), 1, bottomRight);
    canvas.fillRect(right, 0, 1, height(), bottomRight);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(event->button());
}

void TPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click here instead of to mousePressEvent, so MouseDown
    // is emitted for it too.
    emit MouseDown(event->button());
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}
