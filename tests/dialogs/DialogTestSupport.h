#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <string>

namespace DialogTestSupport {

// What a message box showed before it was closed.
struct SeenMessage {
    bool seen = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Watches the top-level widgets and closes with OK the first message box that appears. Use it
// around a call that opens a modal box, which would otherwise never return.
class MessageBoxCloser {
public:
    MessageBoxCloser();
    const SeenMessage& message() const { return FMessage; }

private:
    void closeVisibleBox();

    QTimer FTimer;
    SeenMessage FMessage;
};

// Shows a top-level widget, makes it the active window and waits until it is exposed.
void showActive(QWidget& window);

// Types the text into the widget key by key, Japanese characters included.
void typeText(QWidget* widget, const QString& text);

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

} // namespace DialogTestSupport
