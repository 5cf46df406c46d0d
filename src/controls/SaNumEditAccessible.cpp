/*
 * Lets Qt's accessibility layer query a TSaNumEdit through a wrapper, which the factory registered
 * by Install creates on request.
 */
#include "controls/SaNumEditAccessible.h"

#include "controls/SaNumEdit.h"

namespace {

QAccessibleInterface* numEditFactory(const QString& className, QObject* object) {
    // Qt also passes base class names, so a subclass without its own interface matches here.
    if (className == QLatin1String(TSaNumEdit::staticMetaObject.className())) {
        if (auto* edit = qobject_cast<TSaNumEdit*>(object)) {
            return new TSaNumEditAccessible(edit);
        }
    }
    // Null lets Qt try other factories.
    return nullptr;
}

} // namespace

TSaNumEditAccessible::TSaNumEditAccessible(TSaNumEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

TSaNumEdit* TSaNumEditAccessible::Edit() const {
    // The constructor accepts only a TSaNumEdit, so this downcast holds.
    return static_cast<TSaNumEdit*>(widget());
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
    // Text stays selectable even when read-only.
    state.selectableText = true;
    return state;
}

void TSaNumEditAccessible::Install() {
    // The static's initialiser runs on the first call alone.
    static const bool installed = [] {
        QAccessible::installFactory(numEditFactory);
        return true;
    }();
    (void)installed;
}
