/*
 * Pins down the pixel geometry of the numeric edit: where number, field, marks and caret stand,
 * how the control's size follows its properties, and what a paint plan holds. The fake host
 * measures with a fixed character width, so rectangles can be worked out by hand. Tests change
 * properties or the client size and read the geometry back from the model, while the host records
 * size, frame, repaint and caret calls.
 */
#include "FakeNumEditHost.h"

#include <gtest/gtest.h>

namespace {

// Six pixels a character, so a measured width is 6n + 1. Client 117 x 16, font height 12.
class NumEditLayout : public testing::Test {
protected:
    NumEditLayout() {
        host.clientWidth = 117;
        host.clientHeight = 16;
        edit.SetFontHeight(12);
    }

    // A rectangle as tall as the font. The default top of 2 is the top margin, since 16 - 12 - 4
    // leaves nothing to centre.
    static TRect Span(int left, int right, int top = 2) {
        return TRect{left, top, right, top + 12};
    }

    FakeNumEditHost host;
    TestNumEdit edit{host};
};

TEST_F(NumEditLayout, TextAreaLosesTheMarginsAndTheFrameOnceMore) {
    // First the two margins of 2, then 4 for the 3D frame; the flat frame and no frame both take
    // 2.
    EXPECT_EQ(edit.GetTextAreaWidth(), 117 - 4 - 4);
    edit.SetCtl3D(false);
    EXPECT_EQ(edit.GetTextAreaWidth(), 117 - 4 - 2);
    edit.SetCtl3D(true);
    edit.SetBorderStyle(bsNone);
    EXPECT_EQ(edit.GetTextAreaWidth(), 117 - 4 - 2) << "two pixels even without a frame";
    edit.SetLeftMargin(10);
    EXPECT_EQ(edit.GetTextAreaWidth(), 117 - 12 - 2);
}

TEST_F(NumEditLayout, RightJustifiedGroupEndsOnePixelInsideTheMargin) {
    edit.SetText(u"1234"); // 1,234: 31 pixels
    // The right edge is 117 - 2 - 1 = 114, and 31 pixels to its left is 83.
    EXPECT_EQ(edit.GetTextRect(), Span(83, 114));
    EXPECT_EQ(edit.GetFieldRect(), Span(83, 114));
    edit.SetLeftMark(u"$");   // 7
    edit.SetRightMark(u"kg"); // 13
    // Built from the right edge leftwards: 114 - 13 = 101 for the right mark, 101 - 31 = 70 for
    // the number, 70 - 7 = 63 for the left mark.
    EXPECT_EQ(edit.GetRightMarkRect(), Span(101, 114));
    EXPECT_EQ(edit.GetTextRect(), Span(70, 101));
    EXPECT_EQ(edit.GetLeftMarkRect(), Span(63, 70));
}

TEST_F(NumEditLayout, LeftJustifiedFixedFieldKeepsTheNumbersRightEdge) {
    edit.SetAlignment(taLeftJustify);
    edit.SetIntegerLength(3);
    edit.SetIntegerFixed(true); // field template -000: 25 pixels
    EXPECT_EQ(edit.GetFieldRect(), Span(2, 27));
    EXPECT_EQ(edit.GetTextRect(), Span(20, 27)) << "an empty value shows 0";
    // The number sits at the right end of the field and grows to the left, so its right edge stays
    // at 27 whether it has one digit or a sign and three.
    for (const char16_t* value : {u"5", u"56", u"567", u"-567"}) {
        edit.SetText(value);
        EXPECT_EQ(edit.GetTextRect().Right, 27) << "value " << edit.ValText().size();
        EXPECT_EQ(edit.GetFieldRect(), Span(2, 27));
    }
    edit.SetLeftMark(u"$");
    EXPECT_EQ(edit.GetLeftMarkRect(), Span(2, 9));
    // The 7 pixels of the left mark push the field along, 27 + 7 = 34; the empty right mark has no
    // width and stands on that edge.
    EXPECT_EQ(edit.GetTextRect().Right, 34);
    EXPECT_EQ(edit.GetRightMarkRect(), Span(34, 34));
}

TEST_F(NumEditLayout, WithoutFixedOptionsTheFieldIsTheNumber) {
    edit.SetAlignment(taLeftJustify);
    edit.SetText(u"12.5");
    EXPECT_EQ(edit.GetFieldRect(), edit.GetTextRect());
    EXPECT_EQ(edit.GetTextRect(), Span(2, 27));
}

TEST_F(NumEditLayout, CentredGroupPlacesTheRightMarkFromTheGroupsEnd) {
    edit.SetAlignment(taCenter);
    edit.SetText(u"1234");   // 31
    edit.SetLeftMark(u"$");  // 7
    edit.SetRightMark(u"%"); // 7; total 45 is odd
    // Centre 2 + 113 / 2 = 58; group from 58 - 22 = 36.
    EXPECT_EQ(edit.GetLeftMarkRect(), Span(36, 43));
    EXPECT_EQ(edit.GetFieldRect(), Span(43, 74));
    EXPECT_EQ(edit.GetTextRect(), Span(43, 74));
    // The group's end is 58 + 22 = 80 and the mark is 7 wide, so it starts at 73, while the
    // number, placed from the left, ends at 74. The half pixel lost from 45 / 2 on both sides
    // makes the difference.
    EXPECT_EQ(edit.GetRightMarkRect(), Span(73, 80)) << "one pixel into the field";
}

TEST_F(NumEditLayout, HalvesOfNegativeValuesTruncateTowardZero) {
    edit.SetAlignment(taCenter);
    edit.SetText(u"5"); // 7 pixels
    host.clientWidth = 3;
    // (3 - 4) / 2 is 0, not -1; 7 / 2 is 3.
    EXPECT_EQ(edit.GetTextRect().Left, 2 + 0 - 3);
    // A right shift in place of the division would round -5 / 2 down to -3 and put the top at -1.
    host.clientHeight = 11;
    // (11 - 12 - 4) / 2 is -2, not -3.
    EXPECT_EQ(edit.GetTextRect().Top, 0);
}

TEST_F(NumEditLayout, VerticalAlignments) {
    edit.SetText(u"1");
    host.clientHeight = 30;
    EXPECT_EQ(edit.GetTextRect().Top, 2 + (30 - 12 - 4) / 2);
    edit.SetVertAlignment(taTopJustify);
    EXPECT_EQ(edit.GetTextRect().Top, 2);
    edit.SetVertAlignment(taBottomJustify);
    // Measured from the bottom: 30 less the font height and the bottom margin gives 16.
    EXPECT_EQ(edit.GetTextRect().Top, 30 - 12 - 2);
    EXPECT_EQ(edit.GetTextRect().Height(), 12);
}

TEST_F(NumEditLayout, MarksTakeNoRoomAroundAnEmptyValue) {
    edit.SetLeftMark(u"$");
    edit.SetRightMark(u"kg");
    // Marks around an empty value have no width, so the three rectangles collapse onto the right
    // edge at 114.
    EXPECT_EQ(edit.GetTextRect(), Span(114, 114));
    EXPECT_EQ(edit.GetLeftMarkRect(), Span(114, 114));
    EXPECT_EQ(edit.GetRightMarkRect(), Span(114, 114));
    edit.SetDecimalFixed(true); // 0.000 and the marks are drawn now
    EXPECT_EQ(edit.GetRightMarkRect(), Span(101, 114));
    EXPECT_EQ(edit.GetTextRect(), Span(70, 101));
    EXPECT_EQ(edit.GetLeftMarkRect(), Span(63, 70));
}

TEST_F(NumEditLayout, CaretStandsAfterTheLastTypedCharacter) {
    // The caret is at the text's left edge plus the typed width less one: 114 + 0 - 1 = 113.
    EXPECT_EQ(edit.GetCaretPoint(), (TPoint{113, 2})) << "one pixel left of an empty text";
    edit.SetText(u"1234");
    EXPECT_EQ(edit.GetCaretPoint(), (TPoint{83 + 31 - 1, 2}));
    edit.SetDecimalFixed(true);
    edit.SetText(u"1.5"); // drawn 1.500 from 83, typed 1.5 is 19 pixels
    EXPECT_EQ(edit.GetTextRect().Left, 83);
    // Placed by the typed 1.5 and not by the drawn 1.500, so it stands before the padding zeros,
    // at 101.
    EXPECT_EQ(edit.GetCaretPoint(), (TPoint{83 + 19 - 1, 2}));
}

TEST_F(NumEditLayout, AdjustHeightFollowsFontAndMarginsWhileAutoSize) {
    edit.AdjustHeight();
    EXPECT_EQ(host.clientHeight, 16);
    edit.SetTopMargin(5);
    // 12 + 5 + 2 = 19; the margin setter adjusts the height by itself while AutoSize is on.
    EXPECT_EQ(host.clientHeight, 19);
    edit.SetBottomMargin(0);
    EXPECT_EQ(host.clientHeight, 17);
    edit.SetTopMargin(-1);
    EXPECT_EQ(edit.TopMargin(), 5);
    edit.SetAutoSize(false);
    // Stored but not applied while AutoSize is off. Turning it on again catches up with margin and
    // font together: 20 + 9 + 0 = 29.
    edit.SetTopMargin(9);
    edit.SetFontHeight(20);
    edit.AdjustHeight();
    EXPECT_EQ(host.clientHeight, 17);
    edit.SetAutoSize(true);
    EXPECT_EQ(host.clientHeight, 29);
}

TEST_F(NumEditLayout, AdjustWidthActsOnlyInADesigner) {
    edit.SetOptions(edit.Options().With(eoAutoWidthSize));
    edit.SetLeftMark(u"$");
    EXPECT_EQ(host.clientWidth, 117);
    host.designing = true;
    edit.SetRightMark(u"%");
    // -000,000,000.000 (97) + $ (7) + % (7) + margins 4 + 2
    EXPECT_EQ(host.clientWidth, 117);
    edit.AdjustWidth();
    EXPECT_EQ(host.clientWidth, 97 + 7 + 7 + 4 + 2);
    edit.SetOptions(edit.Options().Without(eoAutoWidthSize));
    // The template is now shorter, but without the option the width is left alone even in a
    // designer.
    edit.SetIntegerLength(1);
    EXPECT_EQ(host.clientWidth, 117);
}

TEST_F(NumEditLayout, FrameChangesRebuildTheFrameAndHeight) {
    edit.SetBorderStyle(bsNone);
    EXPECT_EQ(host.frameChanges, 1);
    edit.SetCtl3D(false);
    EXPECT_EQ(host.frameChanges, 1) << "no frame to change";
    edit.SetBorderStyle(bsSingle);
    EXPECT_EQ(host.frameChanges, 2);
    edit.SetCtl3D(true);
    EXPECT_EQ(host.frameChanges, 3);
    EXPECT_EQ(host.clientHeight, 16);
}

TEST_F(NumEditLayout, FrameChangeKeepsValueSelectionAndUndo) {
    edit.Type(u"12");
    edit.SelectAll();
    edit.SetBorderStyle(bsNone);
    EXPECT_EQ(edit.GetText(), u"12");
    EXPECT_EQ(edit.SelLength(), 2);
    edit.Undo();
    // The undo text from before the last keystroke survives the new frame.
    EXPECT_EQ(edit.GetText(), u"1");
}

TEST_F(NumEditLayout, PaintPlanColoursAndBand) {
    edit.SetText(u"1234");
    edit.SetLeftMark(u"$");
    edit.SetRightMark(u"kg");
    TSaNumEditPaintPlan plan = edit.PlanPaint(true);
    EXPECT_EQ(plan.Colors, TSaNumEditColors::Normal);
    // From the left mark's left edge at 63 to the right mark's right edge at 114, so the number
    // and both marks share one background.
    EXPECT_EQ(plan.Fill, Span(63, 114)) << "one band over both marks";
    EXPECT_EQ(plan.TextRect, Span(70, 101));
    EXPECT_EQ(edit.DrawRect(), plan.TextRect);
    EXPECT_EQ(plan.LeftMark, u"$");
    EXPECT_EQ(plan.Number, u"1,234");
    EXPECT_EQ(plan.RightMark, u"kg");
    edit.SelectAll();
    EXPECT_EQ(edit.PlanPaint(true).Colors, TSaNumEditColors::Selected);
    // The value is still selected here, so the disabled colours take precedence over the selected
    // ones.
    EXPECT_EQ(edit.PlanPaint(false).Colors, TSaNumEditColors::Disabled);
}

TEST_F(NumEditLayout, EmptyValuePlansNothingVisible) {
    edit.SetLeftMark(u"$");
    const TSaNumEditPaintPlan plan = edit.PlanPaint(true);
    // The left mark is set, yet with an empty value it is neither planned nor given a width.
    EXPECT_EQ(plan.Fill.Width(), 0);
    EXPECT_TRUE(plan.LeftMark.empty());
    EXPECT_TRUE(plan.Number.empty());
    EXPECT_TRUE(plan.RightMark.empty());
}

TEST_F(NumEditLayout, LayoutWritesRepaintAndReplaceTheCaret) {
    host.focused = true;
    edit.SetText(u"1");
    // Counts are taken after SetText, which may have repainted and placed the caret already; the
    // checks look for growth from here.
    const int repaints = host.invalidations;
    const std::size_t placed = host.caretPositions.size();
    edit.SetAlignment(taLeftJustify);
    EXPECT_GT(host.invalidations, repaints);
    ASSERT_GT(host.caretPositions.size(), placed);
    // Left margin 2 plus 7 pixels for one digit, less one: 8.
    EXPECT_EQ(host.caretPositions.back(), (TPoint{2 + 7 - 1, 2}));
    edit.SetAlignment(taLeftJustify);
    // A negative margin is ignored and the default of 2 stays.
    edit.SetRightMargin(-2);
    EXPECT_EQ(edit.RightMargin(), 2);
}

} // namespace
