#include "qt/controls/SaNumEditAccessible.h"

#include "qt/controls/SaNumEdit.h"

#include <algorithm>

namespace {

QAccessibleInterface* numEditFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TSaNumEdit::staticMetaObject.className())) {
        if (auto* edit = qobject_cast<TSaNumEdit*>(object)) {
            return new TSaNumEditAccessible(edit);
        }
    }
    return nullptr;
}

} // namespace

TSaNumEditAccessible::TSaNumEditAccessible(TSaNumEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

TSaNumEdit* TSaNumEditAccessible::Edit() const {
    return static_cast<TSaNumEdit*>(widget());
}

void* TSaNumEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString TSaNumEditAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return Edit()->text();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State TSaNumEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Edit()->ReadOnly();
    state.readOnly = Edit()->ReadOnly();
    state.selectableText = true;
    return state;
}

QString TSaNumEditAccessible::text(int startOffset, int endOffset) const {
    const QString value = Edit()->text();
    const int start = std::clamp(startOffset, 0, static_cast<int>(value.size()));
    const int end = std::clamp(endOffset, start, static_cast<int>(value.size()));
    return value.mid(start, end - start);
}

int TSaNumEditAccessible::characterCount() const {
    return static_cast<int>(Edit()->text().size());
}

int TSaNumEditAccessible::cursorPosition() const {
    return characterCount(); // typing always goes to the end
}

void TSaNumEditAccessible::setCursorPosition(int /*position*/) {}

int TSaNumEditAccessible::selectionCount() const {
    return Edit()->SelLength() != 0 ? 1 : 0;
}

void TSaNumEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const bool selected = selectionIndex == 0 && selectionCount() == 1;
    *startOffset = 0;
    *endOffset = selected ? characterCount() : 0;
}

void TSaNumEditAccessible::addSelection(int startOffset, int endOffset) {
    if (startOffset != endOffset) {
        Edit()->SelectAll();
    }
}

void TSaNumEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        Edit()->ClearSelect();
    }
}

void TSaNumEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) {
        return;
    }
    if (startOffset != endOffset) {
        Edit()->SelectAll();
    } else {
        Edit()->ClearSelect();
    }
}

QRect TSaNumEditAccessible::characterRect(int /*offset*/) const {
    // The number is drawn as one piece; its rectangle stands for each of its characters.
    const TRect drawn = Edit()->DrawRect();
    const QPoint client = Edit()->contentsRect().topLeft();
    const QRect local(client.x() + drawn.Left, client.y() + drawn.Top, drawn.Width(),
                      drawn.Height());
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int TSaNumEditAccessible::offsetAtPoint(const QPoint& point) const {
    return characterRect(0).contains(point) ? characterCount() : -1;
}

void TSaNumEditAccessible::scrollToSubstring(int /*startIndex*/, int /*endIndex*/) {}

QString TSaNumEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

void TSaNumEditAccessible::Install() {
    static const bool installed = [] {
        QAccessible::installFactory(numEditFactory);
        return true;
    }();
    (void)installed;
}
