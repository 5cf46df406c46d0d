/*
 * Covers the text side of the numeric edit: how input is filtered into a value, how the value is
 * checked again when a limit changes, and how it is formatted for display. GetText returns the
 * plain value, ValText the shown form with commas, padding and marks. The string functions are
 * called directly on a model with a fake host, while the property tests use the fixture, which
 * also counts changes. Unless a test sets them, the limits are nine integer digits and three
 * decimals, with Minus and commas on.
 */
#include "NumEditModelFixture.h"

#include <gtest/gtest.h>

namespace {

// --- SetText and the filter -----------------------------------------------------------------

struct FilterCase {
    std::u16string input;
    std::u16string value;
    // Rows that leave this out run with the sign allowed; one row passes false to show -5 refused.
    bool minus = true;
};

class SetTextFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(SetTextFilter, KeepsTheValidBeginning) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    edit.SetMinus(GetParam().minus);
    edit.SetText(GetParam().input);
    EXPECT_EQ(edit.GetText(), GetParam().value);
    // SetText drops invalid input without the beep that a refused keystroke gives.
    EXPECT_EQ(host.beeps, 0);
}

// Reading stops at the first character that cannot continue the number: 12a34 gives 12, 5- gives
// 5, and a leading blank gives nothing. Commas are skipped, yet the minus in ,-5 is no longer
// first and ends the text. Ten integer digits empty the value, while surplus decimals are cut,
// 1.23456 to 1.234. Leading zeros go, so 00.50 becomes 0.50.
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
    // The length stays at the 1 selected before, although the value now has three characters.
    EXPECT_EQ(edit.SelLength(), 1);
    // The single change comes from the keystroke; SetText does not fire.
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
    // Dropping a decimal keeps the number close, but dropping an integer digit would make another
    // number of it, so the text is refused whole.
    EXPECT_EQ(edit.FilterInput(u"123.4"), u"");
    // The sign is not counted as a digit: -12.345 passes above with two, and this fails with
    // three.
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
    // Raising the limit again does not bring 1234 back; the value has to be set anew.
    edit.SetIntegerLength(9);
    edit.SetText(u"1.234");
    edit.SetDecimalLength(1);
    EXPECT_EQ(edit.GetText(), u"1.2");
    EXPECT_EQ(edit.ValText(), u"1.2");
    // At zero decimals the point goes as well, so 1.2 becomes 1 and not 1. with a trailing point.
    edit.SetDecimalLength(0);
    EXPECT_EQ(edit.GetText(), u"1");
    edit.SetText(u"-5");
    EXPECT_EQ(edit.GetText(), u"-5") << "the value keeps its sign while Minus is on";
    edit.SetMinus(false);
    EXPECT_EQ(edit.GetText(), u"");
    // Values shortened or emptied by a property write fire no change and leave nothing to undo.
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
    // A negative length is ignored and not taken as zero, which would have emptied 12.5 or cut it
    // to 12.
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
    // Pads to the three decimals of the default limit; the padding is display only, as the last
    // check on GetText shows.
    edit.SetDecimalFixed(true);
    EXPECT_EQ(edit.ValText(), u"¥1234.000円");
    edit.SetIntegerFixed(true);
    EXPECT_EQ(edit.GetText(), u"1234");
}

TEST_F(NumEditModel, MarksNeverShowAroundAnEmptyValue) {
    edit.SetLeftMark(u"$");
    edit.SetRightMark(u" kg");
    EXPECT_EQ(edit.ValText(), u"");
    // An empty value is now drawn as zero, which gives the marks something to stand around.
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
    // Groups are counted from the right, and a length that divides by three must not produce a
    // comma in front.
    EXPECT_EQ(edit.InsertComma(u"123456"), u"123,456");
    EXPECT_EQ(edit.InsertComma(u""), u"");
}

TEST(NumEditStrings, TrimLeadingZeros) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    // Zeros go only while another integer digit follows, so 000 keeps one. A bare point gets a 0
    // before it, also behind a minus, and decimals such as 1.500 are left as they are.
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
    // The same four strings are passed again, so the parts missing from 7 must be cleared;
    // otherwise the minus and the 50 of the previous split would show between the bars.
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
    // Called directly, without the filter of SetText, so 5.12345 arrives complete and FormatNumber
    // itself has to cut it to two decimals.
    EXPECT_EQ(edit.FormatNumber(c.value), c.formatted);
}

// An empty value stays empty unless a Fixed option is on: IntegerFixed gives 0, DecimalFixed gives
// 0.000. IntegerFixed does not pad with zeros up to the limit, as 1,234.5 shows. With a decimal
// length of 0, DecimalFixed adds no point.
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
    // Nine zeros grouped by commas, three decimals, and a place for the sign because Minus is on.
    EXPECT_EQ(edit.GetMaxTemplate(), u"-000,000,000.000");
    edit.SetText(u"1234.5");
    EXPECT_EQ(edit.GetFieldTemplate(), u"1,234.5") << "without Fixed options: the value";
    edit.SetIntegerLength(4);
    edit.SetIntegerFixed(true);
    // IntegerFixed replaces the integer part by four zeros and a sign place, while the decimal
    // part still comes from the value 1234.5.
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
    // Two characters of 6 pixels plus 1.
    EXPECT_EQ(edit.GetTextWidth(u"12"), 13);
    edit.SetDecimalFixed(true);
    edit.SetText(u"1234.5");
    // Typed part "1,234.5" only: the padding zero lies right of the caret.
    EXPECT_EQ(edit.GetInputWidth(), 7 * 6 + 1);
    edit.SetText(u"");
    EXPECT_EQ(edit.GetInputWidth(), 6 + 1) << "an empty integer part shows as 0";
}

} // namespace
