/*
 * Drives the settings dialog with simulated mouse and key events and checks what its controls show
 * and what reaches the settings file. The base fixture owns a temporary folder and the dialog.
 * open() builds the dialog on Hovra.INI in that folder and activates the window, so a file that
 * the dialog is to read must be written before the call. A second fixture opens the dialog and
 * adds the titles A to D through the controls before each test body, and a parametrised one built
 * on it repeats the empty-title case in both editing modes. The static helpers act on a dialog
 * passed to them and use the widgets as a user would.
 */
#include "qt/dialogs/Setting.h"

#include "DialogTestSupport.h"
#include "qt/controls/EllipsEd.h"
#include "qt/controls/SaNumEdit.h"
#include "qt/dialogs/ClickCheckBox.h"
#include "support/BeepCounter.h"
#include "support/FileFixture.h"
#include "support/ModalDriver.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using DialogTestSupport::showActive;

namespace {

class SettingDialog : public testing::Test {
protected:
    std::filesystem::path settingsFile() const {
        // Names the file without creating it, so tests can check that it is still absent.
        return std::filesystem::path(FFolder.path().toStdString()) / "Hovra.INI";
    }

    // Opens the dialog on the settings file as the clock would, and makes it the active window.
    TfmSetting& open() {
        // Replaces a dialog opened earlier in the same test, which leaves references to that one
        // dangling.
        FDialog = std::make_unique<TfmSetting>(settingsFile());
        showActive(*FDialog);
        return *FDialog;
    }

    // Reads the rows from the list widget, so the tests compare what is displayed and not the
    // state behind it.
    static QStringList titles(const TfmSetting& dialog) {
        QStringList result;
        for (int row = 0; row < dialog.lboxTitle->count(); ++row) {
            result << dialog.lboxTitle->item(row)->text();
        }
        return result;
    }

    // The point is in viewport coordinates, so it must be sent to the list's viewport and not to
    // the list itself. The row has to exist, because item() gives null for any other.
    static QPoint rowCentre(const TfmSetting& dialog, int row) {
        return dialog.lboxTitle->visualItemRect(dialog.lboxTitle->item(row)).center();
    }

    static void clickRow(TfmSetting& dialog, int row) {
        QTest::mouseClick(dialog.lboxTitle->viewport(), Qt::LeftButton, {}, rowCentre(dialog, row));
    }

    static void doubleClickRow(TfmSetting& dialog, int row) {
        // The single click selects the row first, so the double click meets the selection a user
        // would have made.
        clickRow(dialog, row);
        QTest::mouseDClick(dialog.lboxTitle->viewport(), Qt::LeftButton, {},
                           rowCentre(dialog, row));
    }

    static void typeTitle(TfmSetting& dialog, const QString& text) {
        dialog.edtTtl->setFocus();
        // Selecting the old text makes the typed characters replace it instead of joining it.
        dialog.edtTtl->selectAll();
        DialogTestSupport::typeText(dialog.edtTtl, text);
    }

    // Appends only in adding mode. While an entry is being changed the same button replaces the
    // selected row, so callers must not be in that mode.
    static void addTitle(TfmSetting& dialog, const QString& text) {
        typeTitle(dialog, text);
        QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
    }

    // The button caption, the two disabled buttons and the dialog's own flag have to agree;
    // checking them together catches a mode switch that updates only some of them.
    static void expectAddingMode(const TfmSetting& dialog) {
        EXPECT_EQ(dialog.btnAdd->text(), QStringLiteral("追加"));
        EXPECT_FALSE(dialog.btnCan->isEnabled());
        EXPECT_FALSE(dialog.btnDel->isEnabled());
        EXPECT_FALSE(dialog.isChangingEntry());
    }

    static void expectChangingMode(const TfmSetting& dialog) {
        EXPECT_EQ(dialog.btnAdd->text(), QStringLiteral("変更"));
        EXPECT_TRUE(dialog.btnCan->isEnabled());
        EXPECT_TRUE(dialog.btnDel->isEnabled());
        EXPECT_TRUE(dialog.isChangingEntry());
    }

    // Declared before the dialog so that it is destroyed after it: the folder still exists while
    // the dialog is torn down.
    QTemporaryDir FFolder;
    std::unique_ptr<TfmSetting> FDialog;
};

// The dialog with four titles A, B, C, D in its list.
class TitleEditor : public SettingDialog {
protected:
    // Goes through the edit and the button, so the dialog stays in adding mode and no settings
    // file is written. A failed assertion here keeps the test body from running on a wrong list.
    // Rows 0 to 3 hold A to D.
    void SetUp() override {
        open();
        for (const char* title : {"A", "B", "C", "D"}) {
            addTitle(*FDialog, QString::fromLatin1(title));
        }
        ASSERT_EQ(titles(*FDialog), (QStringList{"A", "B", "C", "D"}));
    }
};

} // namespace

TEST_F(SettingDialog, WindowFrame) {
    TfmSetting& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hovra設定"));
    EXPECT_EQ(dialog.size(), QSize(437, 453));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // QFontInfo describes the font in use after matching, which can differ from the one requested.
    EXPECT_EQ(QFontInfo(dialog.font()).pixelSize(), 12);
}

TEST_F(SettingDialog, ControlsStandWhereTheLayoutPutsThem) {
    TfmSetting& d = open();
    // The rectangle is relative to the expected parent, and an empty text means the control has no
    // caption to compare.
    struct Place {
        QWidget* widget;
        QWidget* parent;
        QRect rect;
        QString text;
    };
    // The three blocks fill the client area without a gap: GroupBox1 covers 0 to 209, GroupBox2
    // adds 203 and ends at 412, and Panel1 adds 41 to reach the window height of 453. Changing one
    // height means moving the blocks below it.
    const Place places[] = {
        {d.GroupBox1, &d, {0, 0, 437, 209}, "表示関連"},
        {d.cboxMMDDDisp, d.GroupBox1, {24, 14, 120, 20}, "日付を表示"},
        {d.cboxYYYYDisp, d.GroupBox1, {141, 14, 120, 20}, "年も表示"},
        {d.cboxWeekDisp, d.GroupBox1, {24, 46, 120, 20}, "曜日を表示"},
        {d.cboxSecDisp, d.GroupBox1, {24, 80, 120, 20}, "秒を表示"},
        {d.Label2, d.GroupBox1, {25, 120, 96, 12}, "ビットマップフォント"},
        {d.edtDigitalFile, d.GroupBox1, {129, 116, 296, 20}, {}},
        {d.Label3, d.GroupBox1, {25, 152, 81, 12}, "表示領域を左に"},
        {d.edtZure, d.GroupBox1, {129, 148, 49, 20}, {}},
        {d.Label4, d.GroupBox1, {185, 152, 91, 12}, "ドットずらして表示"},
        {d.Panel1, &d, {0, 412, 437, 41}, {}},
        {d.btnSave, d.Panel1, {141, 8, 75, 25}, "保存"},
        {d.btnCancel, d.Panel1, {221, 8, 75, 25}, "キャンセル"},
        {d.GroupBox2, &d, {0, 209, 437, 203}, "除外リスト"},
        {d.Label1, d.GroupBox2, {8, 16, 65, 12}, "Windowﾀｲﾄﾙ"},
        {d.edtTtl, d.GroupBox2, {80, 12, 209, 20}, {}},
        {d.btnAdd, d.GroupBox2, {88, 36, 44, 20}, "追加"},
        {d.btnCan, d.GroupBox2, {136, 36, 44, 20}, "ｷｬﾝｾﾙ"},
        {d.btnDel, d.GroupBox2, {184, 36, 44, 20}, "削除"},
        {d.lboxTitle, d.GroupBox2, {2, 63, 433, 138}, {}},
    };
    for (const Place& place : places) {
        // One loop checks all the controls, so a failure message needs the class and caption to
        // tell which row it came from.
        SCOPED_TRACE(place.widget->metaObject()->className() + (" " + place.text.toStdString()));
        EXPECT_EQ(place.widget->parentWidget(), place.parent);
        if (qobject_cast<QLabel*>(place.widget) != nullptr) {
            // Labels grow to their text like self-sizing labels; they never shrink.
            EXPECT_EQ(place.widget->pos(), place.rect.topLeft());
            EXPECT_GE(place.widget->width(), place.rect.width());
            EXPECT_GE(place.widget->height(), place.rect.height());
        } else if (qobject_cast<TEllipsesEdit*>(place.widget) != nullptr) {
            // The ellipsis edit takes its height from its font.
            EXPECT_EQ(place.widget->pos(), place.rect.topLeft());
            EXPECT_EQ(place.widget->width(), place.rect.width());
        } else {
            EXPECT_EQ(place.widget->geometry(), place.rect);
        }
        // The caption is read through a different getter for each kind of widget; edits, the panel
        // and the list match none of these and are checked for place alone.
        if (auto* group = qobject_cast<QGroupBox*>(place.widget)) {
            EXPECT_EQ(group->title(), place.text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(place.widget)) {
            EXPECT_EQ(button->text(), place.text);
        } else if (auto* label = qobject_cast<QLabel*>(place.widget)) {
            EXPECT_EQ(label->text(), place.text);
        }
    }
    // The bitmap-font row is never shown.
    EXPECT_FALSE(d.Label2->isVisible());
    EXPECT_FALSE(d.edtDigitalFile->isVisible());
}

TEST_F(SettingDialog, TabWalksTheControlsInOrder) {
    TfmSetting& dialog = open();
    // Adding returns the dialog to adding mode, where btnCan and btnDel are disabled, so the walk
    // below has no stop for them.
    addTitle(dialog, QStringLiteral("x"));
    // The walk starts here, so this edit is not in the expected list.
    dialog.edtZure->setFocus();
    // Hidden and disabled controls are passed over.
    const QWidget* expected[] = {dialog.cboxMMDDDisp, dialog.cboxYYYYDisp, dialog.cboxWeekDisp,
                                 dialog.cboxSecDisp,  dialog.btnSave,      dialog.btnCancel,
                                 dialog.edtTtl,       dialog.lboxTitle,    dialog.btnAdd};
    for (const QWidget* next : expected) {
        // The key goes to whichever control has the focus now, so each step continues from where
        // the last one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
}

TEST_F(SettingDialog, DefaultsWithoutSettingsFile) {
    TfmSetting& dialog = open();
    EXPECT_TRUE(dialog.cboxMMDDDisp->Checked());
    EXPECT_FALSE(dialog.cboxYYYYDisp->Checked());
    // The year box is usable because the date is ticked by default, although the year itself is
    // not.
    EXPECT_TRUE(dialog.cboxYYYYDisp->isEnabled());
    EXPECT_TRUE(dialog.cboxWeekDisp->Checked());
    EXPECT_TRUE(dialog.cboxSecDisp->Checked());
    EXPECT_EQ(dialog.edtZure->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.edtDigitalFile->text(), QString());
    EXPECT_EQ(dialog.lboxTitle->count(), 0);
    EXPECT_EQ(dialog.edtTtl->text(), QString());
    expectAddingMode(dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtZure);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

// What a screen reader reads of each control: its name as its label shows it, and its value.
TEST_F(SettingDialog, ControlsHaveNamesAndValuesForScreenReaders) {
    TfmSetting& dialog = open();
    addTitle(dialog, QStringLiteral("メモ帳"));
    // Typed but not added, so the edit still holds a value to read while the list holds the other
    // title.
    typeTitle(dialog, QStringLiteral("電卓"));
    dialog.edtDigitalFile->setText(QStringLiteral("digits.bmp"));
    // A null value means that the value is not compared, which is how the check box and list rows
    // leave it out.
    struct Expected {
        QWidget* control;
        QAccessible::Role role;
        QString name;
        QString value;
    };
    for (const Expected& e : {
             // On screen the wording for this edit is split between a label on its left and one on
             // its right, so its accessible name is a full phrase of its own. The title list has
             // no label and is named after its group box.
             Expected{dialog.edtZure, QAccessible::EditableText,
                      QStringLiteral("表示領域を左にずらすドット数"), QStringLiteral("0")},
             Expected{dialog.edtDigitalFile, QAccessible::EditableText,
                      QStringLiteral("ビットマップフォント"), QStringLiteral("digits.bmp")},
             Expected{dialog.edtTtl, QAccessible::EditableText, QStringLiteral("Windowﾀｲﾄﾙ"),
                      QStringLiteral("電卓")},
             Expected{dialog.cboxSecDisp, QAccessible::CheckBox, QStringLiteral("秒を表示"), {}},
             Expected{dialog.lboxTitle, QAccessible::List, QStringLiteral("除外リスト"), {}},
         }) {
        QAccessibleInterface* object = QAccessible::queryAccessibleInterface(e.control);
        // Fatal, because the lines below use the pointer.
        ASSERT_NE(object, nullptr);
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(object->role(), e.role);
        EXPECT_EQ(object->text(QAccessible::Name), e.name);
        if (!e.value.isNull()) {
            EXPECT_EQ(object->text(QAccessible::Value), e.value);
        }
    }
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(dialog.cboxSecDisp);
    EXPECT_TRUE(box->state().checkable);
    EXPECT_TRUE(box->state().checked);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dialog.lboxTitle);
    // The count is asserted first because the next line takes child 0.
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("メモ帳"));
}

TEST_F(SettingDialog, DateBoxEnablesYearBoxAndLeavesItsTick) {
    TfmSetting& dialog = open();
    // The point lies 8 pixels from the left edge and halfway down the 20-pixel height. Without it
    // mouseClick would aim at the middle of the 120-pixel control instead of its left end. The
    // year has to be ticked first, so that there is a tick to keep when the date goes off.
    QTest::mouseClick(dialog.cboxYYYYDisp, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(dialog.cboxYYYYDisp->Checked());

    QTest::mouseClick(dialog.cboxMMDDDisp, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_FALSE(dialog.cboxMMDDDisp->Checked());
    EXPECT_FALSE(dialog.cboxYYYYDisp->isEnabled());
    EXPECT_TRUE(dialog.cboxYYYYDisp->Checked());

    QTest::mouseClick(dialog.cboxMMDDDisp, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_TRUE(dialog.cboxYYYYDisp->isEnabled());
    EXPECT_TRUE(dialog.cboxYYYYDisp->Checked());
}

TEST_F(SettingDialog, AddingAppendsTheTitleAsTypedAndClearsTheEdit) {
    TfmSetting& dialog = open();
    addTitle(dialog, QStringLiteral(" メモ帳 "));
    addTitle(dialog, QStringLiteral(" メモ帳 "));
    // Neither the surrounding spaces nor the repeated title is removed.
    EXPECT_EQ(titles(dialog), (QStringList{" メモ帳 ", " メモ帳 "}));
    EXPECT_EQ(dialog.edtTtl->text(), QString());
    expectAddingMode(dialog);
}

TEST_F(TitleEditor, DoubleClickLoadsTheEntryForChanging) {
    doubleClickRow(*FDialog, 1);
    EXPECT_EQ(FDialog->edtTtl->text(), QStringLiteral("B"));
    expectChangingMode(*FDialog);
    // Loading an entry moves the focus from the list to the edit, so the user can type the new
    // title at once.
    EXPECT_EQ(QApplication::focusWidget(), FDialog->edtTtl);

    // A second double click just loads the newly chosen entry.
    doubleClickRow(*FDialog, 2);
    EXPECT_EQ(FDialog->edtTtl->text(), QStringLiteral("C"));
    expectChangingMode(*FDialog);
}

TEST_F(TitleEditor, ChangeReplacesTheSelectedEntry) {
    doubleClickRow(*FDialog, 1);
    typeTitle(*FDialog, QStringLiteral("B2"));
    QTest::mouseClick(FDialog->btnAdd, Qt::LeftButton);
    EXPECT_EQ(titles(*FDialog), (QStringList{"A", "B2", "C", "D"}));
    EXPECT_EQ(FDialog->edtTtl->text(), QString());
    expectAddingMode(*FDialog);
}

TEST_F(TitleEditor, ChangeAppliesToTheEntrySelectedAtTheMomentOfTheClick) {
    doubleClickRow(*FDialog, 0);
    // A is the loaded entry, but this click moves the selection to D. The button acts on the
    // selection, so Z replaces D and A stays.
    clickRow(*FDialog, 3);
    typeTitle(*FDialog, QStringLiteral("Z"));
    QTest::mouseClick(FDialog->btnAdd, Qt::LeftButton);
    EXPECT_EQ(titles(*FDialog), (QStringList{"A", "B", "C", "Z"}));
    expectAddingMode(*FDialog);
}

TEST_F(TitleEditor, DeleteAfterDoubleClickingOneAndClickingAnother) {
    doubleClickRow(*FDialog, 1);
    clickRow(*FDialog, 3);
    // B was loaded and D is selected, so D is the one removed.
    QTest::mouseClick(FDialog->btnDel, Qt::LeftButton);
    EXPECT_EQ(titles(*FDialog), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(FDialog->edtTtl->text(), QString());
    expectAddingMode(*FDialog);
}

TEST_F(TitleEditor, ChangeAndDeleteWithTheSelectionClearedBeepAndChangeNothing) {
    doubleClickRow(*FDialog, 1);
    // A Ctrl+click on the selected entry leaves nothing selected.
    QTest::mouseClick(FDialog->lboxTitle->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      rowCentre(*FDialog, 1));
    // Without this check a selection that was still there would turn the clicks below into a
    // normal change and delete.
    ASSERT_TRUE(FDialog->lboxTitle->selectedItems().isEmpty());
    // Created after the clicks that set up the state, so it counts from the typing and the two
    // refused buttons on: one beep for each button.
    const BeepCounter beeps;
    typeTitle(*FDialog, QStringLiteral("B2"));
    QTest::mouseClick(FDialog->btnAdd, Qt::LeftButton);
    QTest::mouseClick(FDialog->btnDel, Qt::LeftButton);
    EXPECT_EQ(beeps.beeps(), 2);
    EXPECT_EQ(titles(*FDialog), (QStringList{"A", "B", "C", "D"}));
    // A refused action keeps the typed title, so the user can select a row and try again.
    EXPECT_EQ(FDialog->edtTtl->text(), QStringLiteral("B2"));
    expectChangingMode(*FDialog);
}

TEST_F(TitleEditor, CancelLeavesTheListAndReturnsToAdding) {
    doubleClickRow(*FDialog, 2);
    typeTitle(*FDialog, QStringLiteral("never"));
    QTest::mouseClick(FDialog->btnCan, Qt::LeftButton);
    EXPECT_EQ(titles(*FDialog), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(FDialog->edtTtl->text(), QString());
    expectAddingMode(*FDialog);
}

TEST_F(TitleEditor, OnlyTheLeftButtonsDoubleClickLoadsAnEntry) {
    // With a row selected beforehand, the mouse button is the only thing left that can stop the
    // load.
    clickRow(*FDialog, 2);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseDClick(FDialog->lboxTitle->viewport(), button, {}, rowCentre(*FDialog, 2));
        EXPECT_EQ(FDialog->edtTtl->text(), QString()) << button;
        expectAddingMode(*FDialog);
    }
    // The same point with the left button does load, which shows that the earlier double clicks
    // were aimed at a valid row.
    QTest::mouseDClick(FDialog->lboxTitle->viewport(), Qt::LeftButton, {}, rowCentre(*FDialog, 2));
    EXPECT_EQ(FDialog->edtTtl->text(), QStringLiteral("C"));
    expectChangingMode(*FDialog);
}

TEST_F(TitleEditor, DoubleClickBelowTheEntriesWithNothingSelectedDoesNothing) {
    FDialog->lboxTitle->clearSelection();
    // 10 pixels in and 5 up from the bottom left corner of the viewport, in the empty area below
    // the four rows.
    const QPoint below = FDialog->lboxTitle->viewport()->rect().bottomLeft() + QPoint(10, -5);
    QTest::mouseDClick(FDialog->lboxTitle->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(FDialog->edtTtl->text(), QString());
    expectAddingMode(*FDialog);
}

// "追加" and "変更" with an empty title edit: the message, then nothing changed.
class EmptyTitle : public TitleEditor, public testing::WithParamInterface<bool> {};

TEST_P(EmptyTitle, ShowsTheMessageAndChangesNothing) {
    // True runs the case with B loaded for changing, false in plain adding mode.
    const bool changing = GetParam();
    if (changing) {
        doubleClickRow(*FDialog, 1);
    }
    typeTitle(*FDialog, QString());
    // In the changing case the double click has put B into the edit, so it is emptied outright.
    FDialog->edtTtl->clear();

    // Has to exist before the click: the message is modal, and the click does not return until
    // something has closed it.
    MessageBoxCloser closer;
    QTest::mouseClick(FDialog->btnAdd, Qt::LeftButton);

    ASSERT_TRUE(closer.message().seen);
    EXPECT_EQ(closer.message().text, QStringLiteral("ウインドウタイトルを入力して下さい。"));
    EXPECT_EQ(closer.message().caption, QStringLiteral("Hovra"));
    EXPECT_EQ(closer.message().icon, QMessageBox::NoIcon);
    EXPECT_EQ(titles(*FDialog), (QStringList{"A", "B", "C", "D"}));
    if (changing) {
        expectChangingMode(*FDialog);
    } else {
        expectAddingMode(*FDialog);
    }
    // The window becomes active again some time after the message closes, and focusWidget() refers
    // to the active window, so the focus is checked after this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(FDialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), FDialog->edtTtl);
    EXPECT_TRUE(FDialog->isVisible());
    // The dialog must still be a stay-on-top window after the message.
    EXPECT_TRUE(FDialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

INSTANTIATE_TEST_SUITE_P(AddingOrChanging, EmptyTitle, testing::Bool());

TEST_F(SettingDialog, EscDoesNotCloseAndTheCloseBoxWritesNothing) {
    TfmSetting& dialog = open();
    addTitle(dialog, QStringLiteral("x"));
    // A plain QDialog closes on Esc; this one must stay open whichever of the two edits gets the
    // key.
    QTest::keyClick(dialog.edtTtl, Qt::Key_Escape);
    QTest::keyClick(dialog.edtZure, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    // Closing drops the added title without saving it.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(SettingDialog, EscAndModifiedEnterInTheShiftEditBeepAndSaveNothing) {
    TfmSetting& dialog = open();
    dialog.edtZure->setFocus();
    const BeepCounter beeps;
    QTest::keyClick(dialog.edtZure, Qt::Key_Escape);
    QTest::keyClick(dialog.edtZure, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(dialog.edtZure, Qt::Key_Return, Qt::ControlModifier);
    // One beep for each of the three refused keys.
    EXPECT_EQ(beeps.beeps(), 3);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));

    QTest::keyClick(dialog.edtZure, Qt::Key_Return);
    // The count stays at 3, so the accepted key made no sound.
    EXPECT_EQ(beeps.beeps(), 3);
    EXPECT_FALSE(dialog.isVisible()) << "plain Enter presses \"保存\"";
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
}

// The shift edit as the dialog itself makes it: three whole digits, no sign, no decimals. Each
// refused key beeps and leaves the text as it was.
TEST_F(SettingDialog, TheShiftEditTakesThreeWholeDigitsAndNothingElse) {
    // The keys to send, the text left in the edit and the number of keys refused.
    struct Typed {
        const char* keys;
        const char* shown;
        int beeps;
    };
    // A refused key does not stop the ones after it: in 7.5 the point is dropped and the 5 still
    // goes in, giving 75. In 2500 the fourth digit is over the limit, which leaves 250.
    const Typed table[] = {
        {"2500", "250", 1}, {"-", "", 1}, {".", "", 1}, {"7-", "7", 1}, {"7.5", "75", 1},
    };
    TfmSetting& dialog = open();
    for (const Typed& typed : table) {
        dialog.edtZure->setText(QString());
        dialog.edtZure->setFocus();
        // A new counter for each row, so the beeps do not add up across the table.
        const BeepCounter beeps;
        QTest::keyClicks(dialog.edtZure, QString::fromLatin1(typed.keys));
        EXPECT_EQ(dialog.edtZure->text(), QString::fromLatin1(typed.shown)) << typed.keys;
        EXPECT_EQ(beeps.beeps(), typed.beeps) << typed.keys;
    }
}

TEST_F(SettingDialog, CancelButtonClosesWithoutWriting) {
    // Holds a single key, so a save would show up even if the value were the same: it would write
    // the other settings as well.
    writeBytes(settingsFile(), "[Display]\r\nSec=1\r\n");
    TfmSetting& dialog = open();
    // Makes an unsaved change, so that there is something for the cancel button to discard.
    QTest::mouseClick(dialog.cboxSecDisp, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(readBytes(settingsFile()), "[Display]\r\nSec=1\r\n");
}
