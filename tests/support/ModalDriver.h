#pragma once

// Drives modal dialogs, message boxes and menus that a widget test opens: the call that opens
// one returns only once it has closed, so the test acts on it from a repeating timer.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs `step` every few milliseconds from whatever event loop is running (a modal dialog's or
// a menu's), again and again until the driver is destroyed. A step acts only when its work is
// due (a dialog is visible, a menu is the active popup) and may be repeated, so an action that
// the dialog refuses while it is not ready is simply tried again. A step is never re-entered
// while it waits in a modal loop of its own. Past the deadline the driver records a failure
// and closes every modal dialog and popup it finds, so a test that cannot finish fails
// instead of hanging.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void()> step,
                         std::chrono::milliseconds deadline = std::chrono::seconds(20));
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool gaveUp() const { return FGaveUp; }

private:
    void onTimer();
    static void closeModals();

    std::function<void()> FStep;
    QDeadlineTimer FDeadline;
    QTimer FTimer;
    bool FInStep = false;
    bool FGaveUp = false;
};

// The first visible top-level widget of type `Widget`, or nullptr.
template <typename Widget> Widget* visibleTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Widget*>(widget); found != nullptr && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

// What a message box showed before it was closed.
struct SeenMessage {
    bool seen = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// While it lives, answers every message box that shows with OK (until it has really closed)
// and keeps what the first one said. Use it around a call that opens a modal box.
class MessageBoxCloser {
public:
    MessageBoxCloser();
    const SeenMessage& message() const { return FMessage; }
    bool gaveUp() const { return FDriver.gaveUp(); }

private:
    void closeVisibleBoxes();

    SeenMessage FMessage;
    ModalDriver FDriver;
};
