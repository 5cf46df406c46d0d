/*
 * Holds what a label drawn from a strip of character pictures has been set to, and answers each
 * change with the kind of repaint it needs. A new bitmap or bitmap string marks the cached caption
 * picture stale, and captionImage() composes it again when asked. A new caption patches that
 * picture in place if its width stays the same. planPaint() turns the control's size, AutoSize and
 * the stretch mode into a target rectangle and any resize, and changes nothing in the model.
 */
#include "core/controls/BitmapLabelModel.h"

#include <utility>

namespace {

constexpr LabelSize SmallestControl{5, 10};
constexpr LabelSize EmptyCaptionSize{5, 20};

// The strip cell of the next unit of `text` from `at` that has one; npos past the last.
std::size_t nextCell(std::u16string_view text, std::size_t& at, std::u16string_view keys) {
    // `at` ends up just past the unit found, so repeated calls walk the text. With keys "0123",
    // the text "1x2" gives 1, then 2 (the x is skipped), then npos.
    while (at < text.size()) {
        if (const std::size_t position = keys.find(text[at++]);
            position != std::u16string_view::npos) {
            return position;
        }
    }
    return std::u16string_view::npos;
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
    // Emptying the stretch mode does not turn AutoSize back on.
    if (!value.empty()) {
        FAutoSize = false;
    }
    FStretchMode = value;
    // The drawn area may shrink: what was beneath the label must show again.
    return Repaint::EraseBackground;
}

Repaint BitmapLabelModel::setBaseBitmap(const RgbImage& value) {
    // Compares identity, not pixels: baseBitmap() hands out this very member, while an equal copy
    // still counts as a change.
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
    // The cell size stays, but the cached caption still shows the old picture's pixels and must be
    // composed again.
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
    // Must run before FCaption is overwritten, as it compares the old text with the new.
    const ColumnSpan changed = changedColumns(FCaption, value);
    FCaptionChange = changed;
    FCaption = value;
    const std::int32_t width = FCell.width * GlyphStrip::countGlyphs(FCaption, FBitmapString);
    // An equal width means an equal number of cells, so only the changed ones need drawing. With
    // cells 8 wide, "12:34" to "12:35" changes columns 32 to 40, which is cell 4 up to but not
    // including 5. The test for a positive cell width also guards the divisions.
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

// Although const, this may write the cache, so calls from several threads need a common lock. The
// reference is to the cache itself, and later changes to the label show through it.
const RgbImage& BitmapLabelModel::captionImage() const {
    if (!FStripValid) {
        FStrip = composeCaption();
        FStripValid = true;
    }
    return FStrip;
}

ColumnSpan BitmapLabelModel::changedColumns(std::u16string_view before,
                                            std::u16string_view after) const {
    std::int32_t first = -1;
    std::int32_t end = 0;
    std::size_t wasAt = 0;
    std::size_t nowAt = 0;
    // Cell by cell; past the shorter caption's end every cell of the longer one differs.
    for (std::int32_t cell = 0;; ++cell) {
        const std::size_t was = nextCell(before, wasAt, FBitmapString);
        const std::size_t now = nextCell(after, nowAt, FBitmapString);
        if (was == std::u16string_view::npos && now == std::u16string_view::npos) {
            break;
        }
        // A text that has run out gives npos, which differs from every real cell. The span also
        // covers equal cells between two changes: with cells 10 wide, "12:34" to "13:35" differs
        // in cells 1 and 4 and gives columns 10 to 50.
        if (was != now) {
            first = first < 0 ? cell : first;
            end = cell + 1;
        }
    }
    if (first < 0) {
        return ColumnSpan{};
    }
    return ColumnSpan{first * FCell.width, end * FCell.width};
}

PaintPlan BitmapLabelModel::planPaint(LabelSize control, bool alignNone) const {
    PaintPlan plan;
    // Both sides must be below 5; a 3 x 20 control is not resized.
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
    // An empty caption would give a width of 0, so it takes a fixed size instead.
    if (FAutoSize && alignNone) {
        plan.resizeAfter = FCaption.empty() ? EmptyCaptionSize : strip;
        return plan;
    }
    // Each flag replaces its own side only: a 40 x 12 strip in a 100 x 30 control becomes 40 x 30
    // with smVertical alone.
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
        // Rounding down keeps the index below the source's height: 4 rows scaled to 6 read rows 0,
        // 0, 1, 2, 2, 3. The product is taken in 64 bits so that it cannot overflow.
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
