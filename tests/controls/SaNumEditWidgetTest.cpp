/*
 * Drives the real Qt control with synthetic key, mouse, input method and focus events, then reads
 * back its value, selection, beeps and focus. Typed characters end up in the number model, so
 * these tests concentrate on what the widget adds: the key table, focus moves, the system
 * clipboard, the popup menu, accessibility and the frame. processEvents runs before the focus is
 * checked after Enter or an arrow key, so that a move waiting in the event queue has happened.
 * Rectangles from the model are in client coordinates and go through onWidget before they are
 * compared with CaretRect.
 */
#include "FakeNumEditHost.h"
#include "NumEditWidgetFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(NumEditControl, ConstructsWithItsDefaults) {
    TSaNumEdit alone;
    EXPECT_EQ(alone.size(), QSize(121, 20));
    EXPECT_EQ(alone.cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(alone.focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(alone.TabStop());
    EXPECT_TRUE(alone.AutoSelect());
    EXPECT_TRUE(alone.HideSelection());
    EXPECT_FALSE(alone.EnterFocusMove());
    EXPECT_FALSE(alone.ArrowFocusMove());
    EXPECT_EQ(alone.ImeMode(), imDontCare);
    EXPECT_EQ(alone.contentsMargins(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(alone.FontHeight(), 0) << "measured once the control has a parent";
    ASSERT_NE(alone.PopupMenu(), nullptr);
    QStringList captions;
    for (QAction* item : alone.PopupMenu()->actions()) {
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(captions.join(u'|').toStdU16String(),
              u"元に戻す(&U)|-|切り取り(&T)|コピー(&C)|貼り付け(&P)|削除(&D)|-|すべて選択(&A)");
}

TEST(NumEditControl, ParentMeasuresTheFontAndFitsTheHeight) {
    QWidget form;
    TSaNumEdit edit;
    edit.SetColor(Qt::yellow);
    edit.setParent(&form);
    const int fontHeight = QFontMetrics(edit.font()).height();
    EXPECT_EQ(edit.FontHeight(), fontHeight);
    // The frame takes 2 pixels above and 2 below, matching the contents margins; with a font
    // height of 16 the control becomes 24 high.
    EXPECT_EQ(edit.height(), fontHeight + 2 + 2 + 4);
    EXPECT_EQ(edit.Color(), QApplication::palette(&edit).color(QPalette::Base))
        << "a colour set before the parent gives way to the window colour";
    edit.SetColor(Qt::yellow);
    EXPECT_EQ(edit.Color(), QColor(Qt::yellow));
}

TEST_F(NumEditWidget, TypingBuildsTheValueAndPlacesTheCaret) {
    type(QStringLiteral("001234.5"));
    EXPECT_EQ(edit->GetText(), u"1234.5");
    EXPECT_EQ(edit->ValText(), u"1,234.5");
    EXPECT_EQ(edit->text(), QStringLiteral("1234.5"));
    EXPECT_EQ(edit->beeps, 0);
    const QRect caret = edit->CaretRect();
    const QRect text = onWidget(edit->GetTextRect());
    EXPECT_EQ(caret.topLeft(),
              onWidget({edit->GetCaretPoint().X, edit->GetCaretPoint().Y, 0, 0}).topLeft());
    // QRect::right() is the last column inside the rectangle, and the text rectangle is one pixel
    // wider than its characters, so the caret fills that spare column.
    EXPECT_EQ(caret.left(), text.right()) << "the caret stands after the last character";
    EXPECT_EQ(caret.width(), 1);
    EXPECT_EQ(caret.height(), edit->FontHeight());
}

TEST_F(NumEditWidget, RefusedCharactersBeep) {
    type(QStringLiteral("1a,"));
    EXPECT_EQ(edit->GetText(), u"1");
    EXPECT_EQ(edit->beeps, 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->beeps, 3) << "there is no undo key";
}

TEST_F(NumEditWidget, ShiftFieldOfTheSettingsDialog) {
    edit->SetIntegerLength(3);
    edit->SetDecimalLength(0);
    edit->SetMinus(false);
    edit->SetImeMode(imDisable);
    edit->setText(QStringLiteral("15"));
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    key(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A makes the 2 replace "15". Then 5 and 0 are added, the fourth digit is refused, and
    // the minus and point are refused after it: three beeps in all.
    type(QStringLiteral("2500"));
    EXPECT_EQ(edit->text(), QStringLiteral("250"));
    type(QStringLiteral("-."));
    EXPECT_EQ(edit->text(), QStringLiteral("250"));
    EXPECT_EQ(edit->beeps, 3);
    // A text over the digit limit is rejected as a whole and not cut down to "100".
    edit->setText(QStringLiteral("1000"));
    EXPECT_EQ(edit->text(), QString()) << "a stored shift beyond three digits reads as empty";
    edit->setText(QStringLiteral("0"));
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
}

TEST_F(NumEditWidget, KeyboardSelectionTable) {
    type(QStringLiteral("12"));
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->SelLength(), 2);
    key(Qt::Key_Right);
    EXPECT_EQ(edit->SelLength(), 0);
    // With Shift added, Ctrl+A neither selects nor beeps.
    key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->beeps, 0);
    // Nothing can be partly selected: Shift with Right takes the whole number, and Right or Home
    // without it drops the selection.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit->SelLength(), 2);
    key(Qt::Key_Home);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->GetText(), u"12") << "the caret never moves into the number";
}

TEST_F(NumEditWidget, BackspaceAndDeleteTakeTheLastCharacter) {
    type(QStringLiteral("123"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(edit->GetText(), u"12");
    key(Qt::Key_Delete);
    EXPECT_EQ(edit->GetText(), u"1");
    EXPECT_EQ(edit->beeps, 0);
    // The value is now "19". Backspace over the selection clears it as Clear does, which is why
    // Modified ends up false although keys were typed.
    type(QStringLiteral("9"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    EXPECT_EQ(edit->GetText(), u"");
    EXPECT_FALSE(edit->Modified());
}

TEST_F(NumEditWidget, ClipboardKeysUseTheSystemClipboard) {
    // Seeded with another text so that the "45" found later must come from the copy.
    QApplication::clipboard()->setText(QStringLiteral("0"));
    type(QStringLiteral("4,5"));
    edit->beeps = 0;
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("45"));
    // Right drops the selection, so the paste adds to the value: "45" and "45" make "4545".
    key(Qt::Key_Right);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->GetText(), u"4545");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->GetText(), u"");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4545"));
    edit->SetReadOnly(true);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->GetText(), u"");
    EXPECT_EQ(edit->beeps, 0);
}

TEST_F(NumEditWidget, ReadOnlySwallowsEverythingSilently) {
    edit->setText(QStringLiteral("7"));
    edit->SetReadOnly(true);
    // Enter would move the focus with this set, so the test also shows that read-only takes
    // precedence. Running the event queue before the check rules out a move that is merely still
    // pending.
    edit->SetEnterFocusMove(true);
    type(QStringLiteral("1-x"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(edit->GetText(), u"7");
    EXPECT_EQ(edit->beeps, 0);
    EXPECT_TRUE(edit->hasFocus()) << "no focus move while read-only";
}

TEST_F(NumEditWidget, EnterReachesTheDefaultButton) {
    type(QStringLiteral("5"));
    key(Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(edit->beeps, 0);
    // Enter is left to the dialog's default button while there is one; without it the control
    // treats the key as refused.
    ok->setDefault(false);
    key(Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(edit->beeps, 1) << "no default button: Enter is refused";
}

// Shift and Ctrl, each with both Enter keys, make four refusals. The keypad modifier only tells
// where the key sits, so on its own it does not make Enter a modified key.
TEST_F(NumEditWidget, ModifiedEnterIsNotTheDefaultButtonsAndIsRefused) {
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        key(Qt::Key_Return, modifier);
        key(Qt::Key_Enter, modifier | Qt::KeypadModifier);
    }
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(edit->beeps, 4);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okClicks, 1) << "the keypad's own Enter presses the default button";
}

TEST_F(NumEditWidget, EscapeIsRefusedInADialogWithoutCancelButton) {
    dialog.setProperty(TSaNumEdit::NoCancelButtonProperty, true);
    key(Qt::Key_Escape);
    EXPECT_EQ(edit->beeps, 1);
    EXPECT_TRUE(dialog.isVisible());
    // With the property off, Escape passes to the dialog, which closes; the count staying at 1
    // shows that the control did not refuse it.
    dialog.setProperty(TSaNumEdit::NoCancelButtonProperty, false);
    key(Qt::Key_Escape);
    EXPECT_EQ(edit->beeps, 1);
    EXPECT_FALSE(dialog.isVisible()) << "a dialog's Escape closes it";
}

TEST_F(NumEditWidget, EnterMovesTheFocusWhenAsked) {
    edit->SetEnterFocusMove(true);
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(okClicks, 0);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(edit->beeps, 0);
}

TEST_F(NumEditWidget, ArrowsMoveTheFocusWithArrowFocusMove) {
    key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus()) << "off by default";
    edit->SetArrowFocusMove(true);
    key(Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_TRUE(before->hasFocus());
    edit->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(after->hasFocus());
    edit->setFocus(Qt::TabFocusReason);
    // ArrowFocusMove alone is not enough for the Up key: its option eoArrowUp must be set as well,
    // which it is by default.
    edit->SetOptions(edit->Options().Without(eoArrowUp));
    key(Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(NumEditWidget, FocusSelectsOnEntryAndTidiesOnExit) {
    type(QStringLiteral("8"));
    after->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->CaretRect().isEmpty()) << "the caret lives with the focus";
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->SelLength(), 1) << "AutoSelect";
    EXPECT_FALSE(edit->CaretRect().isEmpty());
    key(Qt::Key_Minus); // over the selection: a lone minus
    EXPECT_EQ(edit->GetText(), u"-");
    after->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->GetText(), u"");
    edit->setFocus(Qt::TabFocusReason);
    after->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->SelLength(), 0) << "HideSelection";
}

TEST_F(NumEditWidget, BoldFontGivesAWiderCaret) {
    QFont bold = edit->font();
    bold.setBold(true);
    // Changing the font while the caret is up rebuilds it at the new font's height, 2 pixels wide
    // for bold instead of 1.
    edit->setFont(bold);
    EXPECT_EQ(edit->CaretRect().width(), 2);
    EXPECT_EQ(edit->CaretRect().height(), edit->FontHeight());
}

TEST_F(NumEditWidget, InputMethodTextIsFolded) {
    QInputMethodEvent commit;
    // Fullwidth forms lie 0xFEE0 above their ASCII characters: U+FF11 minus that is 0x31, the
    // digit 1, so the commit reads "12.5". The fullwidth comma below folds to an ordinary one and
    // is refused like a typed comma.
    commit.setCommitString(QString::fromUtf16(u"\uFF11\uFF12\uFF0E\uFF15"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->GetText(), u"12.5");
    QInputMethodEvent comma;
    comma.setCommitString(QString::fromUtf16(u"\uFF0C"));
    QApplication::sendEvent(edit, &comma);
    EXPECT_EQ(edit->GetText(), u"12.5");
    EXPECT_EQ(edit->beeps, 1);
}

TEST_F(NumEditWidget, MouseClicksAndDrags) {
    type(QStringLiteral("123"));
    const QPoint inside = onWidget(edit->GetTextRect()).center();
    QTest::mouseDClick(edit, Qt::LeftButton, {}, inside);
    EXPECT_EQ(edit->SelLength(), 3) << "the second press leaves the new selection alone";
    QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
    EXPECT_EQ(edit->SelLength(), 0);
    QApplication::processEvents(); // painted: the text rectangle is known
    // Built by hand to carry the drag state: a move event names no button as its cause, while the
    // held left button appears in the buttons argument.
    QMouseEvent drag(QEvent::MouseMove, QPointF(inside), edit->mapToGlobal(QPointF(inside)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drag);
    EXPECT_EQ(edit->SelLength(), 3);
}

TEST_F(NumEditWidget, ClickFocusesAndClearsTheSelection) {
    type(QStringLiteral("3"));
    after->setFocus(Qt::TabFocusReason);
    // AutoSelect selects when the focus arrives by Tab, but a click must end with nothing
    // selected.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(NumEditWidget, MenuItemsFollowTheState) {
    auto enabled = [this] {
        // The items are refreshed for the current value, selection and clipboard before their
        // flags are read; the string follows the index order with - for a separator.
        edit->EditPopupPopup();
        QString flags;
        for (QAction* item : edit->PopupMenu()->actions()) {
            flags += item->isSeparator() ? u'-' : (item->isEnabled() ? u'1' : u'0');
        }
        return flags.toStdString();
    };
    QApplication::clipboard()->clear();
    EXPECT_EQ(enabled(), "0-0000-0") << "empty value, empty clipboard";
    QApplication::clipboard()->setText(QStringLiteral("1"));
    type(QStringLiteral("42"));
    EXPECT_EQ(enabled(), "1-0010-1");
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(enabled(), "1-1111-0");
    edit->SetReadOnly(true);
    EXPECT_EQ(enabled(), "0-0100-0");
}

TEST_F(NumEditWidget, MenuDeleteAndUndo) {
    type(QStringLiteral("42"));
    key(Qt::Key_A, Qt::ControlModifier);
    QList<QAction*> items = edit->PopupMenu()->actions();
    // Positions count the separators at 1 and 6, so 5 is delete and 0 is undo. Undo works here
    // because delete keeps the old text.
    items[5]->trigger();
    EXPECT_EQ(edit->GetText(), u"");
    EXPECT_FALSE(edit->Modified());
    items[0]->trigger();
    EXPECT_EQ(edit->GetText(), u"42");
    EXPECT_EQ(edit->SelLength(), 2);
}

TEST_F(NumEditWidget, RightClickFocusesAndOpensTheMenu) {
    after->setFocus(Qt::TabFocusReason);
    const QPoint at(30, 5);
    QTest::mousePress(edit, Qt::RightButton, {}, at);
    EXPECT_TRUE(edit->hasFocus());
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &request);
    QWidget* popup = QApplication::activePopupWidget();
    // A mismatch ends the test here, before popup is used.
    ASSERT_EQ(popup, edit->PopupMenu());
    EXPECT_FALSE(edit->PopupMenu()->actions()[3]->isEnabled()) << "Copy: nothing selected";
    popup->close();
    QTest::mouseRelease(edit, Qt::RightButton, {}, at);
}

TEST_F(NumEditWidget, TextPropertyAndAccessibilityShowTheValue) {
    // setProperty returns true only for a property declared in the class, so this also proves that
    // text is not a dynamic one. The comma is stripped on the way in.
    EXPECT_TRUE(edit->setProperty("text", QStringLiteral("1,234.5")));
    EXPECT_EQ(edit->GetText(), u"1234.5");
    EXPECT_EQ(edit->property("text").toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(edit->metaObject()->userProperty().name(), QByteArray("text"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("1234.5"));
    type(QStringLiteral("6"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("1234.56"));
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // The text interface exposes the stored value, seven characters without the comma, whereas
    // SelLength below counts the eight shown. The cursor at 7 is thus behind the last character.
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("1234.56"));
    EXPECT_EQ(text->cursorPosition(), 7);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setSelection(0, 0, 3);
    EXPECT_EQ(edit->SelLength(), 8) << "a selection is always everything: 1,234.56";
    EXPECT_EQ(text->selectionCount(), 1);
}

TEST_F(NumEditWidget, ChangedSignalFollowsOnChange) {
    int emitted = 0;
    int handlers = 0;
    QObject::connect(edit, &TSaNumEdit::changed, [&] { ++emitted; });
    edit->SetOnChange([&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++handlers;
    });
    type(QStringLiteral("12"));
    // A programmatic setText adds nothing to the counts, which stay at the two typed digits.
    edit->setText(QStringLiteral("3"));
    EXPECT_EQ(emitted, 2);
    EXPECT_EQ(handlers, 2);
}

TEST_F(NumEditWidget, BorderStyleChangeKeepsTheState) {
    type(QStringLiteral("12"));
    key(Qt::Key_A, Qt::ControlModifier);
    const int clientHeight = edit->contentsRect().height();
    edit->SetBorderStyle(bsNone);
    EXPECT_EQ(edit->contentsMargins(), QMargins());
    // Removing the frame shrinks the control itself, so the space for the text keeps its height.
    EXPECT_EQ(edit->contentsRect().height(), clientHeight);
    EXPECT_EQ(edit->GetText(), u"12");
    EXPECT_EQ(edit->SelLength(), 2);
    edit->Undo();
    EXPECT_EQ(edit->GetText(), u"1");
    edit->SetBorderStyle(bsSingle);
    edit->SetCtl3D(false);
    EXPECT_EQ(edit->contentsMargins(), QMargins(1, 1, 1, 1));
}

TEST_F(NumEditWidget, FrameChangeMovesTheCaretWithTheClientArea) {
    edit->SetAutoSize(false); // the height stays
    type(QStringLiteral("5"));
    const QRect caret = edit->CaretRect();
    ASSERT_FALSE(caret.isEmpty());
    edit->SetCtl3D(false); // a thinner frame: a wider and higher client area
    EXPECT_NE(edit->CaretRect(), caret);
    EXPECT_EQ(edit->CaretRect().topLeft(),
              onWidget({edit->GetCaretPoint().X, edit->GetCaretPoint().Y, 0, 0}).topLeft());
}

// A control whose model shows every number in brackets.
class BracketEdit : public TSaNumEdit {
public:
    explicit BracketEdit(QWidget* parent = nullptr)
        : TSaNumEdit(parent, [](TSaNumEditHost& host) {
              // The factory passes ownership of the model to the base class through the
              // unique_ptr. It goes in as a constructor argument because a virtual method called
              // from the base constructor would not reach this class.
              return std::make_unique<Bracketed<TSaNumEditModel>>(host);
          }) {}
};

TEST(NumEditControl, DescendantsModelShapesWhatTheControlShows) {
    QWidget form;
    BracketEdit edit(&form);
    edit.setText(QStringLiteral("1234"));
    EXPECT_EQ(edit.ValText(), u"[1,234]");
    edit.SelectAll();
    EXPECT_EQ(edit.SelLength(), 7);
    edit.grab(); // a paint lays the bracketed number out
    // The brackets are part of the measured text, and the 1 is the extra pixel column at the end
    // of the text rectangle.
    EXPECT_EQ(edit.DrawRect().Width(),
              QFontMetrics(edit.font()).horizontalAdvance(QStringLiteral("[1,234]")) + 1);
}

} // namespace
