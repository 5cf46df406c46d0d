// How wide the numeric edit's texts are and where its display text goes: margins, alignments,
// the value field, the mark and text rectangles, the caret point and the automatic size. Plain
// integer arithmetic on measured widths; C++ division truncates toward zero, as the halving here
// must.
#include "core/controls/SaNumEditModel.h"

// --- widths -------------------------------------------------------------------------------

bool TSaNumEditModel::IsWithinWidth(const std::u16string& value) {
    // Measures the value as it would be displayed, with commas, fixed decimals and marks, and not
    // as it was typed.
    return GetDisplayWidth(value) <= GetTextAreaWidth();
}

int TSaNumEditModel::GetDisplayWidth(const std::u16string& value) {
    return GetTextWidth(FormatValText(value));
}

// Measures the number only as far as it was entered, for the caret: if "1.5" is displayed as
// "1.50", this is the width of "1.5". Commas and a supplied leading zero are included because they
// are drawn to the left of the caret.
int TSaNumEditModel::GetInputWidth() {
    std::u16string sign, integerPart, point, decimalPart;
    SplitNumber(FText, sign, integerPart, point, decimalPart);
    if (FComma) {
        integerPart = InsertComma(integerPart);
    }
    if (FixedField() && integerPart.empty()) {
        integerPart = u"0";
    }
    return GetTextWidth(sign + integerPart + point + decimalPart);
}

int TSaNumEditModel::GetTextWidth(const std::u16string& text) {
    // Each non-empty text gets one extra pixel, so the widths of two pieces do not add up to the
    // width of the joined text. An empty text has width 0, which lets a missing mark take no room.
    return text.empty() ? 0 : FHost.TextExtent(text) + 1;
}

// --- layout -------------------------------------------------------------------------------

int TSaNumEditModel::GetTextAreaWidth() {
    // With a client width of 100, both margins 2 and a single 3-D border, 100 - 2 - 2 - 4 = 92
    // pixels remain.
    const int frame = FBorderStyle == bsSingle && FCtl3D ? 2 : 1;
    return FHost.ClientWidth() - FLeftMargin - FRightMargin - 2 * frame;
}

int TSaNumEditModel::GetFieldWidth() {
    return GetTextWidth(GetFieldTemplate());
}

TSaNumEditModel::TGroupWidths TSaNumEditModel::MeasureGroup() {
    // F is the width of the field template, W that of the number as displayed, L and R those of
    // the marks. The rectangles below place left mark, field and right mark side by side in that
    // order, with the number against the field's right edge.
    TGroupWidths widths;
    widths.F = GetFieldWidth();
    widths.W = GetTextWidth(FormatNumber(FText));
    // The marks take room exactly when they are drawn: around a non-empty number.
    if (!FText.empty() || FixedField()) {
        widths.L = GetTextWidth(FLeftMark);
        widths.R = GetTextWidth(FRightMark);
    }
    return widths;
}

int TSaNumEditModel::CentredGroupLeft(const TGroupWidths& w) const {
    // W is left out, so the group is centred by its field and a number that grows within the field
    // does not shift it.
    const int total = w.F + w.L + w.R;
    return FLeftMargin + (FHost.ClientWidth() - FLeftMargin - FRightMargin) / 2 - total / 2;
}

int TSaNumEditModel::LayoutTop() const {
    switch (FVertAlignment) {
    case taTopJustify:
        return FTopMargin;
    case taBottomJustify:
        return FHost.ClientHeight() - FFontHeight - FBottomMargin;
    case taVCenter:
        break;
    }
    // Centres within what the margins leave: height 30, font 12, top margin 2 and bottom margin 4
    // give 2 + 12 / 2 = 8.
    return FTopMargin + (FHost.ClientHeight() - FFontHeight - FTopMargin - FBottomMargin) / 2;
}

TRect TSaNumEditModel::LayoutRect(int left, int width) const {
    const int top = LayoutTop();
    return TRect{left, top, left + width, top + FFontHeight};
}

TRect TSaNumEditModel::GetLeftMarkRect() {
    const TGroupWidths w = MeasureGroup();
    const int right = FHost.ClientWidth() - FRightMargin - 1;
    switch (FAlignment) {
    case taLeftJustify:
        return LayoutRect(FLeftMargin, w.L);
    case taRightJustify:
        // Built leftward from the right edge. With `right` at 97 and L, F, R of 5, 40 and 6, the
        // left mark starts at 46, the field at 51 and the right mark at 91.
        return LayoutRect(right - w.R - w.F - w.L, w.L);
    case taCenter:
        break;
    }
    return LayoutRect(CentredGroupLeft(w), w.L);
}

TRect TSaNumEditModel::GetFieldRect() {
    const TGroupWidths w = MeasureGroup();
    const int right = FHost.ClientWidth() - FRightMargin - 1;
    switch (FAlignment) {
    case taLeftJustify:
        return LayoutRect(FLeftMargin + w.L, w.F);
    case taRightJustify:
        return LayoutRect(right - w.R - w.F, w.F);
    case taCenter:
        break;
    }
    return LayoutRect(CentredGroupLeft(w) + w.L, w.F);
}

TRect TSaNumEditModel::GetTextRect() {
    const TGroupWidths w = MeasureGroup();
    const int right = FHost.ClientWidth() - FRightMargin - 1;
    switch (FAlignment) {
    case taLeftJustify:
        // Left margin 2 with L, F, W of 5, 40 and 25 puts the number at 22 to 47, and 47 is also
        // where the field ends.
        return LayoutRect(FLeftMargin + w.L + w.F - w.W, w.W);
    case taRightJustify:
        return LayoutRect(right - w.R - w.W, w.W);
    case taCenter:
        break;
    }
    return LayoutRect(CentredGroupLeft(w) + w.L + w.F - w.W, w.W);
}

TRect TSaNumEditModel::GetRightMarkRect() {
    const TGroupWidths w = MeasureGroup();
    const int right = FHost.ClientWidth() - FRightMargin - 1;
    switch (FAlignment) {
    case taLeftJustify:
        return LayoutRect(FLeftMargin + w.L + w.F, w.R);
    case taRightJustify:
        return LayoutRect(right - w.R, w.R);
    case taCenter:
        break;
    }
    // Placed from the group's right end: with an odd total it overlaps the field by a pixel.
    const int total = w.F + w.L + w.R;
    const int centre = FLeftMargin + (FHost.ClientWidth() - FLeftMargin - FRightMargin) / 2;
    // With the centre at 50 and L, F, R of 5, 40 and 6, the total is 51 and its half 25: the field
    // covers 30 to 70 and this mark 69 to 75.
    return LayoutRect(centre + total / 2 - w.R, w.R);
}

TPoint TSaNumEditModel::GetCaretPoint() {
    const TRect text = GetTextRect();
    // The 1 taken off is the extra pixel that GetTextWidth adds. The caret stands after the last
    // entered character, ahead of any decimals filled in for display.
    return TPoint{text.Left + GetInputWidth() - 1, text.Top};
}

void TSaNumEditModel::AdjustHeight() {
    if (FAutoSize) {
        FHost.SetClientHeight(FFontHeight + FTopMargin + FBottomMargin);
    }
}

void TSaNumEditModel::AdjustWidth() {
    // Needs all three conditions; a control that is not in a designer keeps its width here.
    if (!FHost.Designing() || !FOptions.Contains(eoAutoWidthSize) || !FAutoSize) {
        return;
    }
    FHost.SetClientWidth(GetTextWidth(GetMaxTemplate()) + GetTextWidth(FLeftMark) +
                         GetTextWidth(FRightMark) + FLeftMargin + FRightMargin + 2);
}

TSaNumEditPaintPlan TSaNumEditModel::PlanPaint(bool enabled) {
    TSaNumEditPaintPlan plan;
    // Disabled takes precedence over a selection.
    if (!enabled) {
        plan.Colors = TSaNumEditColors::Disabled;
    } else if (FSelLength != 0) {
        plan.Colors = TSaNumEditColors::Selected;
    }
    plan.LeftMarkRect = GetLeftMarkRect();
    plan.TextRect = GetTextRect();
    // Kept in the model beyond this call, so painting also updates the remembered place of the
    // number.
    FDrawRect = plan.TextRect;
    plan.RightMarkRect = GetRightMarkRect();

    plan.Fill = FDrawRect;
    // The fill starts as the number's rectangle and is stretched to the outer edge of each mark
    // that is set.
    if (!FLeftMark.empty()) {
        plan.Fill.Left = plan.LeftMarkRect.Left;
    }
    if (!FRightMark.empty()) {
        plan.Fill.Right = plan.RightMarkRect.Right;
    }

    plan.Number = FormatNumber(FText);
    // Follows the same rule as FormatValText: no marks around an empty number.
    if (!plan.Number.empty()) {
        plan.LeftMark = FLeftMark;
        plan.RightMark = FRightMark;
    }
    return plan;
}

// --- layout and frame property writes -----------------------------------------------------

void TSaNumEditModel::SetAlignment(TAlignment value) {
    if (value != FAlignment) {
        FAlignment = value;
        Repaint();
        UpdateCaretPos();
    }
}

void TSaNumEditModel::SetVertAlignment(TVertAlignment value) {
    if (value != FVertAlignment) {
        FVertAlignment = value;
        Repaint();
        UpdateCaretPos();
    }
}

void TSaNumEditModel::MarginChanged(bool vertical) {
    // Top and bottom margins enter only the automatic height, left and right ones only the
    // automatic width.
    if (vertical) {
        AdjustHeight();
    } else {
        AdjustWidth();
    }
    Repaint();
    UpdateCaretPos();
}

void TSaNumEditModel::SetTopMargin(int value) {
    // A negative margin is ignored and the old one stays, here and in the three setters that
    // follow.
    if (value != FTopMargin && value >= 0) {
        FTopMargin = value;
        MarginChanged(true);
    }
}

void TSaNumEditModel::SetBottomMargin(int value) {
    if (value != FBottomMargin && value >= 0) {
        FBottomMargin = value;
        MarginChanged(true);
    }
}

void TSaNumEditModel::SetLeftMargin(int value) {
    if (value != FLeftMargin && value >= 0) {
        FLeftMargin = value;
        MarginChanged(false);
    }
}

void TSaNumEditModel::SetRightMargin(int value) {
    if (value != FRightMargin && value >= 0) {
        FRightMargin = value;
        MarginChanged(false);
    }
}

void TSaNumEditModel::SetAutoSize(bool value) {
    if (value != FAutoSize) {
        FAutoSize = value;
        // When automatic sizing has just been switched off, both calls return without effect and
        // the present size remains.
        AdjustHeight();
        AdjustWidth();
        Repaint();
        UpdateCaretPos();
    }
}

void TSaNumEditModel::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) {
        return;
    }
    FBorderStyle = value;
    // The frame is rebuilt after the new style is stored and before the sizes are adjusted, as
    // those are sizes of the client area inside the frame.
    FHost.FrameChanged();
    AdjustHeight();
    AdjustWidth();
    Repaint();
    UpdateCaretPos();
}

void TSaNumEditModel::SetCtl3D(bool value) {
    if (value == FCtl3D) {
        return;
    }
    FCtl3D = value;
    // The 3-D look affects the frame of a single border only, the same pairing GetTextAreaWidth
    // tests; with another style there is no frame to rebuild.
    if (FBorderStyle == bsSingle) {
        FHost.FrameChanged();
    }
    AdjustHeight();
    AdjustWidth();
}
