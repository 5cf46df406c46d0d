/*
 * Drives BitmapLabelModel with plain data and no window. Setters take the strip picture, its keys,
 * the caption and the sizing flags, and return the Repaint they call for. From strip and keys the
 * model works out a cell size, from the caption a composed image, and planPaint() turns both, with
 * the control's size, into a PaintPlan of resizes and a destination. The last tests cover
 * scaleNearest(), which fits one image to another size. Most tests start from clockLabel(), while
 * numbered() supplies pictures whose pixels tell where they came from.
 */
#include "core/controls/BitmapLabelModel.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The clock's label: built-in strip and keys.
BitmapLabelModel clockLabel(std::u16string_view caption) {
    BitmapLabelModel label;
    label.setBaseBitmap(GlyphStrip::builtin());
    label.setBitmapString(GlyphStrip::BuiltinBitmapString);
    label.setCaption(caption);
    return label;
}

RgbImage numbered(std::int32_t width, std::int32_t height) {
    RgbImage image(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Each value names its place, e.g. 203 is x = 3 in row 2. That holds up to 100
            // columns; in a wider picture (100, 0) and (0, 1) both give 100, so compare such
            // pictures only where this cannot matter.
            image.at(x, y) = static_cast<std::uint32_t>(y * 100 + x);
        }
    }
    return image;
}

TEST(BitmapLabelModelProperties, StartAutoSizedWithoutStretchOrCells) {
    const BitmapLabelModel label;
    EXPECT_TRUE(label.autoSize());
    EXPECT_TRUE(label.stretchMode().empty());
    EXPECT_EQ(label.cellSize(), (GlyphStrip::CellSize{0, 0}));
    EXPECT_TRUE(label.baseBitmap().empty());
}

TEST(BitmapLabelModelProperties, StretchModeAndAutoSizeExcludeEachOther) {
    BitmapLabelModel label;
    EXPECT_EQ(label.setStretchMode(smHorizontal), Repaint::EraseBackground);
    // A stretch mode that is not empty switches AutoSize off by itself, and setAutoSize(true)
    // below empties the mode in turn, so the two are not on together.
    EXPECT_FALSE(label.autoSize());
    EXPECT_EQ(label.setStretchMode(smHorizontal), Repaint::None);
    EXPECT_EQ(label.setStretchMode(smHorizontal | smVertical), Repaint::EraseBackground);

    EXPECT_EQ(label.setAutoSize(true), Repaint::Plain);
    EXPECT_TRUE(label.stretchMode().empty());
    EXPECT_EQ(label.setAutoSize(true), Repaint::None);

    // Emptying the stretch mode leaves AutoSize as it is.
    label.setAutoSize(false);
    label.setStretchMode(smVertical);
    EXPECT_EQ(label.setStretchMode({}), Repaint::EraseBackground);
    EXPECT_FALSE(label.autoSize());
}

TEST(BitmapLabelModelProperties, StretchFlagsFormASet) {
    const TStretchMode both = smHorizontal | smVertical;
    EXPECT_EQ(smHorizontal.bits, 1);
    EXPECT_EQ(smVertical.bits, 2);
    EXPECT_TRUE(both.contains(smHorizontal));
    EXPECT_TRUE(both.contains(smVertical));
    EXPECT_FALSE(smHorizontal.contains(smVertical));
    // contains() wants every bit of its argument: both is 3, and smVertical with its 2 lacks the
    // 1.
    EXPECT_FALSE(smVertical.contains(both));
}

TEST(BitmapLabelModelProperties, EqualValuesAskForNoRepaint) {
    BitmapLabelModel label = clockLabel(u"12:34");
    EXPECT_EQ(label.setCaption(u"12:34"), Repaint::None);
    EXPECT_EQ(label.setCaption(u"12:35"), Repaint::Plain);
    EXPECT_EQ(label.setBitmapString(GlyphStrip::BuiltinBitmapString), Repaint::None);
    // The label's own picture handed back is no change, but the result of another builtin() call
    // is one, although clockLabel() took its picture from the same function. A caller who wants no
    // repaint must not set the strip again.
    EXPECT_EQ(label.setBaseBitmap(label.baseBitmap()), Repaint::None);
    EXPECT_EQ(label.setBaseBitmap(GlyphStrip::builtin()), Repaint::Plain);
}

// The expected columns are pixels of the composed caption, from the first up to but not including
// the last; an empty span means that nothing draws differently.
struct ChangeCase {
    std::u16string before;
    std::u16string after;
    ColumnSpan columns;
};

class BitmapLabelChanges : public testing::TestWithParam<ChangeCase> {};

// Cells are 6 wide; unknown characters have no cell, so they neither count nor differ.
TEST_P(BitmapLabelChanges, OnlyTheCellsThatDrawDifferentlyAreNamed) {
    const ChangeCase& c = GetParam();
    BitmapLabelModel label = clockLabel(c.before);
    // The same answer is wanted by two ways: asked ahead from two strings, then remembered by
    // setCaption() as the change it has just made.
    EXPECT_EQ(label.changedColumns(c.before, c.after), c.columns);
    label.setCaption(c.after);
    EXPECT_EQ(label.lastCaptionChange(), c.columns);
}

// From 21 to 22 only cell 7 differs, so 7 * 6 = 42 up to 48. From 29 to 30 cells 6 and 7 differ,
// which gives 36 to 48. The span is a single range, so 09:59:59 to 10:00:00 covers the unchanged
// colons too. Growing from two cells to four and shrinking back both name 12 to 24, and the x in
// "x12" takes no cell, so "21" is compared with "12" from column 0.
INSTANTIATE_TEST_SUITE_P(
    Captions, BitmapLabelChanges,
    testing::Values(ChangeCase{u"09:17:21", u"09:17:22", {42, 48}},
                    ChangeCase{u"09:59:59", u"10:00:00", {0, 48}},
                    ChangeCase{u"09:17:29", u"09:17:30", {36, 48}}, ChangeCase{u"1x2", u"1y2", {}},
                    ChangeCase{u"12", u"12:3", {12, 24}}, ChangeCase{u"12:3", u"12", {12, 24}},
                    ChangeCase{u"", u"12", {0, 12}}, ChangeCase{u"x12", u"21", {0, 12}}));

// The kept composition, redrawn cell by cell, always equals a fresh one: after changes of the
// same width or not, of the cells or of the picture, with glyphs the picture cuts short.
TEST(BitmapLabelModelCells, KeptCompositionMatchesAFreshOne) {
    BitmapLabelModel label = clockLabel(u"12:34");
    EXPECT_EQ(label.captionImage(), label.composeCaption());
    label.loadBaseBitmapInPlace(numbered(20, 5)); // cells 6 x 9 stay: '4' on lies past x = 20
    // The order matters: the width goes from five cells to one, to none and back to five, so the
    // kept image must shrink, empty and grow as well as have cells replaced. "4x2:35" stays at
    // five cells because x draws nothing.
    for (const std::u16string_view caption :
         {u"12:35", u"4x2:35", u"4", u"", u"99:99", u"12:35", u"1 2:36"}) {
        label.setCaption(caption);
        EXPECT_EQ(label.captionImage(), label.composeCaption()) << caption.size();
    }
    label.setBaseBitmap(GlyphStrip::builtin());
    EXPECT_EQ(label.captionImage(), label.composeCaption());
    label.setCaption(u"1 2:37");
    // The caption stays the same but its cells do not: '1' moves from the first cell to the
    // second, the cell width changes and ':' loses its cell. The kept image has to be rebuilt
    // without a call of setCaption().
    label.setBitmapString(u"0123456789");
    EXPECT_EQ(label.captionImage(), label.composeCaption());
    EXPECT_EQ(label.captionImage().width, 4 * label.cellSize().width); // 1, 2, 3 and 7
}

TEST(BitmapLabelModelCells, WorkedOutWhicheverComesFirst) {
    BitmapLabelModel stringFirst;
    stringFirst.setBitmapString(GlyphStrip::BuiltinBitmapString);
    // Keys alone give no cells, since width and height both come from the picture; they appear
    // once the second of the two is set.
    EXPECT_EQ(stringFirst.cellSize(), (GlyphStrip::CellSize{0, 0}));
    stringFirst.setBaseBitmap(GlyphStrip::builtin());
    EXPECT_EQ(stringFirst.cellSize(), (GlyphStrip::CellSize{6, 9}));
    EXPECT_EQ(clockLabel(u"").cellSize(), (GlyphStrip::CellSize{6, 9}));
}

TEST(BitmapLabelModelCells, PictureLoadedInPlaceKeepsTheCellsAssignedOneRecomputes) {
    BitmapLabelModel label = clockLabel(u"21");
    EXPECT_EQ(label.loadBaseBitmapInPlace(numbered(250, 12)), Repaint::Plain);
    EXPECT_EQ(label.cellSize(), (GlyphStrip::CellSize{6, 9}));
    const RgbImage strip = label.composeCaption();
    // Two characters of 6 columns each, still cut by the old cells although the new picture is 12
    // rows high.
    ASSERT_EQ(strip.width, 12);
    ASSERT_EQ(strip.height, 9);
    EXPECT_EQ(strip.at(0, 0), label.baseBitmap().at(6, 0)); // '2' is the second cell

    label.setBaseBitmap(numbered(250, 12));
    // Assigning shares the 250 columns out among the keys again and takes the full 12 rows as the
    // cell height.
    EXPECT_EQ(label.cellSize(), (GlyphStrip::CellSize{10, 12}));
    label.setBaseBitmap(RgbImage{});
    EXPECT_EQ(label.cellSize(), (GlyphStrip::CellSize{0, 0}));
    EXPECT_EQ(label.composeCaption().width, 0);
}

TEST(BitmapLabelModelCells, EmptyBitmapStringKeepsTheCells) {
    BitmapLabelModel label = clockLabel(u"1");
    label.setBitmapString(u"");
    // The cell width is the picture's width divided by the number of keys. Without keys there is
    // nothing to divide by, so the last cells stay, whereas an empty picture sets them to zero.
    EXPECT_EQ(label.cellSize(), (GlyphStrip::CellSize{6, 9}));
}

TEST(BitmapLabelModelPaint, AutoSizeTakesTheCaptionsSizeAfterThePaint) {
    const PaintPlan plan = clockLabel(u"12:34").planPaint({100, 20}, true);
    EXPECT_FALSE(plan.resizeFirst);
    EXPECT_FALSE(plan.fillWithColor);
    // Five cells of 6 x 9. The second argument of planPaint() says that the control is not
    // aligned, which AutoSize needs before it may resize.
    EXPECT_EQ(plan.resizeAfter, (LabelSize{30, 9}));
    EXPECT_EQ(plan.destination, (LabelSize{30, 9}));
}

TEST(BitmapLabelModelPaint, EmptyOrUnknownCaptionsUnderAutoSize) {
    // An empty caption leaves a strip 5 wide at the control's own height. A caption of unknown
    // characters counts as text of no cells, so its width is 0 and its height that of a cell.
    EXPECT_EQ(clockLabel(u"").planPaint({100, 20}, true).resizeAfter, (LabelSize{5, 20}));
    EXPECT_EQ(clockLabel(u"xyz").planPaint({100, 20}, true).resizeAfter, (LabelSize{0, 9}));
}

TEST(BitmapLabelModelPaint, TinyControlGrowsFirst) {
    const PaintPlan plan = clockLabel(u"1").planPaint({3, 3}, true);
    EXPECT_EQ(plan.resizeFirst, (LabelSize{5, 10}));
    EXPECT_EQ(plan.resizeAfter, (LabelSize{6, 9}));
    // Only when both sides are under 5.
    EXPECT_FALSE(clockLabel(u"1").planPaint({4, 5}, true).resizeFirst);
    EXPECT_FALSE(clockLabel(u"1").planPaint({5, 4}, true).resizeFirst);
}

TEST(BitmapLabelModelPaint, WithoutKeysTheControlIsFilledWithItsColour) {
    BitmapLabelModel label = clockLabel(u"12");
    label.setBitmapString(u"");
    const PaintPlan plan = label.planPaint({3, 3}, true);
    // Growing a tiny control does not depend on the keys; only the resize to the caption is
    // dropped, so this one ends at 5 x 10.
    EXPECT_EQ(plan.resizeFirst, (LabelSize{5, 10}));
    EXPECT_TRUE(plan.fillWithColor);
    EXPECT_FALSE(plan.resizeAfter);
}

TEST(BitmapLabelModelPaint, AlignedLabelDrawsAtNaturalSizeWithoutResizing) {
    const PaintPlan plan = clockLabel(u"12:34").planPaint({200, 40}, false);
    EXPECT_FALSE(plan.resizeAfter);
    EXPECT_EQ(plan.destination, (LabelSize{30, 9}));
}

// A paint resizes the control only to where it ends; a paint at that size keeps it, so a
// resize never brings an endless row of paints, whatever the cells and the control's size.
TEST(BitmapLabelModelPaint, ThePaintsFinalSizeIsKeptByTheNextPaint) {
    const GlyphStrip::CellSize cells[] = {{0, 0}, {1, 1}, {2, 3}, {4, 4}, {4, 9}, {6, 9}, {6, 2}};
    const LabelSize starts[] = {{0, 0}, {3, 3}, {4, 3}, {5, 10}, {100, 20}};
    for (const GlyphStrip::CellSize cell : cells) {
        for (const std::u16string_view caption : {u"", u"1", u"12", u"x"}) {
            for (const bool autoSize : {true, false}) {
                for (const bool alignNone : {true, false}) {
                    BitmapLabelModel label;
                    // Three keys share this width, so the division gives back exactly cell.width;
                    // {0, 0} makes an empty picture and so no cells.
                    label.setBaseBitmap(numbered(cell.width * 3, cell.height));
                    label.setBitmapString(u"123");
                    label.setAutoSize(autoSize);
                    label.setCaption(caption);
                    for (const LabelSize start : starts) {
                        // finalSize() is empty when the plan leaves the size alone, hence
                        // value_or(). The second plan may still name a size, as long as it is the
                        // one the control already has.
                        const LabelSize end =
                            label.planPaint(start, alignNone).finalSize().value_or(start);
                        EXPECT_EQ(label.planPaint(end, alignNone).finalSize().value_or(end), end)
                            << cell.width << "x" << cell.height << " caption size "
                            << caption.size() << " autoSize " << autoSize << " from " << start.width
                            << "x" << start.height;
                    }
                }
            }
        }
    }
}

TEST(BitmapLabelModelPaint, ATinyControlSizedToItsCaptionEndsAtTheCaptionsSize) {
    BitmapLabelModel label;
    label.setBaseBitmap(numbered(6, 3)); // cells of 2 x 3
    label.setBitmapString(u"123");
    label.setCaption(u"12");
    const PaintPlan plan = label.planPaint({4, 3}, true);
    EXPECT_EQ(plan.resizeFirst, (LabelSize{5, 10}));
    // The control grows from 4 x 3 to 5 x 10 and then shrinks to two cells of 2 x 3, which is 4 x
    // 3 again. Compare the final size with the present one, not the first step, or each paint
    // would bring another.
    EXPECT_EQ(plan.finalSize(), (LabelSize{4, 3})) << "the size it has: nothing to change";
}

struct StretchCase {
    TStretchMode mode;
    LabelSize control;
    LabelSize destination;
};

class BitmapLabelStretch : public testing::TestWithParam<StretchCase> {};

TEST_P(BitmapLabelStretch, FlagsChooseTheDestination) {
    BitmapLabelModel label = clockLabel(u"12:34");
    // Needed for the case with no flags: an empty stretch mode does not switch AutoSize off, and
    // the plan would then resize the control.
    label.setAutoSize(false);
    label.setStretchMode(GetParam().mode);
    const PaintPlan plan = label.planPaint(GetParam().control, true);
    EXPECT_FALSE(plan.resizeAfter);
    EXPECT_EQ(plan.destination, GetParam().destination);
}

// The natural size is 30 x 9, and each flag replaces one side with the control's, also when that
// is smaller, as with 12 for 30.
INSTANTIATE_TEST_SUITE_P(Modes, BitmapLabelStretch,
                         testing::Values(StretchCase{{}, {100, 20}, {30, 9}},
                                         StretchCase{smVertical, {100, 20}, {30, 20}},
                                         StretchCase{smHorizontal, {100, 20}, {100, 9}},
                                         StretchCase{smHorizontal, {12, 20}, {12, 9}},
                                         StretchCase{
                                             smHorizontal | smVertical, {100, 20}, {100, 20}},
                                         // A tiny control grows to 5 x 10 first and is then filled.
                                         StretchCase{smHorizontal | smVertical, {2, 2}, {5, 10}}));

TEST(ScaleNearest, SameSizeIsACopy) {
    const RgbImage source = numbered(7, 3);
    EXPECT_EQ(scaleNearest(source, {7, 3}), source);
}

TEST(ScaleNearest, EnlargingRepeatsPixels) {
    const RgbImage source = numbered(3, 2);
    const RgbImage scaled = scaleNearest(source, {6, 6});
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            // Two columns and three rows per source pixel: (5, 4) reads (2, 1), the value 102.
            ASSERT_EQ(scaled.at(x, y), source.at(x / 2, y / 3)) << x << ", " << y;
        }
    }
}

TEST(ScaleNearest, UnevenFactorsNeitherBlendNorLoseTheEnds) {
    const RgbImage source = numbered(3, 1);
    const RgbImage scaled = scaleNearest(source, {5, 1});
    // Column x reads x * 3 / 5 rounded down, so 0 to 4 read 0, 0, 1, 1, 2. Sampling at pixel
    // centres would give 0, 0, 1, 2, 2 instead.
    const std::vector<std::uint32_t> expected = {0, 0, 1, 1, 2};
    EXPECT_EQ(scaled.pixels, expected);
}

TEST(ScaleNearest, SqueezingDropsColumnsButKeepsEveryGlyph) {
    const RgbImage strip = clockLabel(u"12:34").composeCaption();
    const RgbImage squeezed = scaleNearest(strip, {15, 9});
    ASSERT_EQ(squeezed.width, 15);
    for (std::int32_t x = 0; x < 15; ++x) {
        for (std::int32_t y = 0; y < 9; ++y) {
            ASSERT_EQ(squeezed.at(x, y), strip.at(x * 2, y));
        }
    }
    // Each 6-pixel glyph keeps three of its columns.
    const std::set<std::uint32_t> colours(squeezed.pixels.begin(), squeezed.pixels.end());
    // Blending would add a third colour, and a glyph colour lost altogether would leave one.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{GlyphStrip::Black, GlyphStrip::Cyan}));
}

TEST(ScaleNearest, EmptySidesGiveNothing) {
    EXPECT_TRUE(scaleNearest(RgbImage{}, {10, 10}).empty());
    EXPECT_TRUE(scaleNearest(numbered(3, 3), {0, 10}).empty());
    // A negative side counts as empty too and must not reach the allocation of the pixels.
    EXPECT_TRUE(scaleNearest(numbered(3, 3), {10, -1}).empty());
}

} // namespace
