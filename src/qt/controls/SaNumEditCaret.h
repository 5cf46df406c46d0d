#pragma once

#include <QRect>
#include <QTimer>

class QPainter;
class QWidget;

// The numeric edit's caret, drawn by the control itself: a solid bar that exists while the
// control has the focus, stands where the model places it and blinks at the system's rate.
// Coordinates are the widget's.
class TSaNumEditCaret {
public:
    explicit TSaNumEditCaret(QWidget& widget);
    TSaNumEditCaret(const TSaNumEditCaret&) = delete;
    TSaNumEditCaret& operator=(const TSaNumEditCaret&) = delete;

    // Made hidden, `size` large; shown at a point; gone with the focus.
    void Create(QSize size);
    void ShowAt(QPoint topLeft);
    void Destroy();

    // Where the caret stands; empty while it is not shown.
    QRect Rect() const;

    // Inverts the pixels under the caret while it is shown and in the lit half of a blink.
    void Paint(QPainter& painter) const;

private:
    void Blink();

    QWidget& FWidget;
    QTimer FBlinkTimer;
    bool FExists = false;
    bool FShown = false;
    bool FBlinkOn = false;
    QRect FRect;
};
