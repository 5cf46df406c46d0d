#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

namespace DialogTestSupport {

// Shows a top-level widget, makes it the active window and waits until it is exposed.
void showActive(QWidget& window);

// Types the text into the widget key by key, Japanese characters included.
void typeText(QWidget* widget, const QString& text);

} // namespace DialogTestSupport
