/*
 * Activates a window and feeds text to a widget as key events, so that tests go through its input
 * handling.
 */
#include "DialogTestSupport.h"

#include <QTest>

namespace DialogTestSupport {

void showActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowExposed(&window);
    (void)QTest::qWaitForWindowActive(&window);
}

void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        // The character travels as the event's text, so one without a key code of its own, such as
        // kana, can be typed too.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace DialogTestSupport
