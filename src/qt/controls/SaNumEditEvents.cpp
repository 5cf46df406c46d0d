// TSaNumEdit's Qt events: painting, keyboard, input method, focus, mouse and size. Each one is
// translated into the controller's terms; what the control then does is decided there.
#include "qt/controls/SaNumEdit.h"

#include "qt/controls/SaNumEditKeyMap.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// Single line, top left, an ampersand taken as the mnemonic prefix: measured as drawn.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

QRect toQRect(const TRect& rect) {
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

// Window activation and popup menus move the keyboard focus without changing the form's
// active control.
bool changesActiveControl(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

} // namespace

// --- painting -----------------------------------------------------------------------------

int TSaNumEdit::TextExtent(const std::u16string& text) {
    // Measured with the flags DrawString draws with, so a prefix ampersand takes no width: "&1" is
    // as wide as "1".
    return QFontMetrics(font()).size(TextFlags, QString::fromStdU16String(text)).width();
}

void TSaNumEdit::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), FColor);
    PaintFrame(painter);

    const int frame = FrameWidth();
    // Set before save(), so this clip is still in force after restore() and keeps the caret off
    // the frame too.
    painter.setClipRect(contentsRect());
    painter.save();
    // The plan's rectangles count from the inner edge of the frame, while the caret's are the
    // widget's; that is why the caret is painted only after the translation is undone.
    painter.translate(frame, frame);

    const TSaNumEditPaintPlan plan = FModel->PlanPaint(isEnabled());
    QColor fill = FColor;
    QColor ink = FFontColor;
    if (plan.Colors == TSaNumEditColors::Selected) {
        // The Active group is named outright, so the selected colours don't fade when the window
        // is inactive.
        fill = palette().color(QPalette::Active, QPalette::Highlight);
        ink = palette().color(QPalette::Active, QPalette::HighlightedText);
    } else if (plan.Colors == TSaNumEditColors::Disabled) {
        ink = FDisabledColor;
    }
    if (plan.Fill.Width() > 0) {
        painter.fillRect(toQRect(plan.Fill), fill);
    }
    painter.setFont(font());
    painter.setPen(ink);
    DrawString(painter, plan.LeftMark, plan.LeftMarkRect);
    DrawString(painter, plan.Number, plan.TextRect);
    DrawString(painter, plan.RightMark, plan.RightMarkRect);
    painter.restore();

    FCaret.Paint(painter);
}

void TSaNumEdit::PaintFrame(QPainter& painter) {
    if (BorderStyle() != bsSingle) {
        return;
    }
    if (Ctl3D()) {
        qDrawWinPanel(&painter, rect(), palette(), true);
        return;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 49 by 20
    // control needs a 48 by 19 rectangle to keep its right and bottom lines visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSaNumEdit::DrawString(QPainter& painter, const std::u16string& text, const TRect& rect) {
    if (!text.empty()) {
        painter.save();
        // Narrows the clip set by paintEvent instead of replacing it, so a long text is cut at its
        // own box and still can't reach the frame.
        painter.setClipRect(toQRect(rect), Qt::IntersectClip);
        painter.drawText(toQRect(rect), TextFlags, QString::fromStdU16String(text));
        painter.restore();
    }
}

// --- keyboard and input method ------------------------------------------------------------

void TSaNumEdit::keyPressEvent(QKeyEvent* event) {
    const TShiftState shift = SaNumEditKeyMap::ShiftState(event->modifiers());
    const int key = event->key();
    // ShiftState reports Meta as ssAlt as well, so Meta combinations leave here too.
    if ((shift & ssAlt) != 0) {
        event->ignore(); // menu mnemonics and shortcuts, never the value
        return;
    }
    if (FormTakesKey(SaNumEditKeyMap::VirtualKey(key), shift)) {
        event->ignore(); // the form's default or cancel button
        return;
    }
    event->accept();
    // KeyDown comes first, then one KeyPress for each typed character: an arrow key gives KeyDown
    // alone, a digit gives both.
    FController.KeyDown(SaNumEditKeyMap::VirtualKey(key), shift);
    for (char16_t typed : SaNumEditKeyMap::TypedCharacters(*event)) {
        FController.KeyPress(typed);
    }
}

// Gathers what the controller needs to know about the surrounding dialog. Outside a dialog, or
// when the control is itself the window, there are no such buttons and the key stays here.
bool TSaNumEdit::FormTakesKey(TSaNumEditKey key, TShiftState shift) const {
    const QDialog* dialog = qobject_cast<const QDialog*>(window());
    if (dialog == nullptr || window() == this) {
        return false;
    }
    const auto buttons = dialog->findChildren<QPushButton*>();
    const bool hasDefault = std::any_of(buttons.begin(), buttons.end(), [](const QPushButton* b) {
        return b->isDefault() && b->isVisible();
    });
    // An unset property reads as false, so a dialog counts as having a cancel button until it sets
    // this one to true.
    const bool hasCancel = !dialog->property(NoCancelButtonProperty).toBool();
    return FController.FormTakesKey(key, shift, hasDefault, hasCancel);
}

void TSaNumEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is passed on, one UTF-16 unit at a time; text still being composed is
    // not read.
    for (QChar typed : event->commitString()) {
        char16_t key = typed.unicode();
        FController.ImeChar(key);
    }
    event->accept();
}

QVariant TSaNumEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return FImeMode != imDisable;
    case Qt::ImCursorRectangle: {
        const QRect caret = CaretRect();
        // Without a visible caret the input method still gets a usable spot: one pixel wide and
        // one line high at the top left of the contents.
        return caret.isEmpty() ? QRect(contentsRect().topLeft(), QSize(1, FontHeight())) : caret;
    }
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// --- focus, size, font --------------------------------------------------------------------

void TSaNumEdit::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // DoEnter runs before FocusGained, and focusOutEvent mirrors that with FocusLost before
    // DoExit. Coming back from another window skips DoEnter but still runs FocusGained, since the
    // keyboard focus itself did move.
    if (changesActiveControl(*event)) {
        FController.DoEnter();
    }
    FController.FocusGained();
}

void TSaNumEdit::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    FController.FocusLost();
    if (changesActiveControl(*event)) {
        FController.DoExit();
    }
}

void TSaNumEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
    FController.Resized();
}

void TSaNumEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        if (!NowInit) {
            FontChanged();
        }
        break;
    case QEvent::EnabledChange:
        update();
        break;
    case QEvent::ParentChange:
        // Qt sends this event on removal from a parent as well, when there is no parent to work
        // with.
        if (parentWidget() != nullptr) {
            ParentAssigned();
        }
        break;
    default:
        break;
    }
}

// --- mouse and context menu ---------------------------------------------------------------

void TSaNumEdit::mousePressEvent(QMouseEvent* event) {
    // Any button focuses the control before anything else happens.
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
    FController.MouseDown(event->button() == Qt::LeftButton);
    event->accept();
}

void TSaNumEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Qt delivers a double click in place of the second press, so the press is handled here
        // too, after DblClick.
        FController.DblClick();
    }
    mousePressEvent(event);
}

void TSaNumEdit::mouseMoveEvent(QMouseEvent* event) {
    // Counted from the inner edge of the frame, as in the paint plan: with a frame of 2, position
    // 10 becomes 8.
    const int x = static_cast<int>(event->position().x()) - FrameWidth();
    // A move event carries no button of its own, so the held buttons are tested instead.
    FController.MouseMove(event->buttons().testFlag(Qt::LeftButton), x);
    event->accept();
}

void TSaNumEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The request is accepted even without a menu, so it does not travel on to the parent widget.
    if (FPopupMenu != nullptr) {
        FPopupMenu->popup(event->globalPos());
    }
}
