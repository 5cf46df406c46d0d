/*
 * Exercises the number edit's model without a window: keys go in through Type or InputNumber, and
 * the tests read back the stored value (GetText), the formatted text (ValText), the selection, the
 * single undo text and the events. The fake host stands in for the widget: it supplies the client
 * width, focus and clipboard, and records beeps, repaints and caret moves. Its characters measure
 * 6 pixels each plus 1 for the whole text, which the width tests rely on. The last tests override
 * FormatNumber to show that display, selection length, measuring and painting go through it.
 */
#include "NumEditModelFixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(NumEditModel, StartsEmptyWithTheDefaults) {
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_EQ(edit.ValText(), u"");
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_EQ(edit.SelStart(), 0);
    EXPECT_FALSE(edit.CanUndo());
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(edit.IntegerLength(), 9);
    EXPECT_EQ(edit.DecimalLength(), 3);
    EXPECT_TRUE(edit.Minus());
    EXPECT_TRUE(edit.Comma());
    EXPECT_FALSE(edit.IntegerFixed());
    EXPECT_FALSE(edit.DecimalFixed());
    EXPECT_TRUE(edit.ErrorBeep());
    EXPECT_FALSE(edit.ReadOnly());
    EXPECT_FALSE(edit.ImageCopy());
    EXPECT_EQ(edit.Options().Byte(), 6);
    EXPECT_EQ(edit.Options(), (TSaNumEditOptions{eoArrowUp, eoArrowDown}));
    EXPECT_EQ(edit.Alignment(), taRightJustify);
    EXPECT_EQ(edit.VertAlignment(), taVCenter);
    EXPECT_EQ(edit.TopMargin() + edit.LeftMargin() + edit.BottomMargin() + edit.RightMargin(), 8);
    EXPECT_TRUE(edit.AutoSize());
    EXPECT_EQ(edit.BorderStyle(), bsSingle);
    EXPECT_EQ(edit.DrawRect(), TRect{});
}

// --- typing ---------------------------------------------------------------------------------

struct TypingCase {
    const char* name;
    int integerLength;
    int decimalLength;
    bool minus;
    std::u16string keys; // "<" is Backspace
    std::u16string value;
    // Number of refused keys, one beep apiece; Type still returns true for them.
    int beeps;
};

class Typing : public testing::TestWithParam<TypingCase> {};

TEST_P(Typing, BuildsTheValueLikeACalculator) {
    const TypingCase& c = GetParam();
    FakeNumEditHost host;
    TestNumEdit edit(host);
    edit.SetIntegerLength(c.integerLength);
    edit.SetDecimalLength(c.decimalLength);
    edit.SetMinus(c.minus);
    EXPECT_TRUE(edit.Type(c.keys));
    EXPECT_EQ(edit.GetText(), c.value);
    EXPECT_EQ(host.beeps, c.beeps);
}

// The digit limit is tested before a leading zero is dropped. With one integer digit allowed, "0"
// then 5 would make "05", two digits, so the 5 is refused; with three allowed, "05" passes and is
// then trimmed to "5". Backspace trims less: "12.5" loses its 5 and the point left at the end, but
// "0.05" becomes "0.0" with its zeros kept. On an empty value it is accepted silently.
INSTANTIATE_TEST_SUITE_P(
    Keys, Typing,
    testing::Values(TypingCase{"LeadingZerosDrop", 9, 3, true, u"007", u"7", 0},
                    TypingCase{"ZeroStaysSingle", 9, 3, true, u"00", u"0", 0},
                    TypingCase{"PointIntoEmpty", 9, 3, true, u".", u"0.", 0},
                    TypingCase{"SecondPointRefused", 9, 3, true, u"1.5.", u"1.5", 1},
                    TypingCase{"FourthDecimalRefused", 9, 3, true, u"1.2345", u"1.234", 1},
                    TypingCase{"FourthIntegerRefused", 3, 3, true, u"1234", u"123", 1},
                    TypingCase{"DecimalsCountedApart", 3, 3, true, u"123.456", u"123.456", 0},
                    TypingCase{"ZeroCountsAsADigit", 1, 3, true, u"05", u"0", 1},
                    TypingCase{"ZeroThenDigit", 3, 3, true, u"05", u"5", 0},
                    TypingCase{"MinusToggles", 9, 3, true, u"12-", u"-12", 0},
                    TypingCase{"MinusTogglesBack", 9, 3, true, u"12--", u"12", 0},
                    TypingCase{"MinusRefused", 9, 3, false, u"12-", u"12", 1},
                    TypingCase{"LoneMinusThenPoint", 9, 3, true, u"-.", u"-0.", 0},
                    TypingCase{"NegativeZero", 9, 3, true, u"-0", u"-0", 0},
                    TypingCase{"NegativeDigitsCountWithoutSign", 3, 3, true, u"-123", u"-123", 0},
                    TypingCase{"NoPointWithoutDecimals", 9, 0, true, u"1.", u"1", 1},
                    TypingCase{"TrailingZeroDecimalsKept", 9, 3, true, u"1.50", u"1.50", 0},
                    TypingCase{"BackspaceDropsLonePoint", 9, 3, true, u"12.5<", u"12", 0},
                    TypingCase{"BackspaceLeavesLoneMinus", 9, 3, true, u"-5<", u"-", 0},
                    TypingCase{"BackspaceToEmpty", 9, 3, true, u"-5<<", u"", 0},
                    TypingCase{"BackspaceDoesNotTrim", 9, 3, true, u"0.05<", u"0.0", 0},
                    TypingCase{"BackspaceOnEmpty", 9, 3, true, u"<<", u"", 0},
                    // The shift field of the settings dialog.
                    TypingCase{"ShiftFieldThreeDigits", 3, 0, false, u"1234", u"123", 1},
                    TypingCase{"ShiftFieldNoPointNoMinus", 3, 0, false, u"5.-", u"5", 2},
                    TypingCase{"ShiftFieldRetype", 3, 0, false, u"120<<<7", u"7", 0}),
    [](const testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

TEST_F(NumEditModel, AcceptedKeyKeepsUndoAndReportsTheChange) {
    edit.Type(u"4");
    const int repaints = host.invalidations;
    char16_t key = u'2';
    edit.InputNumber(key);
    // Zeroing the key marks it as handled; a refused key is zeroed too, as the next test shows.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(edit.GetText(), u"42");
    EXPECT_EQ(edit.ValText(), u"42");
    EXPECT_TRUE(edit.Modified());
    EXPECT_EQ(onChange, 2);
    EXPECT_EQ(host.changes, 2);
    EXPECT_GT(host.invalidations, repaints);
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"4");
}

TEST_F(NumEditModel, RefusedKeyChangesNothingButBeeps) {
    edit.SetIntegerLength(2);
    edit.Type(u"12");
    // Typing has set the flag, so it is reset here to make a change by the refused key visible.
    edit.SetModified(false);
    const int changes = onChange;
    char16_t key = u'3';
    edit.InputNumber(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(edit.GetText(), u"12");
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(onChange, changes);
    // The stored text is the "1" from before the 2 was typed; had the refused 3 overwritten it,
    // undo would give "12".
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"1") << "the undo text still holds the edit before";
}

TEST_F(NumEditModel, RefusalIsSilentWithoutErrorBeep) {
    edit.SetErrorBeep(false);
    edit.SetMinus(false);
    edit.Type(u"-");
    EXPECT_EQ(host.beeps, 0);
}

// Read-only stops typed keys, while SetText, SelectAll and Clear go on working on the value. The
// change count of zero also shows that SetText raises no change event.
TEST_F(NumEditModel, ReadOnlySwallowsKeysWithoutBeepButPublicMethodsStillWork) {
    edit.SetText(u"12");
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.Type(u"3.-<"));
    EXPECT_EQ(edit.GetText(), u"12");
    EXPECT_EQ(host.beeps, 0);
    EXPECT_EQ(onChange, 0);
    edit.SetText(u"7");
    edit.SelectAll();
    edit.Clear();
    EXPECT_EQ(edit.GetText(), u"");
}

// --- selection, undo, clear -----------------------------------------------------------------

TEST_F(NumEditModel, SelectAllCoversTheDisplayText) {
    edit.SelectAll();
    EXPECT_EQ(edit.SelLength(), 0) << "nothing to select in an empty display";
    edit.SetText(u"1234");
    edit.SelectAll();
    EXPECT_EQ(edit.SelLength(), 5); // 1,234
    edit.ClearSelect();
    EXPECT_EQ(edit.SelLength(), 0);
    edit.SetText(u"");
    // With fixed decimals an empty value still displays its three zeros, so the selection counts
    // shown characters and not stored ones.
    edit.SetDecimalFixed(true);
    edit.SelectAll();
    EXPECT_EQ(edit.SelLength(), 5); // 0.000
}

// The digit first clears the selection and is then added, and both steps store an undo text. Only
// one is kept, so the "45" is overwritten by the empty text in between and undo cannot bring it
// back.
TEST_F(NumEditModel, DigitOverSelectionReplacesAndUndoGivesEmpty) {
    edit.Type(u"45");
    edit.SelectAll();
    edit.Type(u"7");
    EXPECT_EQ(edit.GetText(), u"7");
    EXPECT_EQ(edit.SelLength(), 0);
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"");
}

TEST_F(NumEditModel, RefusedKeyOverSelectionStillClears) {
    edit.SetText(u"12");
    edit.SelectAll();
    edit.SetMinus(false);
    edit.Type(u"-"); // refused before the selection is touched
    EXPECT_EQ(edit.GetText(), u"12");
    edit.SetIntegerLength(0);
    edit.SetText(u"");
    edit.SetIntegerLength(9);
    edit.SetText(u"1.234");
    edit.SelectAll();
    edit.Type(u"."); // clears, then finds no point: accepted on the empty value
    EXPECT_EQ(edit.GetText(), u"0.");
}

// The selection is cleared before the sign is toggled, so the minus lands on an empty value;
// without a selection "12" would become "-12".
TEST_F(NumEditModel, MinusOverSelectionLeavesALoneMinus) {
    edit.SetText(u"12");
    edit.SelectAll();
    edit.Type(u"-");
    EXPECT_EQ(edit.GetText(), u"-");
}

// Undo swaps the value with the stored text, which is why a second one restores "123". Both swaps
// raise a change event: three typed digits and one undo make 4, the next undo 5.
TEST_F(NumEditModel, UndoSelectsAllAndASecondUndoRedoes) {
    edit.Type(u"12");
    edit.Type(u"3");
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"12");
    EXPECT_EQ(edit.SelLength(), 2);
    EXPECT_EQ(onChange, 4);
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"123");
    EXPECT_EQ(onChange, 5);
}

TEST_F(NumEditModel, UndoWithoutHistoryDoesNothing) {
    edit.Undo();
    EXPECT_EQ(onChange, 0);
    edit.Type(u"1");
    edit.ClearUndo();
    EXPECT_FALSE(edit.CanUndo());
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"1");
}

// Over a selection Backspace takes the same course as Clear: the old text is kept for undo,
// Modified drops to false and no change event is raised, so the count stays at the two typed
// digits.
TEST_F(NumEditModel, BackspaceOverSelectionClearsWithoutChangeEvent) {
    edit.Type(u"12");
    edit.SelectAll();
    edit.DeleteLastChar();
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(onChange, 2);
    EXPECT_TRUE(edit.CanUndo());
}

TEST_F(NumEditModel, BackspaceOnEmptyFiresNothing) {
    edit.DeleteLastChar();
    EXPECT_EQ(onChange, 0);
    EXPECT_FALSE(edit.CanUndo());
    EXPECT_FALSE(edit.Modified());
}

TEST_F(NumEditModel, ClearKeepsUndoAndResetsModified) {
    edit.Type(u"9");
    edit.SelectAll();
    edit.Clear();
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(onChange, 1);
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"9");
}

TEST_F(NumEditModel, ClearSelectionClearsOnlyASelection) {
    edit.SetText(u"5");
    edit.ClearSelection();
    EXPECT_EQ(edit.GetText(), u"5");
    edit.SelectAll();
    edit.ClearSelection();
    EXPECT_EQ(edit.GetText(), u"");
}

TEST_F(NumEditModel, ClearShowsTheFixedForm) {
    edit.SetDecimalFixed(true);
    edit.SetText(u"5");
    edit.Clear();
    EXPECT_EQ(edit.ValText(), u"0.000");
}

// --- leaving, width stop --------------------------------------------------------------------

TEST_F(NumEditModel, LeavingEmptiesALoneMinusUnlessAllowed) {
    // Leaving removes the lone minus silently: the count stays at the one typed key and Modified
    // remains true, unlike Clear, which resets it. With eoMinusOnly the minus counts as a value
    // and stays.
    edit.Type(u"-");
    edit.LeaveControl();
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_EQ(onChange, 1);
    EXPECT_TRUE(edit.Modified());
    edit.SetOptions(edit.Options().With(eoMinusOnly));
    edit.Type(u"-");
    edit.LeaveControl();
    EXPECT_EQ(edit.GetText(), u"-");
    edit.SetText(u"-5");
    edit.LeaveControl();
    EXPECT_EQ(edit.GetText(), u"-5");
}

TEST_F(NumEditModel, InputStopRefusesWhatWouldNotFit) {
    // Text area 40 - 4 - 4 = 32 pixels: five characters (31 pixels) fit, six do not.
    host.clientWidth = 40;
    edit.SetOptions(edit.Options().With(eoORInputStop));
    ASSERT_EQ(edit.GetTextAreaWidth(), 32);
    edit.Type(u"1234");
    EXPECT_EQ(edit.ValText(), u"1,234");
    edit.Type(u"5");
    EXPECT_EQ(edit.GetText(), u"1234");
    EXPECT_EQ(host.beeps, 1);
    // "-1,234" would be six characters, or 37 pixels, so the sign is refused like the digit before
    // it.
    edit.Type(u"-");
    EXPECT_EQ(edit.GetText(), u"1234");
    edit.SetText(u"-123");
    edit.Type(u"-");
    EXPECT_EQ(edit.GetText(), u"123") << "removing the sign always fits";
    edit.Type(u".");
    EXPECT_EQ(edit.GetText(), u"123.");
    // The 4 makes "123.4", five characters, and fits; the 5 would make six and gives the third
    // beep.
    edit.Type(u"45");
    EXPECT_EQ(edit.GetText(), u"123.4");
    EXPECT_EQ(host.beeps, 3);
    edit.SetText(u"123456");
    EXPECT_EQ(edit.GetText(), u"123456") << "whole texts are never refused for width";
    // Paste appends to the value, as nothing is selected, and skips the width test as SetText
    // does.
    host.clipboard = u"78";
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.GetText(), u"12345678");
}

TEST_F(NumEditModel, InputStopTestsThePointBeforeTrimming) {
    // Six pixels of room plus one: a lone "." fits, while "0." would not.
    host.clientWidth = 15;
    edit.SetOptions(edit.Options().With(eoORInputStop));
    ASSERT_EQ(edit.GetTextAreaWidth(), 7);
    edit.Type(u".");
    EXPECT_EQ(edit.GetText(), u"0.");
    EXPECT_EQ(host.beeps, 0);
}

// --- caret ----------------------------------------------------------------------------------

TEST_F(NumEditModel, CaretFollowsTheValueOnlyWithTheFocus) {
    edit.SetFontHeight(13);
    edit.Type(u"1");
    // Without the focus no caret position reaches the host; once the focused edit has created its
    // caret, a typed key moves it to GetCaretPoint.
    EXPECT_TRUE(host.caretPositions.empty());
    host.focused = true;
    edit.CreateEditCaret();
    EXPECT_TRUE(host.caretExists);
    EXPECT_EQ(host.caretWidth, 1);
    EXPECT_EQ(host.caretHeight, 13);
    ASSERT_FALSE(host.caretPositions.empty());
    EXPECT_EQ(host.caretPositions.back(), edit.GetCaretPoint());
    edit.Type(u"2");
    EXPECT_EQ(host.caretPositions.back(), edit.GetCaretPoint());
    host.designing = true;
    const std::size_t placed = host.caretPositions.size();
    edit.Type(u"3");
    EXPECT_EQ(host.caretPositions.size(), placed) << "no caret in a designer";
}

// --- overriding ---------------------------------------------------------------------------

using BracketEdit = Bracketed<TestNumEdit>;

// A descendant that shows an empty value as a dash.
class DashEdit : public TestNumEdit {
public:
    using TestNumEdit::TestNumEdit;

protected:
    // Supplies only the form of an empty value and leaves other values to the base formatting; the
    // stored value itself is untouched.
    std::u16string FormatNumber(const std::u16string& value) const override {
        return value.empty() ? u"--" : TSaNumEditModel::FormatNumber(value);
    }
};

// During a base class constructor a virtual call does not reach the descendant, so text formed
// there would lack the dashes. The expectation therefore needs the text to be formatted once the
// object is complete.
TEST(NumEditOverride, FreshControlShowsTheDescendantsFormat) {
    FakeNumEditHost host;
    DashEdit edit(host);
    EXPECT_EQ(edit.ValText(), u"--");
    edit.SelectAll();
    EXPECT_EQ(edit.SelLength(), 2);
}

TEST(NumEditOverride, FormatNumberChangesWhatIsShownMeasuredAndDrawn) {
    FakeNumEditHost host;
    host.clientWidth = 100;
    BracketEdit edit(host);
    edit.SetText(u"1234");
    EXPECT_EQ(edit.ValText(), u"[1,234]");
    const TSaNumEditPaintPlan plan = edit.PlanPaint(true);
    EXPECT_EQ(plan.Number, u"[1,234]");
    // Seven characters at 6 pixels plus 1 give 43, which still fits the 44-pixel area set below;
    // the brackets count in both.
    EXPECT_EQ(plan.TextRect.Width(), 7 * 6 + 1);
    edit.SetOptions(edit.Options().With(eoORInputStop));
    host.clientWidth = 52; // area 44: "[12,345]" would take 49
    edit.Type(u"5");
    EXPECT_EQ(edit.GetText(), u"1234");
}

} // namespace
