// The dialogs opened from the clock window's menu, on a scripted platform.
#include "qt/app/Main.h"

#include "core/settings/SettingsFile.h"
#include "platform/fake/FakePlatform.h"
#include "qt/app/Panel.h"
#include "qt/controls/BMPLabel.h"
#include "qt/controls/ShadoLbl.h"
#include "qt/dialogs/ClickCheckBox.h"
#include "qt/dialogs/Setting.h"
#include "qt/dialogs/ver.h"
#include "support/FileFixture.h"
#include "support/ModalDriver.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs the clock window against a fake platform holding one ordinary captioned window, with
// settings read from an empty temporary folder. A test calls create() first, then choose() with a
// menu item and the steps to perform inside the dialog.
class MenuDialogs : public testing::Test {
protected:
    void SetUp() override {
        FakePlatform::Window editor;
        editor.handle = 0x400001;
        editor.title = u"Notepad - memo.txt";
        editor.style = WindowStyle::Visible | WindowStyle::Caption | WindowStyle::SysMenu |
                       WindowStyle::MinimizeBox;
        editor.rect = {100, 50, 900, 650};
        editor.frameY = 4;
        editor.captionY = 19;
        editor.buttonX = 18;
        platform.setWindow(editor);
        platform.setProgramFolder(programFolder());
    }

    // The window goes before the platform and folder it was built with. If it has already been
    // deleted, the QPointer is null and the delete does nothing.
    void TearDown() override { delete window.data(); }

    std::filesystem::path programFolder() const { return FFolder.path().toStdString(); }

    TfmHovra& create() {
        // The loader reads the folder again at each call, which lets a test see what a dialog has
        // just saved.
        window = new TfmHovra(platform, [this] { return SettingsFile::load(programFolder()); });
        window->show();
        // Runs one tick by hand, so that the tests need not wait for the timer.
        window->tmTimeTimer();
        return *window;
    }

    // Chooses `item` from the strip's menu; `whileOpen` runs once the dialog it opens shows,
    // and must close it.
    template <typename Dialog> void choose(QAction* item, std::function<void(Dialog&)> whileOpen) {
        bool seen = false;
        const ModalDriver driver([&] {
            // The driver repeats this step while the menu and the dialog run their own event
            // loops. The first passes find the open menu and press Return on the item; later
            // passes find the dialog.
            if (window != nullptr && QApplication::activePopupWidget() == window->pmMain) {
                window->pmMain->setActiveAction(item);
                QTest::keyClick(window->pmMain, Qt::Key_Return);
            } else if (Dialog* dialog = visibleTopLevel<Dialog>(); dialog != nullptr && !seen) {
                // Set before the call, so that a dialog still visible at a later pass is not
                // handled twice.
                seen = true;
                whileOpen(*dialog);
            }
        });
        // This click returns only after the menu and the dialog have closed, so the driver must
        // already exist and the results can be checked right below.
        QTest::mouseClick(window->pnlDate, Qt::RightButton, {}, QPoint(1, 1));
        EXPECT_TRUE(seen) << "the dialog never showed";
        EXPECT_FALSE(driver.gaveUp());
    }

    std::u16string caption() const { return std::u16string(window->bmplblDateTime->Caption()); }

    QTemporaryDir FFolder;
    FakePlatform platform;
    QPointer<TfmHovra> window;
};

} // namespace

TEST_F(MenuDialogs, SettingsHideTheStripStopTheTimerAndAreReloadedAfterSaving) {
    TfmHovra& w = create();
    ASSERT_TRUE(w.isVisible());
    ASSERT_TRUE(w.Settings().SecDisp);

    bool stripHidden = false;
    bool timerStopped = false;
    choose<TfmSetting>(w.ppmSetting, [&](TfmSetting& dialog) {
        stripHidden = !w.isVisible();
        timerStopped = !w.tmTime->isActive();
        // Seconds start switched on, as asserted above, so one click clears the box and Sec=0 is
        // saved.
        QTest::mouseClick(dialog.cboxSecDisp, Qt::LeftButton, {}, QPoint(8, 10));
        QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    });

    EXPECT_TRUE(stripHidden);
    EXPECT_TRUE(timerStopped);
    EXPECT_NE(readBytes(SettingsFile::settingsFilePath(programFolder())).find("Sec=0"),
              std::string::npos);
    EXPECT_FALSE(w.Settings().SecDisp) << "the settings are read again after the dialog";
    EXPECT_TRUE(w.tmTime->isActive());
    EXPECT_EQ(visibleTopLevel<TfmSetting>(), nullptr);

    w.tmTimeTimer();
    EXPECT_TRUE(w.isVisible());
    const std::u16string shown = caption();
    // A time such as 12:34 has one colon, while 12:34:56 would have two.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), u':'), 1) << "no seconds shown";
}

TEST_F(MenuDialogs, CancelledSettingsStillReloadAndRestartTheClock) {
    TfmHovra& w = create();
    choose<TfmSetting>(w.ppmSetting, [&](TfmSetting& dialog) {
        QTest::mouseClick(dialog.cboxSecDisp, Qt::LeftButton, {}, QPoint(8, 10));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    // The reload finds no file and gives the defaults again, so the click made before Cancel
    // leaves no trace.
    EXPECT_TRUE(w.Settings().SecDisp);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile::settingsFilePath(programFolder())));
    EXPECT_TRUE(w.tmTime->isActive());
}

TEST_F(MenuDialogs, AboutBoxShowsTheVersionWhileTheClockKeepsTicking) {
    TfmHovra& w = create();
    bool timerRunning = false;
    bool stripShown = false;
    QString versionLine;
    choose<TAboutBox>(w.ppmVer, [&](TAboutBox& box) {
        timerRunning = w.tmTime->isActive();
        // A tick while the box is open must leave the strip on screen, unlike the settings dialog,
        // which hides it.
        w.tmTimeTimer();
        stripShown = w.isVisible();
        // Copied out here because the box is no longer there to ask once choose() returns.
        versionLine = box.Version->Caption();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_TRUE(timerRunning);
    EXPECT_TRUE(stripShown);
    EXPECT_EQ(versionLine, QStringLiteral("Version 0.02"));
    EXPECT_EQ(visibleTopLevel<TAboutBox>(), nullptr);
}
