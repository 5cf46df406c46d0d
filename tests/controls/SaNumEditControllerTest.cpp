/*
 * Feeds key, character, focus, font and mouse events to the numeric edit's controller and checks
 * what reaches the model and the fake host. Editing, selecting and clipboard keys are acted on in
 * KeyDown; the character that follows goes to KeyPress, which sets what it consumes to 0. Model
 * and controller share one host, whose beep count, focus moves and caret records show the side
 * effects. The closing part reaches the same pair through the published properties of a class
 * without a window.
 */
#include "core/controls/SaNumEditController.h"
#include "core/controls/SaNumEditProperties.h"

#include "FakeNumEditHost.h"

#include <gtest/gtest.h>

namespace {

// A model holding 12, its controller, and a host whose clipboard holds 3.
class NumEditController : public testing::Test {
protected:
    NumEditController() {
        // Value and clipboard differ on purpose of the checks: a copy leaves 12 in the clipboard,
        // a paste leaves 123 in the value, and neither can pass for the starting state.
        edit.SetText(u"12");
        host.clipboard = u"3";
    }

    // Types a character; returns what is left of it (0: consumed).
    char16_t press(char16_t c) {
        // KeyPress writes to the local copy through its parameter, which is how a consumed
        // character comes back as 0.
        controller.KeyPress(c);
        return c;
    }

    // Members are constructed in declaration order, and the model takes the host while the
    // controller takes both, so the host has to stay first and the controller last.
    FakeNumEditHost host;
    TestNumEdit edit{host};
    TSaNumEditController controller{edit, host};
};

// --- key down -----------------------------------------------------------------------------

struct KeyDownCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    TSaNumEditKey key;
    TShiftState shift;
    bool selected; // everything selected before the key
    bool readOnly;
    // The expected return value of KeyDown, not a sign that something changed: Ctrl+C without a
    // selection is handled and leaves the clipboard at 3.
    bool handled;
    bool selectedAfter;
    // Value and clipboard as they should be after the key; both start from 12 and 3.
    std::u16string value;
    std::u16string clipboard;
};

class KeyDownTable : public testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDownTable, ActsOnTheWholeModifierSet) {
    const KeyDownCase& c = GetParam();
    FakeNumEditHost host;
    TestNumEdit edit(host);
    TSaNumEditController controller(edit, host);
    edit.SetText(u"12");
    host.clipboard = u"3";
    if (c.selected) {
        edit.SelectAll();
    }
    // Switched on after the value and the selection are in place, so a read-only row starts from
    // the same state as an editable one.
    edit.SetReadOnly(c.readOnly);
    EXPECT_EQ(controller.KeyDown(c.key, c.shift), c.handled);
    EXPECT_EQ(edit.SelLength() != 0, c.selectedAfter);
    EXPECT_EQ(edit.GetText(), c.value);
    EXPECT_EQ(host.clipboard, c.clipboard);
    // Holds for unhandled keys too: KeyDown stays silent, and refusing with a beep is left to
    // KeyPress.
    EXPECT_EQ(host.beeps, 0);
    EXPECT_TRUE(host.focusMoves.empty());
}

const TShiftState ssCtrlShift = ssCtrl | ssShift;

// The modifiers must match exactly: Ctrl+A selects, while Ctrl+Shift+A and Alt+A return false and
// change nothing. Backspace and Delete both take the last digit, 12 to 1, or empty the value when
// it is selected. Read-only turns paste, cut and Backspace into unhandled keys but leaves
// selecting and copying alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTable,
    testing::Values(
        KeyDownCase{"ShiftLeftSelects", vkLeft, ssShift, false, false, true, true, u"12", u"3"},
        KeyDownCase{"ShiftRightSelects", vkRight, ssShift, false, false, true, true, u"12", u"3"},
        KeyDownCase{"CtrlASelects", vkA, ssCtrl, false, false, true, true, u"12", u"3"},
        KeyDownCase{"CtrlShiftAIsNotCtrlA", vkA, ssCtrlShift, false, false, false, false, u"12",
                    u"3"},
        KeyDownCase{"AltAIsNothing", vkA, ssAlt, false, false, false, false, u"12", u"3"},
        KeyDownCase{"CtrlCCopiesTheSelection", vkC, ssCtrl, true, false, true, true, u"12", u"12"},
        KeyDownCase{"CtrlCWithoutSelection", vkC, ssCtrl, false, false, true, false, u"12", u"3"},
        KeyDownCase{"HomeClears", vkHome, ssNone, true, false, true, false, u"12", u"3"},
        KeyDownCase{"EndClears", vkEnd, ssNone, true, false, true, false, u"12", u"3"},
        KeyDownCase{"PageUpClears", vkPrior, ssNone, true, false, true, false, u"12", u"3"},
        KeyDownCase{"PageDownClears", vkNext, ssNone, true, false, true, false, u"12", u"3"},
        KeyDownCase{"LeftClears", vkLeft, ssNone, true, false, true, false, u"12", u"3"},
        KeyDownCase{"RightClears", vkRight, ssNone, true, false, true, false, u"12", u"3"},
        KeyDownCase{"UpClears", vkUp, ssNone, true, false, true, false, u"12", u"3"},
        KeyDownCase{"CtrlHomeIsNothing", vkHome, ssCtrl, true, false, false, true, u"12", u"3"},
        KeyDownCase{"ShiftHomeIsNothing", vkHome, ssShift, true, false, false, true, u"12", u"3"},
        KeyDownCase{"BackspaceTakesTheLast", vkBack, ssNone, false, false, true, false, u"1", u"3"},
        KeyDownCase{"DeleteTakesTheLast", vkDelete, ssNone, false, false, true, false, u"1", u"3"},
        KeyDownCase{"BackspaceOverSelection", vkBack, ssNone, true, false, true, false, u"", u"3"},
        KeyDownCase{"ShiftBackspaceIsNothing", vkBack, ssShift, false, false, false, false, u"12",
                    u"3"},
        KeyDownCase{"CtrlVAppends", vkV, ssCtrl, false, false, true, false, u"123", u"3"},
        KeyDownCase{"CtrlVReplacesSelection", vkV, ssCtrl, true, false, true, false, u"3", u"3"},
        KeyDownCase{"CtrlXCuts", vkX, ssCtrl, true, false, true, false, u"", u"12"},
        KeyDownCase{"ReadOnlyStillSelects", vkA, ssCtrl, false, true, true, true, u"12", u"3"},
        KeyDownCase{"ReadOnlyStillCopies", vkC, ssCtrl, true, true, true, true, u"12", u"12"},
        KeyDownCase{"ReadOnlyNoPaste", vkV, ssCtrl, false, true, false, false, u"12", u"3"},
        KeyDownCase{"ReadOnlyNoCut", vkX, ssCtrl, true, true, false, true, u"12", u"3"},
        KeyDownCase{"ReadOnlyNoBackspace", vkBack, ssNone, false, true, false, false, u"12", u"3"},
        KeyDownCase{"OtherKeyIsNothing", vkNone, ssNone, true, false, false, true, u"12", u"3"}),
    [](const testing::TestParamInfo<KeyDownCase>& info) { return info.param.name; });

struct ArrowCase {
    const char* name;
    // The controller's switch; the options in the next field belong to the model, and a focus move
    // needs both.
    bool arrowFocusMove;
    TSaNumEditOptions options;
    TSaNumEditKey key;
    std::vector<bool> moves; // true: to the next control
};

class ArrowFocus : public testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowFocus, MovesOnlyWithTheFlagAndTheOption) {
    const ArrowCase& c = GetParam();
    FakeNumEditHost host;
    TestNumEdit edit(host);
    TSaNumEditController controller(edit, host);
    controller.SetArrowFocusMove(c.arrowFocusMove);
    edit.SetOptions(c.options);
    // The arrow counts as handled whether or not the focus moves, so the return value is the same
    // for the whole table and the recorded moves make the difference.
    EXPECT_TRUE(controller.KeyDown(c.key, ssNone));
    EXPECT_EQ(host.focusMoves, c.moves);
}

// An empty list expects no move; {false} expects exactly one move, to the previous control.
INSTANTIATE_TEST_SUITE_P(
    Arrows, ArrowFocus,
    testing::Values(ArrowCase{"OffByDefault", false, {eoArrowUp, eoArrowDown}, vkDown, {}},
                    ArrowCase{"UpToThePrevious", true, {eoArrowUp, eoArrowDown}, vkUp, {false}},
                    ArrowCase{"DownToTheNext", true, {eoArrowUp, eoArrowDown}, vkDown, {true}},
                    ArrowCase{"UpWithoutItsOption", true, {eoArrowDown}, vkUp, {}},
                    ArrowCase{"DownWithoutItsOption", true, {eoArrowUp}, vkDown, {}}),
    [](const testing::TestParamInfo<ArrowCase>& info) { return info.param.name; });

// --- typed characters ---------------------------------------------------------------------

TEST_F(NumEditController, CharactersGoToTheInputOperations) {
    // Nothing is selected, so the characters append to the 12 from the fixture: 123, then 123. and
    // 123.5.
    EXPECT_EQ(press(u'3'), 0);
    EXPECT_EQ(press(u'.'), 0);
    EXPECT_EQ(press(u'5'), 0);
    // The minus is typed last but lands in front, giving -123.5.
    EXPECT_EQ(press(u'-'), 0);
    EXPECT_EQ(edit.GetText(), u"-123.5");
    EXPECT_EQ(host.beeps, 0);
    EXPECT_TRUE(edit.Modified());
}

TEST_F(NumEditController, ControlCharactersOfHandledKeysAreSwallowedSilently) {
    // These are the characters that Ctrl+A, Ctrl+C, Backspace, Ctrl+V and Ctrl+X produce after
    // their key down. Acting on them a second time would repeat the work: \x16 would append the
    // clipboard and turn 12 into 123, \b would leave 1.
    for (char16_t c : {u'\x01', u'\x03', u'\b', u'\x16', u'\x18'}) {
        EXPECT_EQ(press(c), 0) << int(c);
    }
    EXPECT_EQ(edit.GetText(), u"12") << "the work was done when the key went down";
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(NumEditController, OtherCharactersAreRefusedWithTheBeep) {
    for (char16_t c : {u',', u'a', u'\x1a' /* Ctrl+Z */, u'\x1b', u'\0', u'\uFF11'}) {
        EXPECT_EQ(press(c), 0) << int(c);
    }
    EXPECT_EQ(host.beeps, 6);
    EXPECT_EQ(edit.GetText(), u"12");
    // Turning the beep off changes the sound alone; the comma is still consumed and still kept out
    // of the value.
    edit.SetErrorBeep(false);
    EXPECT_EQ(press(u','), 0);
    EXPECT_EQ(host.beeps, 6);
}

TEST_F(NumEditController, EnterBeepsOrMovesTheFocusOn) {
    EXPECT_FALSE(controller.WantsAllKeys()) << "the form's buttons see Enter first";
    EXPECT_EQ(press(u'\r'), 0);
    // Without EnterFocusMove, Enter is treated like a refused character: consumed, with a beep.
    EXPECT_EQ(host.beeps, 1);
    EXPECT_TRUE(host.focusMoves.empty());

    controller.SetEnterFocusMove(true);
    EXPECT_TRUE(controller.WantsAllKeys());
    EXPECT_EQ(press(u'\r'), 0);
    // One entry, true, means a single move to the next control; the beep count stays at 1 because
    // Enter now has a use.
    EXPECT_EQ(host.focusMoves, std::vector<bool>{true});
    EXPECT_EQ(host.beeps, 1);

    // EnterFocusMove is still on here, so the missing form is the one difference from the step
    // before.
    host.hasForm = false;
    EXPECT_EQ(press(u'\r'), u'\r') << "without a form the character is left alone";
    EXPECT_EQ(host.beeps, 1);
}

// Enter goes to a visible default button and Escape to a cancel button, only without Shift or
// Ctrl; with EnterFocusMove the control keeps both.
TEST_F(NumEditController, TheFormTakesOnlyPlainEnterAndEscapeForItsButtons) {
    struct Case {
        TSaNumEditKey key;
        TShiftState shift;
        bool hasDefault;
        bool hasCancel;
        bool taken;
    };
    // A key looks at its own button only: Enter without a default button is not taken although a
    // cancel button exists, and Escape the other way round. Shift or Ctrl keeps the key in the
    // control, and a key such as Left is not taken even with both buttons there.
    const Case cases[] = {
        {vkReturn, ssNone, true, true, true},   {vkReturn, ssNone, false, true, false},
        {vkReturn, ssShift, true, true, false}, {vkReturn, ssCtrl, true, true, false},
        {vkEscape, ssNone, true, true, true},   {vkEscape, ssNone, true, false, false},
        {vkEscape, ssShift, true, true, false}, {vkLeft, ssNone, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controller.FormTakesKey(c.key, c.shift, c.hasDefault, c.hasCancel), c.taken)
            << "key " << c.key << " shift " << int(c.shift);
    }
    // Both buttons exist in the two checks that follow, so the false result comes from
    // EnterFocusMove alone.
    controller.SetEnterFocusMove(true);
    EXPECT_FALSE(controller.FormTakesKey(vkReturn, ssNone, true, true));
    EXPECT_FALSE(controller.FormTakesKey(vkEscape, ssNone, true, true));
}

TEST_F(NumEditController, ReadOnlySwallowsEveryCharacterSilently) {
    edit.SetReadOnly(true);
    // With this on, Enter would move the focus in an editable control; the empty move list below
    // shows that read-only is decided first.
    controller.SetEnterFocusMove(true);
    for (char16_t c : {u'5', u'-', u'.', u'a', u'\r'}) {
        EXPECT_EQ(press(c), 0) << int(c);
    }
    EXPECT_EQ(edit.GetText(), u"12");
    EXPECT_EQ(host.beeps, 0);
    EXPECT_TRUE(host.focusMoves.empty()) << "not even Enter moves the focus";
}

TEST_F(NumEditController, InputMethodCharactersAreFolded) {
    // Full-width 3, point, 5 and minus, folded to their plain forms, take 12 to -123.5 just as the
    // plain characters do in KeyPress.
    for (char16_t c : {u'\uFF13', u'\uFF0E', u'\uFF15', u'\uFF0D'}) {
        controller.ImeChar(c);
        EXPECT_EQ(c, 0);
    }
    EXPECT_EQ(edit.GetText(), u"-123.5");
    // A named variable is needed because ImeChar writes to its argument and cannot take a literal.
    char16_t comma = u'\uFF0C';
    controller.ImeChar(comma);
    EXPECT_EQ(host.beeps, 1) << "a full-width comma is refused";
}

// --- focus --------------------------------------------------------------------------------

TEST_F(NumEditController, EnteringSelectsAndLeavingTidies) {
    // Both AutoSelect and HideSelection are on by default; the second half of the test turns them
    // off before repeating the round.
    controller.DoEnter();
    EXPECT_EQ(edit.SelLength(), 2) << "AutoSelect";
    controller.DoExit();
    EXPECT_EQ(edit.SelLength(), 0) << "HideSelection";

    controller.SetAutoSelect(false);
    controller.SetHideSelection(false);
    controller.DoEnter();
    EXPECT_EQ(edit.SelLength(), 0);
    // SetText accepts a lone minus as the start of a number, so it takes DoExit to remove it.
    edit.SetText(u"-");
    edit.SelectAll();
    controller.DoExit();
    EXPECT_EQ(edit.GetText(), u"") << "a lone minus is emptied on leaving";
    edit.SetText(u"7");
    edit.SelectAll();
    controller.DoExit();
    EXPECT_EQ(edit.SelLength(), 1) << "the selection stays without HideSelection";
}

TEST_F(NumEditController, AutoSelectRepaintsOnlyWhenItChanges) {
    // Compared with a starting count rather than with zero, so repaints caused by the fixture's
    // own SetText do not matter.
    const int repaints = host.invalidations;
    controller.SetAutoSelect(true);
    EXPECT_EQ(host.invalidations, repaints);
    controller.SetAutoSelect(false);
    EXPECT_EQ(host.invalidations, repaints + 1);
}

TEST_F(NumEditController, CaretLivesWithTheFocus) {
    controller.ParentAssigned(13);
    // The test plays the window system: it sets the focus state on the host first and then reports
    // the event to the controller.
    host.focused = true;
    controller.FocusGained();
    EXPECT_TRUE(host.caretExists);
    EXPECT_EQ(host.caretWidth, 1);
    // The caret is as tall as the font height handed to ParentAssigned, and one pixel wide for a
    // font that is not bold.
    EXPECT_EQ(host.caretHeight, 13);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no position
    // was recorded.
    ASSERT_FALSE(host.caretPositions.empty());
    EXPECT_EQ(host.caretPositions.back(), edit.GetCaretPoint());
    host.focused = false;
    controller.FocusLost();
    EXPECT_FALSE(host.caretExists);
}

TEST_F(NumEditController, ResizePlacesTheCaretOnlyWithTheFocus) {
    controller.Resized();
    EXPECT_TRUE(host.caretPositions.empty());
    host.focused = true;
    // The new width shifts a right-justified number, and the expected point below is worked out by
    // the model from that width.
    host.clientWidth = 60;
    controller.Resized();
    // Exactly one position: the first Resized, without the focus, recorded none, and the second
    // places the caret once.
    ASSERT_EQ(host.caretPositions.size(), 1u);
    EXPECT_EQ(host.caretPositions.back(), edit.GetCaretPoint());
}

TEST_F(NumEditController, ParentAndFontFitTheHeight) {
    controller.ParentAssigned(12);
    EXPECT_EQ(edit.FontHeight(), 12);
    // Font height plus the top and bottom margins of 2 each, 16 in total.
    EXPECT_EQ(host.clientHeight, 12 + 2 + 2);
    controller.FontChanged(15, false);
    EXPECT_EQ(host.clientHeight, 15 + 2 + 2);
    EXPECT_FALSE(host.caretExists) << "no caret without the focus";
    edit.SetAutoSize(false);
    // With AutoSize off the new font height of 20 does not reach the host, which keeps the 19 from
    // the previous change.
    controller.FontChanged(20, false);
    EXPECT_EQ(host.clientHeight, 15 + 2 + 2) << "AutoSize off: the height stays";
}

TEST_F(NumEditController, FontChangeRemakesTheCaretWhileFocused) {
    host.focused = true;
    controller.FontChanged(12, false);
    // Creates the caret for the 12 pixel font, so the next font change finds an existing one and
    // has to replace it with one 2 wide and 14 high.
    controller.FocusGained();
    controller.FontChanged(14, true);
    EXPECT_TRUE(host.caretExists);
    EXPECT_EQ(host.caretWidth, 2) << "bold";
    EXPECT_EQ(host.caretHeight, 14);
    // Same height, no longer bold: the width alone is reason enough to remake the caret.
    controller.FontChanged(14, false);
    EXPECT_EQ(host.caretWidth, 1);
}

// --- mouse --------------------------------------------------------------------------------

TEST_F(NumEditController, ClicksAndDoubleClicks) {
    edit.SelectAll();
    controller.MouseDown(false);
    EXPECT_EQ(edit.SelLength(), 2) << "only the left button clears";
    controller.MouseDown(true);
    EXPECT_EQ(edit.SelLength(), 0);
    // The double click is reported before the button press that belongs to it, so the controller
    // has to let exactly one press through without clearing the selection.
    controller.DblClick();
    controller.MouseDown(true);
    EXPECT_EQ(edit.SelLength(), 2) << "the press after a double click keeps its selection";
    controller.MouseDown(true);
    EXPECT_EQ(edit.SelLength(), 0) << "the next one clears it";
}

TEST_F(NumEditController, DraggingAcrossTheNumberSelectsIt) {
    edit.SetFontHeight(12);
    // DrawRect takes its value from PlanPaint, so a paint has to be planned before the drag can
    // use its edges.
    edit.PlanPaint(true);
    const TRect drawn = edit.DrawRect();
    // Without a width, the left and right edges would coincide and the drag below would show
    // nothing.
    ASSERT_GT(drawn.Width(), 0);
    // The pointer starts on the left edge with the button up. With the button held, one pixel
    // outside either edge selects nothing, while arriving exactly on Right selects both digits.
    controller.MouseMove(false, drawn.Left);
    controller.MouseMove(true, drawn.Left - 1);
    controller.MouseMove(true, drawn.Right + 1);
    EXPECT_EQ(edit.SelLength(), 0);
    controller.MouseMove(true, drawn.Right);
    EXPECT_EQ(edit.SelLength(), 2);
}

// --- published names -------------------------------------------------------------------

// A control without a window: the published names reach its model and controller.
class WindowlessEdit : public TSaNumEditProperties<WindowlessEdit> {
public:
    // The host comes before the model and the model before the controller, because they are
    // constructed in this order and hold on to one another.
    FakeNumEditHost host;
    TestNumEdit model{host};
    TSaNumEditController controller{model, host};

    // The base template gets at the model and the controller through these accessors of the
    // derived class; the const pair serves the getters called on a const object.
    TSaNumEditModel& Model() { return model; }
    const TSaNumEditModel& Model() const { return model; }
    TSaNumEditController& Controller() { return controller; }
    const TSaNumEditController& Controller() const { return controller; }
};

TEST(NumEditProperties, ReachTheModelAndTheController) {
    WindowlessEdit edit;
    edit.SetText(u"1234.5");
    // 1234 has four integer digits, and the value is dropped whole rather than shortened to 123.
    edit.SetIntegerLength(3);
    EXPECT_EQ(edit.GetText(), u"") << "the model re-checks the value under the new limit";
    edit.SetDecimalLength(0);
    edit.SetMinus(false);
    // With Minus off the sign stops the filter at once, so the result is empty and not 7.
    edit.SetText(u"-7");
    EXPECT_EQ(edit.model.GetText(), u"");
    edit.SetText(u"77");
    EXPECT_EQ(edit.ValText(), u"77");
    // Written through the properties but read by the controller on entering, which shows that the
    // two are connected.
    edit.SetAutoSelect(false);
    edit.controller.DoEnter();
    EXPECT_EQ(edit.SelLength(), 0);
    edit.SetAutoSelect(true);
    edit.controller.DoEnter();
    EXPECT_EQ(edit.SelLength(), 2);
    // The const reference makes the compiler pick the const getters, which in turn need the const
    // accessors.
    const WindowlessEdit& shown = edit;
    EXPECT_TRUE(shown.AutoSelect());
    EXPECT_EQ(shown.IntegerLength(), 3);
}

} // namespace
