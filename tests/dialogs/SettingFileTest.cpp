// The settings dialog against real settings files in a temporary folder.
#include "qt/dialogs/Setting.h"

#include "DialogTestSupport.h"
#include "qt/controls/EllipsEd.h"
#include "qt/controls/EllipsesButton.h"
#include "qt/controls/SaNumEdit.h"
#include "qt/dialogs/ClickCheckBox.h"
#include "support/FileFixture.h"
#include "support/ModalDriver.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using DialogTestSupport::showActive;

namespace {

// Gives each test its own empty temporary folder, a dialog on a settings file in it, and helpers
// that work through focus, keys and mouse clicks. A test that needs existing settings writes the
// file before open(), because the dialog loads it while opening. It then edits, saves and compares
// the bytes on disk.
class SettingFile : public testing::Test {
protected:
    std::filesystem::path folder() const { return FFolder.path().toStdString(); }
    std::filesystem::path settingsFile() const { return folder() / "Hovra.INI"; }

    TfmSetting& open(const std::filesystem::path& file) {
        // A second open() destroys the earlier dialog, so references to that one must no longer be
        // used.
        FDialog = std::make_unique<TfmSetting>(file);
        showActive(*FDialog);
        return *FDialog;
    }
    TfmSetting& open() { return open(settingsFile()); }

    static QStringList titles(const TfmSetting& dialog) {
        QStringList result;
        for (int row = 0; row < dialog.lboxTitle->count(); ++row) {
            result << dialog.lboxTitle->item(row)->text();
        }
        return result;
    }

    static void addTitle(TfmSetting& dialog, const QString& text) {
        // The helper does not clear the edit itself. Two calls in a row give two separate titles
        // only because btnAdd leaves the edit empty.
        dialog.edtTtl->setFocus();
        DialogTestSupport::typeText(dialog.edtTtl, text);
        QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
    }

    static void save(TfmSetting& dialog) { QTest::mouseClick(dialog.btnSave, Qt::LeftButton); }

    QTemporaryDir FFolder;
    // Declared after FFolder, so the dialog is destroyed before its folder is removed.
    std::unique_ptr<TfmSetting> FDialog;
};

// Makes every file write of this process past `bytes` fail, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write returns an error instead, which is what the dialog has to
        // handle. It is ignored before the limit drops, so there is no gap between the two.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back first and the handler second, so the default action is not in force
        // while the low limit still applies.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    // A copy would put the old limit back as soon as it was destroyed, while the original was
    // still meant to hold it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

} // namespace

TEST_F(SettingFile, SavedFromDefaultsWithTwoTitlesReadsAsTheExample) {
    TfmSetting& dialog = open();
    addTitle(dialog, QStringLiteral("first excluded title"));
    addTitle(dialog, QStringLiteral("second excluded title"));
    save(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(readBytes(settingsFile()), "[Display]\r\n"
                                         "YYYY=0\r\n"
                                         "MMDD=1\r\n"
                                         "Week=1\r\n"
                                         "Sec=1\r\n"
                                         "Zure=0\r\n"
                                         "DigitalFile=\r\n"
                                         "\r\n"
                                         "[RmvList]\r\n"
                                         "RMV0001=first excluded title\r\n"
                                         "RMV0002=second excluded title\r\n"
                                         "\r\n");
}

TEST_F(SettingFile, YearWithoutDateShowsTickedButDisabledAndIsSavedOff) {
    // The file asks for the year without the date. The dialog shows both values as read, but a
    // disabled year box counts as off when saving, so YYYY=1 comes back as YYYY=0.
    writeBytes(settingsFile(), "[Display]\r\nYYYY=1\r\nMMDD=0\r\nWeek=0\r\nSec=0\r\nZure=25\r\n");
    TfmSetting& dialog = open();
    EXPECT_TRUE(dialog.cboxYYYYDisp->Checked());
    EXPECT_FALSE(dialog.cboxYYYYDisp->isEnabled());
    EXPECT_FALSE(dialog.cboxMMDDDisp->Checked());
    EXPECT_FALSE(dialog.cboxWeekDisp->Checked());
    EXPECT_FALSE(dialog.cboxSecDisp->Checked());
    EXPECT_EQ(dialog.edtZure->text(), QStringLiteral("25"));

    save(dialog);
    EXPECT_EQ(readBytes(settingsFile()), "[Display]\r\nYYYY=0\r\nMMDD=0\r\nWeek=0\r\nSec=0\r\n"
                                         "Zure=25\r\nDigitalFile=\r\n\r\n");
}

TEST_F(SettingFile, TitlesAreShownInFileOrderAndSavedUnderRenumberedKeys) {
    // RMV0010 has an empty value and Other does not follow the key pattern, yet both count as
    // titles: the order in the section matters, not the key names.
    writeBytes(settingsFile(), "; kept by nobody\r\n"
                               "[Display]\r\nDigitalFile=/fonts/digits.bmp\r\nSec=0\r\n"
                               "[RmvList]\r\nRMV0003=third\r\nRMV0010=\r\nOther=メモ帳\r\n"
                               "[Extra]\r\nKey=kept\r\n");
    TfmSetting& dialog = open();
    EXPECT_EQ(titles(dialog), (QStringList{"third", "", "メモ帳"}));
    EXPECT_EQ(dialog.edtDigitalFile->text(), QStringLiteral("/fonts/digits.bmp"));

    save(dialog);
    // Keys already in the section keep their places and the missing ones follow with their
    // defaults. The title list is written anew after [Extra], with RMV0003, RMV0010 and Other
    // becoming RMV0001 to RMV0003. The comment line at the top is lost.
    EXPECT_EQ(readBytes(settingsFile()), "[Display]\r\nDigitalFile=/fonts/digits.bmp\r\nSec=0\r\n"
                                         "YYYY=0\r\nMMDD=1\r\nWeek=1\r\nZure=0\r\n\r\n"
                                         "[Extra]\r\nKey=kept\r\n\r\n"
                                         "[RmvList]\r\nRMV0001=third\r\nRMV0002=\r\n"
                                         "RMV0003=メモ帳\r\n\r\n");
}

TEST_F(SettingFile, ValuesLongerThanALineEditsDefaultAreShownAndWrittenBackWhole) {
    // A QLineEdit holds 32767 characters unless told otherwise, so 40000 would be cut short if the
    // dialog left that limit in place.
    const std::string longFile = "/fonts/" + std::string(40000, 'f') + ".bmp";
    const std::string longTitle = std::string(40000, 't') + "メモ帳";
    writeBytes(settingsFile(), "[Display]\r\nDigitalFile=" + longFile +
                                   "\r\n[RmvList]\r\nRMV0001=" + longTitle +
                                   "\r\nRMV0002=short\r\n");
    TfmSetting& dialog = open();
    EXPECT_EQ(dialog.edtDigitalFile->text().toStdString(), longFile);

    // Loaded for changing and changed to itself: the title stays whole.
    const QPoint first = dialog.lboxTitle->visualItemRect(dialog.lboxTitle->item(0)).center();
    QTest::mouseClick(dialog.lboxTitle->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(dialog.lboxTitle->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(dialog.edtTtl->text().toStdString(), longTitle);
    // With a title loaded by the double click, btnAdd replaces that row instead of appending; the
    // saved list still has it as RMV0001.
    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
    // A long title typed at the end of the list is taken whole as well.
    dialog.edtTtl->setFocus();
    dialog.edtTtl->setText(QString::fromStdString(longTitle));
    // setText leaves the cursor at the end, so the key adds an x after the long text. An edit
    // already at its maximum length would refuse it.
    QTest::keyClick(dialog.edtTtl, Qt::Key_X);
    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);

    save(dialog);
    const std::string saved = readBytes(settingsFile());
    EXPECT_NE(saved.find("DigitalFile=" + longFile + "\r\n"), std::string::npos);
    EXPECT_NE(
        saved.find("RMV0001=" + longTitle + "\r\nRMV0002=short\r\nRMV0003=" + longTitle + "x\r\n"),
        std::string::npos);
}

TEST_F(SettingFile, DeletingEveryTitleRemovesTheListSection) {
    writeBytes(settingsFile(), "[RmvList]\r\nRMV0001=only\r\n");
    TfmSetting& dialog = open();
    QTest::mouseClick(dialog.lboxTitle->viewport(), Qt::LeftButton, {},
                      dialog.lboxTitle->visualItemRect(dialog.lboxTitle->item(0)).center());
    QTest::mouseDClick(dialog.lboxTitle->viewport(), Qt::LeftButton, {},
                       dialog.lboxTitle->visualItemRect(dialog.lboxTitle->item(0)).center());
    QTest::mouseClick(dialog.btnDel, Qt::LeftButton);
    save(dialog);
    // The section header must go as well, not just its last entry.
    EXPECT_EQ(readBytes(settingsFile()).find("RmvList"), std::string::npos);
}

TEST_F(SettingFile, EnterInTheTitleEditSavesAndTheUnaddedTitleIsLost) {
    TfmSetting& dialog = open();
    addTitle(dialog, QStringLiteral("added"));
    // A second change besides the title, to show that Return saves the whole dialog.
    QTest::mouseClick(dialog.cboxSecDisp, Qt::LeftButton, {}, QPoint(8, 10));
    dialog.edtTtl->setFocus();
    DialogTestSupport::typeText(dialog.edtTtl, QStringLiteral("typed only"));
    // Return saves and closes instead of adding, so the text still in the edit never reaches the
    // list.
    QTest::keyClick(dialog.edtTtl, Qt::Key_Return);

    EXPECT_FALSE(dialog.isVisible());
    const std::string saved = readBytes(settingsFile());
    EXPECT_NE(saved.find("Sec=0\r\n"), std::string::npos);
    EXPECT_NE(saved.find("RMV0001=added\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("typed only"), std::string::npos);
}

TEST_F(SettingFile, SaveIntoAMissingFolderShowsTheErrorAndKeepsTheDialog) {
    // The INI folder is deliberately not created, so the file cannot be opened for writing.
    TfmSetting& dialog = open(folder() / "INI" / "Hovra.INI");
    addTitle(dialog, QStringLiteral("keep me"));
    QTest::mouseClick(dialog.cboxMMDDDisp, Qt::LeftButton, {}, QPoint(8, 10));

    // Must exist before save(), because the error box blocks that call until something closes it.
    MessageBoxCloser closer;
    save(dialog);

    ASSERT_TRUE(closer.message().seen);
    EXPECT_TRUE(closer.message().text.contains(QStringLiteral("Hovra.INI")))
        << closer.message().text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(titles(dialog), QStringList{"keep me"});
    EXPECT_FALSE(dialog.cboxMMDDDisp->Checked());
    // A failed save must not create the folder on its own.
    EXPECT_FALSE(std::filesystem::exists(folder() / "INI"));
}

TEST_F(SettingFile, SaveOnAFullDiskKeepsTheOldFileAndTheDialog) {
    const std::string old = "[Display]\r\nSec=1\r\n\r\n[RmvList]\r\nRMV0001=old title\r\n\r\n";
    writeBytes(settingsFile(), old);
    TfmSetting& dialog = open();
    addTitle(dialog, QStringLiteral("new title that makes the file longer"));

    MessageBoxCloser closer;
    {
        // The first two lines, [Display] and Sec=1 with their line ends, already take 11 + 7 = 18
        // bytes, so 16 cannot hold the new file. The block lifts the limit again before the checks
        // and the second save.
        const FileSizeLimit fullDisk(16);
        save(dialog);
    }

    ASSERT_TRUE(closer.message().seen);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(titles(dialog), (QStringList{"old title", "new title that makes the file longer"}));
    // The old bytes must survive whole, which rules out emptying the file before the new content
    // is known to be written.
    EXPECT_EQ(readBytes(settingsFile()), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()),
                            std::filesystem::directory_iterator()),
              1)
        << "a failed save leaves no stray file";

    // Once the disk has room again, the same dialog saves.
    save(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(readBytes(settingsFile()).find("RMV0002=new title"), std::string::npos);
}

TEST_F(SettingFile, AnUnreadableFileShowsTheErrorAndOpensWithDefaults) {
    // A folder in the file's place makes reading fail even for a user whom file permissions would
    // not stop.
    std::filesystem::create_directory(settingsFile());
    MessageBoxCloser closer;
    // Built directly because open() waits for the dialog to become active, while here the error
    // box may take the focus.
    FDialog = std::make_unique<TfmSetting>(settingsFile());
    TfmSetting& dialog = *FDialog;
    dialog.show();
    // Waits for the box to be gone as well as seen, so the checks below look at the dialog on its
    // own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return closer.message().seen && visibleTopLevel<QMessageBox>() == nullptr; }));

    ASSERT_TRUE(closer.message().seen);
    EXPECT_TRUE(closer.message().text.contains(QStringLiteral("Hovra.INI")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.cboxMMDDDisp->Checked());
    EXPECT_EQ(dialog.edtZure->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.lboxTitle->count(), 0);
}

TEST_F(SettingFile, TheHiddenRowsButtonTakesTheChosenBitmapAndSavesIt) {
    const std::filesystem::path bitmap = folder() / "digits.bmp";
    // Two bytes are enough, since the test follows only the path of the bitmap and not its
    // picture.
    writeBytes(bitmap, "BM");
    TfmSetting& dialog = open();

    // The file dialog may refuse the choice until it has read the folder: choose until it closes.
    const ModalDriver chooser([&] {
        if (auto* files = visibleTopLevel<QFileDialog>()) {
            files->selectFile(QString::fromStdString(bitmap.string()));
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            // The direct connection runs it at once, within this step.
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        }
    });
    // The click returns only when the file dialog has closed, so the chooser has to be in place
    // beforehand.
    dialog.edtDigitalFile->Button()->click();

    EXPECT_FALSE(chooser.gaveUp());
    EXPECT_EQ(visibleTopLevel<QFileDialog>(), nullptr);
    EXPECT_EQ(dialog.edtDigitalFile->text(), QString::fromStdString(bitmap.string()));
    save(dialog);
    EXPECT_NE(readBytes(settingsFile()).find("DigitalFile=" + bitmap.string() + "\r\n"),
              std::string::npos);
}
