/*
 * Connects a label model that knows no window to GDI. Setters pass their change to the model and
 * repaint as far as its answer asks. Painting gets a plan from the model, applies the sizes in it,
 * then either fills the area with the parent's colour or draws the composed caption enlarged. The
 * model works in 1x pixels throughout; the scale is applied only here.
 */
#include "win32/controls/BMPLabel.h"

#include "core/settings/PictureFile.h"
#include "win32/controls/GdiImage.h"
#include "win32/controls/Panel.h"

#include <algorithm>

namespace {

// The size a label is created with.
constexpr int DesignWidth = 100;
constexpr int DesignHeight = 20;

} // namespace

TBitmapLabel::TBitmapLabel(TPanel& parent) : TGraphicControl(parent) {
    SetBounds(0, 0, DesignWidth, DesignHeight);
}

void TBitmapLabel::Apply(Repaint repaint) {
    if (repaint != Repaint::None) {
        Invalidate(repaint == Repaint::EraseBackground);
    }
}

void TBitmapLabel::SetAutoSize(bool value) {
    Apply(FModel.setAutoSize(value));
}

void TBitmapLabel::SetBaseBitmap(const RgbImage* value) {
    // BaseBitmap() returns a reference to the model's own strip, so a caller may hand that same
    // strip back; nothing is copied or repainted then.
    if (value == &FModel.baseBitmap()) {
        return;
    }
    Apply(FModel.setBaseBitmap(value != nullptr ? *value : RgbImage{}));
}

bool TBitmapLabel::LoadBaseBitmapFromFile(const std::filesystem::path& file, std::u16string& why) {
    const std::optional<std::string> bytes = PictureFile::read(file, why);
    if (!bytes) {
        return false;
    }
    std::optional<RgbImage> picture = GdiImage::DecodeBitmap(*bytes, why);
    if (!picture) {
        return false;
    }
    // Reached only after both reading and decoding succeeded, so a failure in either never touches
    // the model.
    Apply(FModel.loadBaseBitmapInPlace(std::move(*picture)));
    return true;
}

void TBitmapLabel::SetBitmapString(std::u16string_view value) {
    Apply(FModel.setBitmapString(value));
}

void TBitmapLabel::SetCaption(std::u16string_view value) {
    Apply(FModel.setCaption(value));
}

void TBitmapLabel::SetStretchMode(TStretchMode value) {
    Apply(FModel.setStretchMode(value));
}

TColor TBitmapLabel::Color() const {
    return Parent().Color();
}

LabelFace TBitmapLabel::Face() const {
    const GlyphStrip::CellSize cell = FModel.cellSize();
    return LabelFace{FModel.bitmapString(), cell.width, cell.height};
}

void TBitmapLabel::SetScale(std::int32_t value) {
    // At least 1, because Plan divides by the scale.
    value = std::max<std::int32_t>(1, value);
    if (value == FScale) {
        return;
    }
    FScale = value;
    Invalidate();
}

LabelSize TBitmapLabel::Times(LabelSize size, std::int32_t factor) {
    return LabelSize{size.width * factor, size.height * factor};
}

// The model plans at 1x; the plan's sizes are then device pixels at the scale.
PaintPlan TBitmapLabel::Plan() const {
    // At scale 2 a label of 100 by 20 is planned as 50 by 10, and a planned size of 60 by 12 comes
    // back as 120 by 24. The division drops any remainder.
    PaintPlan plan = FModel.planPaint(LabelSize{Width() / FScale, Height() / FScale}, true);
    if (plan.resizeFirst) {
        plan.resizeFirst = Times(*plan.resizeFirst, FScale);
    }
    if (plan.resizeAfter) {
        plan.resizeAfter = Times(*plan.resizeAfter, FScale);
    }
    plan.destination = Times(plan.destination, FScale);
    return plan;
}

void TBitmapLabel::FitToCaption() {
    const PaintPlan plan = Plan();
    // Acts only on a plan whose sole resize is the one after painting; otherwise the bounds stay.
    if (!plan.resizeFirst && plan.resizeAfter) {
        SetBounds(Left(), Top(), plan.resizeAfter->width, plan.resizeAfter->height);
    }
}

void TBitmapLabel::Paint(HDC canvas) {
    const PaintPlan plan = Plan();
    // Comes before the fill, which reads the new Width() and Height().
    if (plan.resizeFirst) {
        SetBounds(Left(), Top(), plan.resizeFirst->width, plan.resizeFirst->height);
    }
    // This branch returns early: no caption is composed and resizeAfter is not applied.
    if (plan.fillWithColor) {
        const RECT client{0, 0, Width(), Height()};
        const HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
        FillRect(canvas, &client, brush);
        DeleteObject(brush);
        return;
    }
    const RgbImage strip = FModel.composeCaption();
    if (plan.resizeAfter) {
        // Takes effect at the next paint; this one stays clipped to the old rectangle.
        SetBounds(Left(), Top(), plan.resizeAfter->width, plan.resizeAfter->height);
    }
    // The destination already includes the scale, so one nearest-neighbour step does both the
    // stretching and the enlarging.
    GdiImage::Draw(canvas, 0, 0, scaleNearest(strip, plan.destination));
}
