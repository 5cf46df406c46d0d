/*
 * Works modal windows from a timer that keeps firing inside their nested event loops. Before the
 * deadline a tick runs the step, after it a tick closes at most one window; MessageBoxCloser is
 * built on a driver whose step answers message boxes.
 */
#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

namespace {
constexpr int StepIntervalMs = 10;
} // namespace

ModalDriver::ModalDriver(std::function<void()> step, std::chrono::milliseconds deadline)
    : FStep(std::move(step)), FDeadline(deadline) {
    FTimer.setInterval(StepIntervalMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { onTimer(); });
    FTimer.start();
}

ModalDriver::~ModalDriver() {
    FTimer.stop();
}

void ModalDriver::onTimer() {
    // Checked before the re-entry guard, so a step stuck in its own modal loop is still reached by
    // later ticks.
    if (FDeadline.hasExpired()) {
        // The failure is recorded once, though the closing repeats on each later tick.
        if (!FGaveUp) {
            FGaveUp = true;
            ADD_FAILURE() << "a modal dialog or menu was still open at the driver's deadline";
        }
        closeModals();
        return;
    }
    if (FInStep) {
        return;
    }
    FInStep = true;
    FStep();
    FInStep = false;
}

void ModalDriver::closeModals() {
    // A popup goes first, since a menu can be open above a dialog; the next tick takes what is
    // left.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
}

MessageBoxCloser::MessageBoxCloser() : FDriver([this] { closeVisibleBoxes(); }) {}

void MessageBoxCloser::closeVisibleBoxes() {
    QMessageBox* box = visibleTopLevel<QMessageBox>();
    if (box == nullptr) {
        return;
    }
    if (!FMessage.seen) {
        FMessage = {true, box->text(), box->windowTitle(), box->icon()};
    }
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        QTest::mouseClick(ok, Qt::LeftButton);
    } else {
        box->reject();
    }
}
