/*
 * Checks the layout, drawing and text rules of an edit with an ellipsis button as plain
 * calculations, with no window or painting. Expected rectangles are written as left, top, width
 * and height. The numbers hang together from test to test: a 296-wide control with the 3-D inset
 * of 2 leaves the 292-wide area that the formatting test starts from. Dots become one-pixel-high
 * runs, and button edges become thin lines.
 */
#include "core/controls/EllipsesModel.h"

#include <gtest/gtest.h>

using namespace EllipsesModel;

// Focus changes the answer for esEllipses alone; the other two styles ignore it.
TEST(EllipsesButtonShown, FollowsTheStyleAndTheFocus) {
    EXPECT_FALSE(isButtonShown(TEditStyle::esNormal, false));
    EXPECT_FALSE(isButtonShown(TEditStyle::esNormal, true));
    EXPECT_FALSE(isButtonShown(TEditStyle::esEllipses, false));
    EXPECT_TRUE(isButtonShown(TEditStyle::esEllipses, true));
    EXPECT_TRUE(isButtonShown(TEditStyle::esAlwaysEllipses, false));
    EXPECT_TRUE(isButtonShown(TEditStyle::esAlwaysEllipses, true));
}

TEST(EllipsesEditHeight, FollowsTheFontByTheFormula) {
    // 12 + 12 div 4 + 4 - 1 + 2: the settings dialog's edit.
    EXPECT_EQ(editHeight(12, 16, TBorderStyle::bsSingle, true, 1), 20);
    // Without the 3-D look the same case loses 2 pixels, from 20 to 18.
    EXPECT_EQ(editHeight(12, 16, TBorderStyle::bsSingle, false, 1), 18);
    // The smaller of the two fonts decides the extra space.
    EXPECT_EQ(editHeight(24, 16, TBorderStyle::bsSingle, true, 1), 24 + 4 + 3 + 2);
    // 11 div 4 truncates to 2, so the sum is 20; rounding up would give 21.
    EXPECT_EQ(editHeight(13, 11, TBorderStyle::bsSingle, true, 1), 13 + 2 + 3 + 2);
    // The last argument n enters as 4 * n - 1, which is 3 for 1 and 7 for 2.
    EXPECT_EQ(editHeight(12, 16, TBorderStyle::bsSingle, true, 2), 12 + 3 + 7 + 2);
    EXPECT_EQ(editHeight(12, 16, TBorderStyle::bsNone, true, 1), 12);
}

TEST(EllipsesButtonBounds, ByBorderAndCtl3D) {
    const int W = 16;
    // The 3-D button ends at 275 + 17 = 292, while the two below reach the full width: 277 + 19
    // and 280 + 16 are both 296.
    EXPECT_EQ(buttonBounds(TBorderStyle::bsSingle, true, 296, 20, W), (Bounds{275, 0, 17, 16}));
    EXPECT_EQ(buttonBounds(TBorderStyle::bsSingle, false, 296, 18, W), (Bounds{277, 1, 19, 17}));
    EXPECT_EQ(buttonBounds(TBorderStyle::bsNone, true, 296, 12, W), (Bounds{280, 0, 16, 12}));
    // With the 3-D border the button ends exactly at the client area's right and bottom edge.
    const Bounds b = buttonBounds(TBorderStyle::bsSingle, true, 296, 20, W);
    EXPECT_EQ(b.right(), 296 - 2 * clientInset(TBorderStyle::bsSingle, true));
    EXPECT_EQ(b.bottom(), 20 - 2 * clientInset(TBorderStyle::bsSingle, true));
    EXPECT_EQ(clientInset(TBorderStyle::bsSingle, false), 1);
    EXPECT_EQ(clientInset(TBorderStyle::bsNone, false), 0);
}

TEST(EllipsesFormattingRect, EndsLeftOfAShownButton) {
    EXPECT_EQ(formattingRect(292, 16, false, 17), (Bounds{0, 0, 290, 17}));
    // A shown button pulls the right edge from 290 back to 271, 4 pixels short of the button's
    // left edge at 275 in the 3-D case above.
    EXPECT_EQ(formattingRect(292, 16, true, 17), (Bounds{0, 0, 271, 17}));
}

TEST(EllipsesDots, BoundsOfAnEighteenBySixteenButton) {
    const std::array<Bounds, 3> dots = dotBounds(18, 16);
    // The dots step by 18 div 4 = 4, so their left edges are 4, 8 and 12.
    EXPECT_EQ(dots[0], (Bounds{4, 7, 2, 2}));
    EXPECT_EQ(dots[1], (Bounds{8, 7, 2, 2}));
    EXPECT_EQ(dots[2], (Bounds{12, 7, 2, 2}));
}

TEST(EllipsesDots, RadiusAndCentreNeverBelowOne) {
    const std::array<Bounds, 3> big = dotBounds(64, 30);
    EXPECT_EQ(big[0], (Bounds{16 + 1 - 4, 15 - 4, 8, 8}));
    const std::array<Bounds, 3> tiny = dotBounds(3, 1);
    // 1 div 2 puts the vertical centre at 0; raised to 1, it gives top 1 - 1 = 0 instead of -1.
    EXPECT_EQ(tiny[0], (Bounds{0, 0, 2, 2}));
    EXPECT_EQ(tiny[2], (Bounds{0, 0, 2, 2}));
}

TEST(EllipsesDots, EllipsePixelsStayInsideTheirBounds) {
    // A 2 x 2 dot is too small to lose its corners, so both rows keep the full width.
    EXPECT_EQ(ellipseRuns({4, 7, 2, 2}), (std::vector<Bounds>{{4, 7, 2, 1}, {4, 8, 2, 1}}));
    // An 8 x 8 dot: round, with its corners left out.
    EXPECT_EQ(ellipseRuns({0, 0, 8, 8}), (std::vector<Bounds>{{2, 0, 4, 1},
                                                              {1, 1, 6, 1},
                                                              {0, 2, 8, 1},
                                                              {0, 3, 8, 1},
                                                              {0, 4, 8, 1},
                                                              {0, 5, 8, 1},
                                                              {1, 6, 6, 1},
                                                              {2, 7, 4, 1}}));
    EXPECT_TRUE(ellipseRuns({0, 0, 0, 4}).empty());
}

TEST(EllipsesButtonFace, ReleasedEdgesLeaveOutTheirEndPoints) {
    const ReleasedEdges edges = releasedEdges(18, 16);
    // The top line covers x 0 to 16, leaving out 17; the left line starts at y 1 because the top
    // line already holds the corner.
    EXPECT_EQ(edges.face, (std::vector<Bounds>{{0, 1, 1, 14}, {0, 0, 17, 1}}));
    EXPECT_EQ(edges.white, (std::vector<Bounds>{{1, 2, 1, 12}, {1, 1, 15, 1}}));
    const ReleasedEdges none = releasedEdges(2, 2);
    // At 2 x 2 the left line would be 2 - 2 = 0 high, so it is dropped and not returned as an
    // empty rectangle.
    EXPECT_EQ(none.face, (std::vector<Bounds>{{0, 0, 1, 1}}));
    EXPECT_TRUE(none.white.empty());
}

TEST(EllipsesButtonFace, PressedOutlineRunsRoundTheClientArea) {
    // The side lines are 16 - 2 = 14 high, so no corner pixel is covered twice.
    EXPECT_EQ(pressedOutline(18, 16),
              (std::vector<Bounds>{{0, 0, 18, 1}, {0, 15, 18, 1}, {0, 1, 1, 14}, {17, 1, 1, 14}}));
}

TEST(FirstCharUpper, UpperFirstCharTouchesOnlyALeadingAsciiLetter) {
    EXPECT_EQ(upperFirstChar(u"abc"), u"Abc");
    EXPECT_EQ(upperFirstChar(u"Abc"), u"Abc");
    EXPECT_EQ(upperFirstChar(u"1abc"), u"1abc");
    EXPECT_EQ(upperFirstChar(u"\u00e9t\u00e9"), u"\u00e9t\u00e9");
    EXPECT_EQ(upperFirstChar(u"\uff41bc"), u"\uff41bc"); // full-width a
    EXPECT_EQ(upperFirstChar(u""), u"");
}

namespace {

// One row of the table: the typed character, the switch, the text length and the selection before
// typing, then the character that should go in.
struct TypedCase {
    char16_t typed;
    bool on;
    int length;
    int selStart;
    int selLength;
    char16_t expected;
};

class TypedCharacters : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedCharacters, BecomeCapitalOnlyAsTheWholeText) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(typedCharacter(c.typed, c.on, c.length, c.selStart, c.selLength), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedCharacters,
    testing::Values(TypedCase{u'a', true, 0, 0, 0, u'A'}, TypedCase{u'z', true, 0, 0, 0, u'Z'},
                    TypedCase{u'b', true, 1, 1, 0, u'b'}, // after "x"
                    TypedCase{u'q', true, 3, 0, 3, u'Q'}, // "xyz" selected
                    TypedCase{u'q', true, 3, 0, 2, u'q'}, // part selected
                    TypedCase{u'q', true, 3, 1, 2, u'q'}, TypedCase{u'a', false, 0, 0, 0, u'a'},
                    TypedCase{u'1', true, 0, 0, 0, u'1'}, TypedCase{u'A', true, 0, 0, 0, u'A'},
                    TypedCase{u'\u00e9', true, 0, 0, 0, u'\u00e9'}));

} // namespace
