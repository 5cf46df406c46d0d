#include "core/controls/BitmapLabelModel.h"

#include <utility>

namespace {

constexpr LabelSize SmallestControl{5, 10};
constexpr LabelSize EmptyCaptionSize{5, 20};

} // namespace

Repaint BitmapLabelModel::setAutoSize(bool value) {
    if (value == autoSize_) {
        return Repaint::None;
    }
    if (value) {
        stretchMode_ = {};
    }
    autoSize_ = value;
    return Repaint::Plain;
}

Repaint BitmapLabelModel::setStretchMode(TStretchMode value) {
    if (value == stretchMode_) {
        return Repaint::None;
    }
    if (!value.empty()) {
        autoSize_ = false;
    }
    stretchMode_ = value;
    // The drawn area may shrink: what was beneath the label must show again.
    return Repaint::EraseBackground;
}

Repaint BitmapLabelModel::setBaseBitmap(const RgbImage& value) {
    if (&value == &baseBitmap_) {
        return Repaint::None;
    }
    baseBitmap_ = value;
    cell_ = GlyphStrip::CalcGlyphSize(baseBitmap_, bitmapString_, cell_);
    return Repaint::Plain;
}

Repaint BitmapLabelModel::loadBaseBitmapInPlace(RgbImage picture) {
    baseBitmap_ = std::move(picture);
    return Repaint::Plain;
}

Repaint BitmapLabelModel::setBitmapString(std::u16string_view value) {
    if (value == bitmapString_) {
        return Repaint::None;
    }
    bitmapString_ = value;
    cell_ = GlyphStrip::CalcGlyphSize(baseBitmap_, bitmapString_, cell_);
    return Repaint::Plain;
}

Repaint BitmapLabelModel::setCaption(std::u16string_view value) {
    if (value == caption_) {
        return Repaint::None;
    }
    caption_ = value;
    return Repaint::Plain;
}

RgbImage BitmapLabelModel::composeCaption() const {
    return GlyphStrip::compose(baseBitmap_, bitmapString_, cell_, caption_);
}

PaintPlan BitmapLabelModel::planPaint(LabelSize control, bool alignNone) const {
    PaintPlan plan;
    if (control.width < 5 && control.height < 5) {
        plan.resizeFirst = SmallestControl;
        control = SmallestControl;
    }
    if (bitmapString_.empty()) {
        plan.fillWithColor = true;
        return plan;
    }
    const LabelSize strip{cell_.width * GlyphStrip::countGlyphs(caption_, bitmapString_),
                          cell_.height};
    plan.destination = strip;
    if (autoSize_ && alignNone) {
        plan.resizeAfter = caption_.empty() ? EmptyCaptionSize : strip;
        return plan;
    }
    if (stretchMode_.contains(smVertical)) {
        plan.destination.height = control.height;
    }
    if (stretchMode_.contains(smHorizontal)) {
        plan.destination.width = control.width;
    }
    return plan;
}

RgbImage scaleNearest(const RgbImage& source, LabelSize size) {
    if (source.empty() || size.width <= 0 || size.height <= 0) {
        return RgbImage{};
    }
    RgbImage scaled(size.width, size.height);
    for (std::int32_t y = 0; y < size.height; ++y) {
        const auto sourceY =
            static_cast<std::int32_t>(std::int64_t{y} * source.height / size.height);
        for (std::int32_t x = 0; x < size.width; ++x) {
            const auto sourceX =
                static_cast<std::int32_t>(std::int64_t{x} * source.width / size.width);
            scaled.at(x, y) = source.at(sourceX, sourceY);
        }
    }
    return scaled;
}
