/*
 * Connects the clock window to Qt's accessibility layer. Install registers a factory; when Qt
 * passes it the window, it returns an interface that forwards each question to the window at that
 * moment, so no text is kept here.
 */
#include "qt/app/StripAccessible.h"

#include "qt/app/Main.h"

#include <QAccessible>

namespace {

// A null answer tells Qt that this factory does not serve the object, and it goes on to the
// others.
QAccessibleInterface* makeStripAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(TfmHovra::staticMetaObject.className())) {
        if (auto* strip = qobject_cast<TfmHovra*>(object)) {
            return new TStripAccessible(strip);
        }
    }
    return nullptr;
}

} // namespace

TStripAccessible::TStripAccessible(TfmHovra* strip)
    : QAccessibleWidget(strip, QAccessible::StaticText), FStrip(strip) {}

void TStripAccessible::Install() {
    // The static's initializer runs once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(makeStripAccessible);
        return true;
    }();
    (void)installed;
}

QString TStripAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name:
        return FStrip->AccessibleName();
    case QAccessible::Description:
        return FStrip->windowTitle();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State TStripAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.focusable = false;
    return state;
}
