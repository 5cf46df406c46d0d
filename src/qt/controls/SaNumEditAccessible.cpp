/*
 * Presents the numeric edit to assistive tools through Qt's text interface, reading the model
 * afresh at each call and keeping no copy of the text. Requests for a partial selection are mapped
 * onto the model's two states, everything or nothing. Positions on screen come from the model's
 * drawing rectangle, shifted by the widget's frame and then mapped to global coordinates.
 */
#include "qt/controls/SaNumEditAccessible.h"

#include <QWidget>

#include <algorithm>

TSaNumEditAccessible::TSaNumEditAccessible(QWidget* edit, TSaNumEditModel& model)
    : QAccessibleWidget(edit, QAccessible::EditableText), FModel(model) {}

QString TSaNumEditAccessible::Value() const {
    return QString::fromStdU16String(FModel.GetText());
}

// The text interface is a second base class at its own address within the object, so the cast must
// come before the conversion to void*; returning plain this would give callers a wrong pointer.
void* TSaNumEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString TSaNumEditAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return Value();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State TSaNumEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !FModel.ReadOnly();
    state.readOnly = FModel.ReadOnly();
    state.selectableText = true;
    return state;
}

QString TSaNumEditAccessible::text(int startOffset, int endOffset) const {
    const QString value = Value();
    // Offsets outside the text are pulled in, and the end cannot fall before the start. For
    // "1234", the range -1 to 10 gives the whole text, and 3 to 1 becomes 3 to 3, an empty string.
    const int start = std::clamp(startOffset, 0, static_cast<int>(value.size()));
    const int end = std::clamp(endOffset, start, static_cast<int>(value.size()));
    return value.mid(start, end - start);
}

int TSaNumEditAccessible::characterCount() const {
    return static_cast<int>(Value().size());
}

int TSaNumEditAccessible::cursorPosition() const {
    return characterCount(); // typing always goes to the end
}

// Ignored, because the cursor has no other place than the end.
void TSaNumEditAccessible::setCursorPosition(int /*position*/) {}

int TSaNumEditAccessible::selectionCount() const {
    return FModel.SelLength() != 0 ? 1 : 0;
}

void TSaNumEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    // An index other than 0, or no selection, yields the empty range 0 to 0.
    const bool selected = selectionIndex == 0 && selectionCount() == 1;
    *startOffset = 0;
    *endOffset = selected ? characterCount() : 0;
}

void TSaNumEditAccessible::addSelection(int startOffset, int endOffset) {
    // Any non-empty range selects the whole number, so asking for 1 to 2 of "1234" reports 0 to 4
    // afterwards. An empty range changes nothing here, whereas setSelection clears on it.
    if (startOffset != endOffset) {
        FModel.SelectAll();
    }
}

void TSaNumEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        FModel.ClearSelect();
    }
}

void TSaNumEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) {
        return;
    }
    if (startOffset != endOffset) {
        FModel.SelectAll();
    } else {
        FModel.ClearSelect();
    }
}

QRect TSaNumEditAccessible::characterRect(int /*offset*/) const {
    // The number is drawn as one piece; its rectangle stands for each of its characters.
    const TRect drawn = FModel.DrawRect();
    // DrawRect() is relative to the client area, so the frame offset is added before mapping to
    // the screen.
    const QPoint client = widget()->contentsRect().topLeft();
    const QRect local(client.x() + drawn.Left, client.y() + drawn.Top, drawn.Width(),
                      drawn.Height());
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
}

int TSaNumEditAccessible::offsetAtPoint(const QPoint& point) const {
    // A hit anywhere on the number gives the end offset, where the cursor stands; a miss gives -1.
    return characterRect(0).contains(point) ? characterCount() : -1;
}

void TSaNumEditAccessible::scrollToSubstring(int /*startIndex*/, int /*endIndex*/) {}

QString TSaNumEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}
