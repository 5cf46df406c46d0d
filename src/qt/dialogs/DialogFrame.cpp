/*
 * Gives a dialog its title, buttons, font and fixed client size, then centres it in the primary
 * screen's available area.
 */
#include "qt/dialogs/DialogFrame.h"

#include "qt/dialogs/JapaneseFont.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace DialogFrame {

namespace {
void centreOnPrimaryScreen(QDialog& dialog, QSize clientSize) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        // With no screen there is nothing to centre on, so only the size is set.
        dialog.resize(clientSize);
        return;
    }
    // A 400 by 300 dialog in an area of 1920 by 1040 lands at 760, 370.
    dialog.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, clientSize,
                                           screen->availableGeometry()));
}
} // namespace

void setUp(QDialog& dialog, const QString& caption, int clientWidth, int clientHeight) {
    dialog.setWindowTitle(caption);
    // Changing the flags hides a visible window, so setUp belongs before the first show.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    dialog.setFont(JapaneseFont::gothic(JapaneseFont::ProportionalGothic, 12));
    dialog.setFixedSize(clientWidth, clientHeight);
    dialog.setSizeGripEnabled(false);
    centreOnPrimaryScreen(dialog, QSize(clientWidth, clientHeight));
}

} // namespace DialogFrame
