#include "core/controls/BitmapLabelModel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr LabelSize SmallestControl{5, 10};
constexpr LabelSize EmptyCaptionSize{5, 20};

// The strip cell of each unit of `caption` that has one, in order.
std::vector<std::size_t> glyphCells(std::u16string_view caption, std::u16string_view keys) {
    std::vector<std::size_t> cells;
    cells.reserve(caption.size());
    for (char16_t unit : caption) {
        if (const std::size_t position = keys.find(unit); position != std::u16string_view::npos) {
            cells.push_back(position);
        }
    }
    return cells;
}

} // namespace

Repaint BitmapLabelModel::setAutoSize(bool value) {
    if (value == FAutoSize) {
        return Repaint::None;
    }
    if (value) {
        FStretchMode = {};
    }
    FAutoSize = value;
    return Repaint::Plain;
}

Repaint BitmapLabelModel::setStretchMode(TStretchMode value) {
    if (value == FStretchMode) {
        return Repaint::None;
    }
    if (!value.empty()) {
        FAutoSize = false;
    }
    FStretchMode = value;
    // The drawn area may shrink: what was beneath the label must show again.
    return Repaint::EraseBackground;
}

Repaint BitmapLabelModel::setBaseBitmap(const RgbImage& value) {
    if (&value == &FBaseBitmap) {
        return Repaint::None;
    }
    FBaseBitmap = value;
    FCell = GlyphStrip::CalcGlyphSize(FBaseBitmap, FBitmapString, FCell);
    FStripValid = false;
    return Repaint::Plain;
}

Repaint BitmapLabelModel::loadBaseBitmapInPlace(RgbImage picture) {
    FBaseBitmap = std::move(picture);
    FStripValid = false;
    return Repaint::Plain;
}

Repaint BitmapLabelModel::setBitmapString(std::u16string_view value) {
    if (value == FBitmapString) {
        return Repaint::None;
    }
    FBitmapString = value;
    FCell = GlyphStrip::CalcGlyphSize(FBaseBitmap, FBitmapString, FCell);
    FStripValid = false;
    return Repaint::Plain;
}

Repaint BitmapLabelModel::setCaption(std::u16string_view value) {
    if (value == FCaption) {
        return Repaint::None;
    }
    const ColumnSpan changed = changedColumns(FCaption, value);
    FCaptionChange = changed;
    FCaption = value;
    const std::int32_t width = FCell.width * GlyphStrip::countGlyphs(FCaption, FBitmapString);
    if (FStripValid && width == FStrip.width && FCell.width > 0) {
        GlyphStrip::recompose(FBaseBitmap, FBitmapString, FCell, FCaption,
                              changed.left / FCell.width, changed.right / FCell.width, FStrip);
    } else {
        FStripValid = false;
    }
    return Repaint::Plain;
}

RgbImage BitmapLabelModel::composeCaption() const {
    return GlyphStrip::compose(FBaseBitmap, FBitmapString, FCell, FCaption);
}

const RgbImage& BitmapLabelModel::captionImage() const {
    if (!FStripValid) {
        FStrip = composeCaption();
        FStripValid = true;
    }
    return FStrip;
}

ColumnSpan BitmapLabelModel::changedColumns(std::u16string_view before,
                                            std::u16string_view after) const {
    const std::vector<std::size_t> was = glyphCells(before, FBitmapString);
    const std::vector<std::size_t> now = glyphCells(after, FBitmapString);
    const auto [wasFirst, nowFirst] = std::mismatch(was.begin(), was.end(), now.begin(), now.end());
    if (wasFirst == was.end() && nowFirst == now.end()) {
        return ColumnSpan{};
    }
    const auto first = static_cast<std::int32_t>(wasFirst - was.begin());
    auto end = static_cast<std::int32_t>(std::max(was.size(), now.size()));
    if (was.size() == now.size()) {
        // The last cell that differs, found from the end.
        const auto wasLast =
            std::mismatch(was.rbegin(), was.rend(), now.rbegin(), now.rend()).first;
        end -= static_cast<std::int32_t>(wasLast - was.rbegin());
    }
    return ColumnSpan{first * FCell.width, end * FCell.width};
}

PaintPlan BitmapLabelModel::planPaint(LabelSize control, bool alignNone) const {
    PaintPlan plan;
    if (control.width < 5 && control.height < 5) {
        plan.resizeFirst = SmallestControl;
        control = SmallestControl;
    }
    if (FBitmapString.empty()) {
        plan.fillWithColor = true;
        return plan;
    }
    const LabelSize strip{FCell.width * GlyphStrip::countGlyphs(FCaption, FBitmapString),
                          FCell.height};
    plan.destination = strip;
    if (FAutoSize && alignNone) {
        plan.resizeAfter = FCaption.empty() ? EmptyCaptionSize : strip;
        return plan;
    }
    if (FStretchMode.contains(smVertical)) {
        plan.destination.height = control.height;
    }
    if (FStretchMode.contains(smHorizontal)) {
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
