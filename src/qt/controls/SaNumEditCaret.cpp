/*
 * Keeps one rectangle and a few flags, and asks the widget to repaint where the bar was and is;
 * the widget's paint code then calls Paint. Create has to come before ShowAt, which otherwise does
 * nothing, and ShowAt starts the blinking that Destroy ends.
 */
#include "qt/controls/SaNumEditCaret.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QStyleHints>
#include <QWidget>

TSaNumEditCaret::TSaNumEditCaret(QWidget& widget) : FWidget(widget) {
    QObject::connect(&FBlinkTimer, &QTimer::timeout, &FWidget, [this] { Blink(); });
}

void TSaNumEditCaret::Create(QSize size) {
    FExists = true;
    FShown = false;
    FRect = QRect(QPoint(0, 0), size);
}

void TSaNumEditCaret::ShowAt(QPoint topLeft) {
    if (!FExists) {
        return;
    }
    // The old place is invalidated before the move and the new one after it, so no bar stays
    // behind.
    FWidget.update(FRect);
    FRect.moveTopLeft(topLeft);
    FShown = true;
    FBlinkOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0) {
        FBlinkTimer.start(flash / 2);
    }
    FWidget.update(FRect);
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TSaNumEditCaret::Destroy() {
    if (FExists) {
        FWidget.update(FRect);
    }
    FExists = false;
    FShown = false;
    FBlinkTimer.stop();
}

QRect TSaNumEditCaret::Rect() const {
    return FExists && FShown ? FRect : QRect();
}

void TSaNumEditCaret::Paint(QPainter& painter) const {
    if (FExists && FShown && FBlinkOn) {
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // XOR with white flips each colour channel: 0x20 becomes 0xDF.
        painter.fillRect(FRect, Qt::white);
        painter.restore();
    }
}

void TSaNumEditCaret::Blink() {
    FBlinkOn = !FBlinkOn;
    FWidget.update(FRect);
}
