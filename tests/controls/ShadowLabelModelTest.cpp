/*
 * Checks the calculations behind the shadow label without creating a widget: colour bytes,
 * gradient steps, vertical shift, the text to paint, format bits and the colouring of characters.
 * For gradient text, gradationRuns() cuts the text into runs with a start and an end colour, and
 * colourPieces() turns these into single characters with one colour each. The expected values are
 * exact, so they pin down truncation toward zero and the treatment of surrogate pairs.
 */
#include "core/controls/ShadowLabelModel.h"

#include <gtest/gtest.h>

using namespace ShadowLabelModel;

namespace {

constexpr TColor grey(std::uint8_t level) {
    return RGBColor(level, level, level);
}

// Copies the views, which own no characters, into strings that can be compared with a list of
// literals.
std::vector<std::u16string> texts(const std::vector<std::u16string_view>& views) {
    return {views.begin(), views.end()};
}

} // namespace

TEST(TColor, SplitsAndJoinsRedInTheLowByte) {
    // In 0x123456 the low byte 0x56 is red and the high byte 0x12 is blue. The 24-bit RGB form has
    // the opposite order, so blue is 0xFF0000 as a TColor but 0x0000FF after toRgb24().
    EXPECT_EQ(SplitRGB(0x123456), (RgbBytes{0x56, 0x34, 0x12}));
    EXPECT_EQ(RGBColor(0x56, 0x34, 0x12), 0x123456);
    EXPECT_EQ(toRgb24(clBlue), 0x0000FFu);
    EXPECT_EQ(fromRgb24(0xFF0000u), clRed);
    EXPECT_TRUE(isSystemColor(clBtnFace));
    EXPECT_FALSE(isSystemColor(clWhite));
    EXPECT_EQ(systemColorIndex(clBtnShadow), SystemColorIndex::BtnShadow);
}

TEST(ColourSteps, BlackToWhiteOverThreeStepsTruncates) {
    EXPECT_EQ(gradientSteps(clBlack, clWhite, 3),
              (std::vector<TColor>{grey(0), grey(127), grey(255)}));
    // Downwards the half step truncates toward zero as well: 255 - 127.5 = 127.5 -> 127.
    EXPECT_EQ(gradientSteps(clWhite, clBlack, 3),
              (std::vector<TColor>{grey(255), grey(127), grey(0)}));
}

TEST(ColourSteps, EndsAreExactAndComponentsRunApart) {
    // The count includes both end colours, so seven steps have six intervals between them.
    const std::vector<TColor> steps = gradientSteps(RGBColor(10, 200, 0), RGBColor(250, 0, 77), 7);
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps.front(), RGBColor(10, 200, 0));
    EXPECT_EQ(steps.back(), RGBColor(250, 0, 77));
    // Step 1 of 7: t = 1/6 held as a double lies just below a sixth, so 10 + 240 t = 49.99...
    // truncates to 49; 200 - 200 t = 166.67 -> 166; 77 t = 12.83 -> 12.
    EXPECT_EQ(steps[1], RGBColor(49, 166, 12));
}

TEST(ColourSteps, OneStepTakesTheFirstColourAndNoneGiveNothing) {
    EXPECT_EQ(gradientSteps(clBlue, clWhite, 1), (std::vector<TColor>{clBlue}));
    EXPECT_TRUE(gradientSteps(clBlue, clWhite, 0).empty());
    // A negative count gives an empty list, just like zero, and must not be turned into a huge
    // unsigned size.
    EXPECT_TRUE(gradientSteps(clBlue, clWhite, -4).empty());
}

// The arguments are the control height and then the text height. Centring 13 in 25 gives 12 / 2 =
// 6. When the text is taller than the control the result is negative and the text moves up;
// rounding down instead of truncating would turn the -2 below into -3.
TEST(Layout, HalvesTruncateTowardZero) {
    EXPECT_EQ(layoutShift(TTextLayout::tlTop, 25, 13), 0);
    EXPECT_EQ(layoutShift(TTextLayout::tlCenter, 25, 13), 6);
    EXPECT_EQ(layoutShift(TTextLayout::tlCenter, 20, 25), -2); // -5 div 2
    EXPECT_EQ(layoutShift(TTextLayout::tlBottom, 25, 13), 12);
    EXPECT_EQ(layoutShift(TTextLayout::tlBottom, 10, 13), -3);
}

// With prefixes on, "&" marks the character after it, so a lone one needs a space to mark. "&&"
// already stands for a literal ampersand and stays as it is, and with prefixes off "&" is ordinary
// text.
TEST(PaintedText, EmptyAndLonePrefixGainASpace) {
    EXPECT_EQ(paintedText(u"", true), u" ");
    EXPECT_EQ(paintedText(u"", false), u" ");
    EXPECT_EQ(paintedText(u"&", true), u"& ");
    EXPECT_EQ(paintedText(u"&", false), u"&");
    EXPECT_EQ(paintedText(u"&&", true), u"&&");
    EXPECT_EQ(paintedText(u"Hovra", true), u"Hovra");
}

// 0x0040 is part of every result; centring adds 1 and the path ellipsis adds 0x4000. The third row
// switches on several options at once, which shows that their bits combine without disturbing each
// other.
TEST(FormatWord, CombinesAlignmentWrapPrefixAndEllipsis) {
    using enum TAlignment;
    EXPECT_EQ(formatWord(taLeftJustify, false, true, TEllipsis::elNone), 0x0040);
    EXPECT_EQ(formatWord(taCenter, false, true, TEllipsis::elNone), 0x0041);
    EXPECT_EQ(formatWord(taRightJustify, true, false, TEllipsis::elEnd),
              0x0040 | 2 | 0x10 | 0x800 | 0x8000);
    EXPECT_EQ(formatWord(taLeftJustify, false, true, TEllipsis::elPath), 0x4040);
}

TEST(Pieces, SurrogatePairsStayWholeAndCountOnce) {
    // The middle character takes two UTF-16 units, so the string has four units but three
    // characters.
    const std::u16string text = u"A\U0001F600B";
    EXPECT_EQ(characterCount(text), 3);
    EXPECT_EQ(texts(pieces(text)), (std::vector<std::u16string>{u"A", u"\U0001F600", u"B"}));
    // A high surrogate at the end is a piece of its own; a stray low one counts no character.
    const std::u16string broken{u'A', char16_t(0xDC00), char16_t(0xD800)};
    // On malformed text the two functions disagree, so the count cannot serve as the number of
    // pieces.
    EXPECT_EQ(characterCount(broken), 2);
    EXPECT_EQ(pieces(broken).size(), 3u);
}

TEST(GradientText, OnlyWithAGradationAndMoreThanOneCharacter) {
    EXPECT_FALSE(isGradientText(TTextGradation::tgNone, u"AB"));
    EXPECT_FALSE(isGradientText(TTextGradation::tg2Colors, u"A"));
    // One character in two units is still a single character, with nothing to run a gradient
    // across.
    EXPECT_FALSE(isGradientText(TTextGradation::tg3Colors, u"\U0001F600"));
    EXPECT_TRUE(isGradientText(TTextGradation::tg2Colors, u"AB"));
    EXPECT_TRUE(gradationRuns(u"A", TTextGradation::tg3Colors, clRed, clLime, clBlue).empty());
}

namespace {

// Becomes part of the test's name, so it must be unique in the table and use only letters, digits
// and underscores.
struct PieceCase {
    const char* name;
    std::u16string text;
    TTextGradation gradation;
    std::vector<std::pair<std::u16string, TColor>> expected;
};

constexpr TColor Font = RGBColor(0, 0, 0);
constexpr TColor Mid = RGBColor(100, 0, 200);
constexpr TColor Last = RGBColor(255, 255, 0);

class GradientPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(GradientPieces, ColourEachPiece) {
    const PieceCase& c = GetParam();
    // The runs are a temporary that is gone after this statement, so the pieces must not point
    // into it; the text they refer to lives in the case.
    const std::vector<ColouredPiece> result =
        colourPieces(gradationRuns(c.text, c.gradation, Font, Mid, Last));
    std::vector<std::pair<std::u16string, TColor>> actual;
    for (const ColouredPiece& piece : result) {
        actual.emplace_back(std::u16string(piece.text), piece.colour);
    }
    EXPECT_EQ(actual, c.expected);
}

// With two colours, B in ABC lies halfway to Last: 255 / 2 = 127.5, truncated to 127. With three
// colours, ABC is cut into A, which keeps the font colour, and BC, which runs from Mid to Last.
// Cutting AB would leave one character on each side, so it is coloured as with two colours and Mid
// does not appear.
INSTANTIATE_TEST_SUITE_P(
    Table, GradientPieces,
    testing::Values(
        PieceCase{"TwoColoursAB", u"AB", TTextGradation::tg2Colors, {{u"A", Font}, {u"B", Last}}},
        PieceCase{"TwoColoursABC",
                  u"ABC",
                  TTextGradation::tg2Colors,
                  {{u"A", Font}, {u"B", RGBColor(127, 127, 0)}, {u"C", Last}}},
        PieceCase{"ThreeColoursTwoCharactersAsTwo",
                  u"AB",
                  TTextGradation::tg3Colors,
                  {{u"A", Font}, {u"B", Last}}},
        PieceCase{"ThreeColoursABC",
                  u"ABC",
                  TTextGradation::tg3Colors,
                  {{u"A", Font}, {u"B", Mid}, {u"C", Last}}},
        // ABCDE: m = 2; "AB" from the font colour to the middle, "CDE" from the middle to the
        // last, D at the truncated midpoint (177.5 -> 177, 127.5 -> 127, 100).
        PieceCase{"ThreeColoursABCDE",
                  u"ABCDE",
                  TTextGradation::tg3Colors,
                  {{u"A", Font},
                   {u"B", Mid},
                   {u"C", Mid},
                   {u"D", RGBColor(177, 127, 100)},
                   {u"E", Last}}},
        // A pair at the split moves into the first half; the single rest takes the last colour.
        PieceCase{"ThreeColoursPairAtTheSplit",
                  u"A\U0001F600B",
                  TTextGradation::tg3Colors,
                  {{u"A", Font}, {u"\U0001F600", Mid}, {u"B", Last}}},
        PieceCase{"TwoColoursPairIsOnePiece",
                  u"\U0001F600\U0001F601",
                  TTextGradation::tg2Colors,
                  {{u"\U0001F600", Font}, {u"\U0001F601", Last}}}),
    [](const testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The repaint test of the label expects the same pattern: changing a colour that these functions
// report as not showing must not ask for a paint.
TEST(GradationColours, ShowOnlyWhereTheGradationUsesThem) {
    using ShadowLabelModel::gradationColourShows;
    using ShadowLabelModel::midColourShows;
    EXPECT_FALSE(gradationColourShows(TTextGradation::tgNone));
    EXPECT_TRUE(gradationColourShows(TTextGradation::tg2Colors));
    EXPECT_TRUE(gradationColourShows(TTextGradation::tg3Colors));
    EXPECT_FALSE(midColourShows(TTextGradation::tgNone));
    EXPECT_FALSE(midColourShows(TTextGradation::tg2Colors));
    EXPECT_TRUE(midColourShows(TTextGradation::tg3Colors));
}

} // namespace
