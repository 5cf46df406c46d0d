#include "FakeNumEditHost.h"

#include <gtest/gtest.h>

namespace {

class NumEditModel : public testing::Test {
protected:
    NumEditModel() {
        edit.SetOnChange([this](TSaNumEditModel& sender) {
            EXPECT_EQ(&sender, &edit);
            ++onChange;
        });
    }

    FakeNumEditHost host;
    TestNumEdit edit{host};
    int onChange = 0;
};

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
    edit.SetModified(false);
    const int changes = onChange;
    char16_t key = u'3';
    edit.InputNumber(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(edit.GetText(), u"12");
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(onChange, changes);
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"1") << "the undo text still holds the edit before";
}

TEST_F(NumEditModel, RefusalIsSilentWithoutErrorBeep) {
    edit.SetErrorBeep(false);
    edit.SetMinus(false);
    edit.Type(u"-");
    EXPECT_EQ(host.beeps, 0);
}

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
    edit.SetDecimalFixed(true);
    edit.SelectAll();
    EXPECT_EQ(edit.SelLength(), 5); // 0.000
}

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

TEST_F(NumEditModel, MinusOverSelectionLeavesALoneMinus) {
    edit.SetText(u"12");
    edit.SelectAll();
    edit.Type(u"-");
    EXPECT_EQ(edit.GetText(), u"-");
}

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

// --- SetText and the filter -----------------------------------------------------------------

struct FilterCase {
    std::u16string input;
    std::u16string value;
    bool minus = true;
};

class SetTextFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(SetTextFilter, KeepsTheValidBeginning) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    edit.SetMinus(GetParam().minus);
    edit.SetText(GetParam().input);
    EXPECT_EQ(edit.GetText(), GetParam().value);
    EXPECT_EQ(host.beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SetTextFilter,
    testing::Values(FilterCase{u"1,234.5", u"1234.5"}, FilterCase{u"12a34", u"12"},
                    FilterCase{u"0012", u"12"}, FilterCase{u"1234567890", u""},
                    FilterCase{u"123456789", u"123456789"}, FilterCase{u"1.23456", u"1.234"},
                    FilterCase{u"-5", u"", false}, FilterCase{u"-5", u"-5"},
                    FilterCase{u"5-", u"5"}, FilterCase{u"1.2.3", u"1.2"}, FilterCase{u",-5", u""},
                    FilterCase{u"\uFF11\uFF12", u"12"},
                    FilterCase{u"\uFF0D\uFF11\uFF0C\uFF12\uFF13\uFF14\uFF0E\uFF15", u"-1234.5"},
                    FilterCase{u"-.5", u"-0.5"}, FilterCase{u"-", u"-"}, FilterCase{u" 12", u""},
                    FilterCase{u"00.50", u"0.50"}, FilterCase{u"-000", u"-0"},
                    FilterCase{u"12.", u"12."}));

TEST_F(NumEditModel, SetTextLeavesUndoModifiedAndSelectionAlone) {
    edit.Type(u"1");
    edit.SelectAll();
    edit.SetText(u"250");
    EXPECT_EQ(edit.GetText(), u"250");
    EXPECT_EQ(edit.ValText(), u"250");
    EXPECT_TRUE(edit.Modified());
    EXPECT_EQ(edit.SelLength(), 1);
    EXPECT_EQ(onChange, 1);
    edit.Undo();
    EXPECT_EQ(edit.GetText(), u"") << "undo text from the keystroke, not from SetText";
}

TEST_F(NumEditModel, SetTextWithTheSameValueDoesNotEvenRepaint) {
    edit.SetText(u"12");
    const int repaints = host.invalidations;
    edit.SetText(u"12");
    EXPECT_EQ(host.invalidations, repaints);
}

TEST(NumEditFilter, CutsDecimalsButRefusesTooManyIntegerDigits) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    edit.SetDecimalLength(2);
    edit.SetIntegerLength(2);
    EXPECT_EQ(edit.FilterInput(u"12.345"), u"12.34");
    EXPECT_EQ(edit.FilterInput(u"-12.345"), u"-12.34");
    EXPECT_EQ(edit.FilterInput(u"123.4"), u"");
    EXPECT_EQ(edit.FilterInput(u"-123"), u"");
    EXPECT_EQ(edit.FilterInput(u"07"), u"07") << "the filter itself keeps leading zeros";
    EXPECT_EQ(edit.FilterInput(u"007"), u"") << "and counts them as digits";
    EXPECT_EQ(edit.FilterInput(u""), u"");
}

// --- property writes ------------------------------------------------------------------------

TEST_F(NumEditModel, LimitsRecheckTheValue) {
    edit.SetText(u"1234");
    edit.SetIntegerLength(3);
    EXPECT_EQ(edit.GetText(), u"");
    edit.SetIntegerLength(9);
    edit.SetText(u"1.234");
    edit.SetDecimalLength(1);
    EXPECT_EQ(edit.GetText(), u"1.2");
    EXPECT_EQ(edit.ValText(), u"1.2");
    edit.SetDecimalLength(0);
    EXPECT_EQ(edit.GetText(), u"1");
    edit.SetText(u"-5");
    EXPECT_EQ(edit.GetText(), u"-5") << "the value keeps its sign while Minus is on";
    edit.SetMinus(false);
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_EQ(onChange, 0);
    EXPECT_FALSE(edit.CanUndo());
}

TEST_F(NumEditModel, RecheckDoesNotTrim) {
    edit.SetText(u"0.5");
    edit.SetDecimalLength(0);
    EXPECT_EQ(edit.GetText(), u"0");
}

TEST_F(NumEditModel, NegativeLengthsAreIgnored) {
    edit.SetText(u"12.5");
    edit.SetIntegerLength(-1);
    edit.SetDecimalLength(-3);
    EXPECT_EQ(edit.IntegerLength(), 9);
    EXPECT_EQ(edit.DecimalLength(), 3);
    EXPECT_EQ(edit.GetText(), u"12.5");
}

TEST_F(NumEditModel, FormatPropertiesRedrawWithoutTouchingTheValue) {
    edit.SetText(u"1234");
    edit.SetComma(false);
    EXPECT_EQ(edit.ValText(), u"1234");
    edit.SetLeftMark(u"¥");
    edit.SetRightMark(u"円");
    EXPECT_EQ(edit.ValText(), u"¥1234円");
    edit.SetDecimalFixed(true);
    EXPECT_EQ(edit.ValText(), u"¥1234.000円");
    edit.SetIntegerFixed(true);
    EXPECT_EQ(edit.GetText(), u"1234");
}

TEST_F(NumEditModel, MarksNeverShowAroundAnEmptyValue) {
    edit.SetLeftMark(u"$");
    edit.SetRightMark(u" kg");
    EXPECT_EQ(edit.ValText(), u"");
    edit.SetDecimalFixed(true);
    edit.SetDecimalLength(2);
    EXPECT_EQ(edit.ValText(), u"$0.00 kg");
}

// --- string operations ----------------------------------------------------------------------

TEST(NumEditStrings, InsertCommaGroupsByThree) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    EXPECT_EQ(edit.InsertComma(u"1234567"), u"1,234,567");
    EXPECT_EQ(edit.InsertComma(u"123"), u"123");
    EXPECT_EQ(edit.InsertComma(u"1234"), u"1,234");
    EXPECT_EQ(edit.InsertComma(u"123456"), u"123,456");
    EXPECT_EQ(edit.InsertComma(u""), u"");
}

TEST(NumEditStrings, TrimLeadingZeros) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"007", u"7"},    {u"000", u"0"},       {u"00.5", u"0.5"}, {u".5", u"0.5"},
        {u"-.5", u"-0.5"}, {u"-05", u"-5"},      {u"-0", u"-0"},    {u"-", u"-"},
        {u"", u""},        {u"1.500", u"1.500"}, {u"100", u"100"},  {u"0.", u"0."},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(edit.TrimLeadingZeros(input), expected);
    }
}

TEST(NumEditStrings, SplitNumber) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    std::u16string sign, integerPart, point, decimalPart;
    edit.SplitNumber(u"-12.50", sign, integerPart, point, decimalPart);
    EXPECT_EQ(sign + u"|" + integerPart + u"|" + point + u"|" + decimalPart, u"-|12|.|50");
    edit.SplitNumber(u"7", sign, integerPart, point, decimalPart);
    EXPECT_EQ(sign + u"|" + integerPart + u"|" + point + u"|" + decimalPart, u"|7||");
    edit.SplitNumber(u"1-2", sign, integerPart, point, decimalPart);
    EXPECT_EQ(sign + u"|" + integerPart, u"|1-2") << "a sign is only recognised first";
}

struct FormatCase {
    std::u16string value;
    bool comma;
    bool integerFixed;
    bool decimalFixed;
    int decimalLength;
    std::u16string formatted;
};

class FormatNumberCases : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberCases, Formats) {
    const FormatCase& c = GetParam();
    FakeNumEditHost host;
    TestNumEdit edit(host);
    edit.SetComma(c.comma);
    edit.SetIntegerFixed(c.integerFixed);
    edit.SetDecimalFixed(c.decimalFixed);
    edit.SetDecimalLength(c.decimalLength);
    EXPECT_EQ(edit.FormatNumber(c.value), c.formatted);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatNumberCases,
                         testing::Values(FormatCase{u"-1234567.8", true, false, true, 3,
                                                    u"-1,234,567.800"},
                                         FormatCase{u"", false, false, true, 3, u"0.000"},
                                         FormatCase{u"", true, false, false, 3, u""},
                                         FormatCase{u"", true, true, false, 3, u"0"},
                                         FormatCase{u"-", true, false, false, 3, u"-"},
                                         FormatCase{u"-", true, false, true, 2, u"-0.00"},
                                         FormatCase{u"12.", true, false, false, 3, u"12."},
                                         FormatCase{u"5.12345", true, false, true, 2, u"5.12"},
                                         FormatCase{u"1234", false, false, false, 3, u"1234"},
                                         FormatCase{u"7", true, false, true, 0, u"7"},
                                         FormatCase{u"1234.5", true, true, false, 3, u"1,234.5"}));

TEST(NumEditStrings, Templates) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    EXPECT_EQ(edit.GetMaxTemplate(), u"-000,000,000.000");
    edit.SetText(u"1234.5");
    EXPECT_EQ(edit.GetFieldTemplate(), u"1,234.5") << "without Fixed options: the value";
    edit.SetIntegerLength(4);
    edit.SetIntegerFixed(true);
    EXPECT_EQ(edit.GetFieldTemplate(), u"-0,000.5");
    edit.SetDecimalFixed(true);
    edit.SetMinus(false);
    EXPECT_EQ(edit.GetFieldTemplate(), u"0,000.000");
    edit.SetIntegerLength(3);
    edit.SetDecimalLength(0);
    edit.SetComma(false);
    EXPECT_EQ(edit.GetMaxTemplate(), u"000.");
    EXPECT_EQ(edit.GetFieldTemplate(), u"000.") << "the point even without decimals";
    edit.SetIntegerFixed(false);
    edit.SetText(u"");
    EXPECT_EQ(edit.GetFieldTemplate(), u"0.");
}

TEST(NumEditStrings, WidthsAreMeasuredPlusOneAndZeroWhenEmpty) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    EXPECT_EQ(edit.GetTextWidth(u""), 0);
    EXPECT_EQ(host.measured, 0) << "the empty string is never measured";
    EXPECT_EQ(edit.GetTextWidth(u"12"), 13);
    edit.SetDecimalFixed(true);
    edit.SetText(u"1234.5");
    // Typed part "1,234.5" only: the padding zero lies right of the caret.
    EXPECT_EQ(edit.GetInputWidth(), 7 * 6 + 1);
    edit.SetText(u"");
    EXPECT_EQ(edit.GetInputWidth(), 6 + 1) << "an empty integer part shows as 0";
}

// --- clipboard ------------------------------------------------------------------------------

TEST_F(NumEditModel, CopyNeedsASelection) {
    edit.SetText(u"1234");
    edit.CopyToClipboard();
    EXPECT_FALSE(host.clipboard.has_value());
    edit.SelectAll();
    edit.CopyToClipboard();
    EXPECT_EQ(host.clipboard, u"1234");
    EXPECT_EQ(edit.GetText(), u"1234");
}

TEST_F(NumEditModel, ImageCopyCopiesTheDisplayText) {
    edit.SetImageCopy(true);
    edit.SetLeftMark(u"¥");
    edit.SetText(u"1234");
    edit.SelectAll();
    edit.CopyToClipboard();
    EXPECT_EQ(host.clipboard, u"¥1,234");
}

TEST_F(NumEditModel, CutCopiesClearsAndFiresOnce) {
    edit.Type(u"56");
    edit.SelectAll();
    edit.CutToClipboard();
    EXPECT_EQ(host.clipboard, u"56");
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(onChange, 3);
    edit.CutToClipboard();
    EXPECT_EQ(onChange, 3) << "nothing selected, nothing cut";
}

struct PasteCase {
    std::u16string value;
    bool selected;
    std::u16string clipboard;
    std::u16string result;
};

class Paste : public testing::TestWithParam<PasteCase> {};

TEST_P(Paste, FiltersWhatArrives) {
    const PasteCase& c = GetParam();
    FakeNumEditHost host;
    TestNumEdit edit(host);
    int changes = 0;
    edit.SetOnChange([&](TSaNumEditModel&) { ++changes; });
    edit.SetText(c.value);
    if (c.selected) {
        edit.SelectAll();
    }
    host.clipboard = c.clipboard;
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.GetText(), c.result);
    EXPECT_EQ(edit.SelLength(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(edit.Modified());
    edit.Undo();
    EXPECT_EQ(edit.GetText(), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, Paste,
                         testing::Values(PasteCase{u"45", false, u"123", u"45123"},
                                         PasteCase{u"45", true, u"123", u"123"},
                                         PasteCase{u"45", false, u"12345678", u""},
                                         PasteCase{u"45", false, u"12x34", u"4512"},
                                         PasteCase{u"", false, u"00.5", u"0.5"},
                                         PasteCase{u"45", false, u"-1", u"45"},
                                         PasteCase{u"45", true, u"-1,000", u"-1000"}));

TEST_F(NumEditModel, PasteWithoutTextDoesNothing) {
    edit.SetText(u"4");
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.GetText(), u"4");
    EXPECT_EQ(onChange, 0);
    EXPECT_FALSE(edit.CanUndo());
}

// --- leaving, width stop --------------------------------------------------------------------

TEST_F(NumEditModel, LeavingEmptiesALoneMinusUnlessAllowed) {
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
    edit.Type(u"-");
    EXPECT_EQ(edit.GetText(), u"1234");
    edit.SetText(u"-123");
    edit.Type(u"-");
    EXPECT_EQ(edit.GetText(), u"123") << "removing the sign always fits";
    edit.Type(u".");
    EXPECT_EQ(edit.GetText(), u"123.");
    edit.Type(u"45");
    EXPECT_EQ(edit.GetText(), u"123.4");
    EXPECT_EQ(host.beeps, 3);
    edit.SetText(u"123456");
    EXPECT_EQ(edit.GetText(), u"123456") << "whole texts are never refused for width";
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

// A descendant that shows every number in brackets.
class BracketEdit : public TestNumEdit {
public:
    using TestNumEdit::TestNumEdit;

protected:
    std::u16string FormatNumber(const std::u16string& value) const override {
        const std::u16string plain = TSaNumEditModel::FormatNumber(value);
        return plain.empty() ? plain : u"[" + plain + u"]";
    }
};

// A descendant that shows an empty value as a dash.
class DashEdit : public TestNumEdit {
public:
    using TestNumEdit::TestNumEdit;

protected:
    std::u16string FormatNumber(const std::u16string& value) const override {
        return value.empty() ? u"--" : TSaNumEditModel::FormatNumber(value);
    }
};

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
    EXPECT_EQ(plan.TextRect.Width(), 7 * 6 + 1);
    edit.SetOptions(edit.Options().With(eoORInputStop));
    host.clientWidth = 52; // area 44: "[12,345]" would take 49
    edit.Type(u"5");
    EXPECT_EQ(edit.GetText(), u"1234");
}

} // namespace
