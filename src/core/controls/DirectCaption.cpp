/*
 * Tries to put a caption's changed cells straight on the screen, and reports false when the
 * toolkit has to paint them instead. write() sets the model's caption first, because send() cuts
 * the cells from the model's composed picture, and sets the old caption again if the cells cannot
 * go out.
 */
#include "core/controls/DirectCaption.h"

#include <optional>

void DirectCaption::toolkitPainted(bool whole) {
    FToolkitPaintedSince = true;
    // A partial paint leaves both flags alone, since cells outside it may still differ from the
    // toolkit's copy.
    if (whole) {
        FScreenAhead = false;
        FRepaintDue = false;
    }
}

bool DirectCaption::write(std::u16string_view caption) {
    FPreviousCaption.assign(FModel.caption());
    if (FModel.setCaption(caption) == Repaint::None) {
        return true;
    }
    const ColumnSpan columns = FModel.lastCaptionChange();
    if (drawsAtNaturalSize() && (columns.empty() || writeColumns(columns))) {
        return true;
    }
    FModel.setCaption(FPreviousCaption);
    return false;
}

bool DirectCaption::drawsAtNaturalSize() const {
    const PaintPlan plan = FModel.planPaint(FPlacement.size, FPlacement.alignNone);
    return !plan.fillWithColor && !FPlacement.eraseDue &&
           plan.destination.width == FModel.captionImage().width;
}

bool DirectCaption::writeColumns(ColumnSpan columns) {
    if (columns.empty()) {
        return true;
    }
    if (!FWriter || FRepaintDue || !FPlacement.shown) {
        return false;
    }
    // If nothing went out since the last whole paint, a refusal leaves FRepaintDue false and a
    // later write may try again.
    if (!send(columns)) {
        // Cells sent before may be lost with this one's reason (the window changed, the
        // connection broke): the toolkit paints all of them again.
        FRepaintDue = FScreenAhead;
        return false;
    }
    FScreenAhead = true;
    // Further pictures need not wait for the toolkit until it paints again.
    FToolkitPaintedSince = false;
    return true;
}

// Only what a paint would draw as it stands: no resize pending, nothing clipped.
bool DirectCaption::send(ColumnSpan columns) {
    const RgbImage& strip = FModel.captionImage();
    const PixelRect whole{0, 0, strip.width, strip.height};
    const PixelRect part{columns.left, 0, columns.right, strip.height};
    const std::optional<LabelSize> size =
        FModel.planPaint(FPlacement.size, FPlacement.alignNone).finalSize();
    if ((size && *size != FPlacement.size) || !whole.contains(part) ||
        !FPlacement.unclipped.contains(part)) {
        return false;
    }
    return FWriter(FPlacement.left + part.left, FPlacement.top + part.top, strip, part,
                   FToolkitPaintedSince);
}
