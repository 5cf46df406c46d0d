#pragma once

#include "core/controls/GlyphStrip.h"
#include "core/controls/RgbImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A set of the stretch flags of a bitmap label; empty, either flag or both.
struct TStretchMode {
    std::uint8_t bits = 0;

    constexpr bool empty() const { return bits == 0; }
    // True when every flag of `flags` is in the set.
    constexpr bool contains(TStretchMode flags) const { return (bits & flags.bits) == flags.bits; }
    friend constexpr TStretchMode operator|(TStretchMode a, TStretchMode b) {
        return TStretchMode{static_cast<std::uint8_t>(a.bits | b.bits)};
    }
    bool operator==(const TStretchMode&) const = default;
};

inline constexpr TStretchMode smHorizontal{1u << 0};
inline constexpr TStretchMode smVertical{1u << 1};

// What a property change asks of the control.
enum class Repaint {
    None,            // nothing changed
    Plain,           // repaint over what is there (the label is opaque)
    EraseBackground, // erase the parent's background beneath the label, then repaint
};

// Columns [left, right) of a drawing, from its left edge.
struct ColumnSpan {
    std::int32_t left = 0;
    std::int32_t right = 0;

    bool empty() const { return right <= left; }
    bool operator==(const ColumnSpan&) const = default;
};

struct LabelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const LabelSize&) const = default;
};

// What one paint does, in order.
struct PaintPlan {
    // Resize the control to this first (a control smaller than 5 x 5 becomes 5 x 10).
    std::optional<LabelSize> resizeFirst;
    // Fill the client rectangle with the control's colour and draw nothing else.
    bool fillWithColor = false;
    // AutoSize: the size the control takes after this paint; this paint is still clipped to the
    // control's rectangle as it was.
    std::optional<LabelSize> resizeAfter;
    // The rectangle from (0, 0) that the caption strip is scaled into.
    LabelSize destination;

    // The size the control has once the paint is done, when the paint changes it. Planning a
    // paint of a control of that size gives the same size again, so a paint that applies
    // only this never asks for an endless row of paints.
    std::optional<LabelSize> finalSize() const { return resizeAfter ? resizeAfter : resizeFirst; }
};

// Everything the bitmap label decides without a window: its properties, the paint plan and
// the drawn caption. The widget applies the returned repaints and plans and paints the images.
class BitmapLabelModel {
public:
    bool autoSize() const { return FAutoSize; }
    TStretchMode stretchMode() const { return FStretchMode; }
    const RgbImage& baseBitmap() const { return FBaseBitmap; }
    std::u16string_view bitmapString() const { return FBitmapString; }
    std::u16string_view caption() const { return FCaption; }
    // 0 x 0 until first worked out from a base bitmap and a bitmap string.
    GlyphStrip::CellSize cellSize() const { return FCell; }

    // Turning AutoSize on empties the stretch mode.
    Repaint setAutoSize(bool value);
    // A non-empty stretch mode turns AutoSize off.
    Repaint setStretchMode(TStretchMode value);
    // Copies the image (an empty image empties the strip) and works out the cell size anew.
    Repaint setBaseBitmap(const RgbImage& value);
    // Replaces the strip's picture but keeps the cell size worked out before, so a replacement
    // strip is cut like the one it replaces.
    Repaint loadBaseBitmapInPlace(RgbImage picture);
    Repaint setBitmapString(std::u16string_view value);
    // Only stores the caption; the size follows at the next paint. What it changed in the
    // drawing is then lastCaptionChange().
    Repaint setCaption(std::u16string_view value);
    ColumnSpan lastCaptionChange() const { return FCaptionChange; }

    // The caption cut from the strip, unknown characters left out.
    RgbImage composeCaption() const;
    // The same, kept between calls: a caption change draws again only the cells that changed.
    const RgbImage& captionImage() const;
    // The columns of the caption drawn at its natural size that differ between `before` and
    // `after`: from the first cell that differs to the last one, or to the end of the longer
    // caption when the number of cells differs. Empty when both draw alike.
    ColumnSpan changedColumns(std::u16string_view before, std::u16string_view after) const;
    // The plan for a paint of a control of `control` size; `alignNone` when Align is none.
    PaintPlan planPaint(LabelSize control, bool alignNone) const;

private:
    bool FAutoSize = true;
    TStretchMode FStretchMode;
    RgbImage FBaseBitmap;
    std::u16string FBitmapString;
    std::u16string FCaption;
    GlyphStrip::CellSize FCell;
    // captionImage()'s composition; FStripValid false when it must be made whole again.
    mutable RgbImage FStrip;
    mutable bool FStripValid = false;
    ColumnSpan FCaptionChange;
};

// `source` scaled to `size` by nearest-neighbour sampling: pixels repeated or dropped, never
// blended. Empty when either side is empty.
RgbImage scaleNearest(const RgbImage& source, LabelSize size);
