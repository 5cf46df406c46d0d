// Any strip picture, bitmap string, caption and control size through the bitmap label's
// model: the drawn caption always has one cell per known character and every plan and
// scaled image stays inside its bounds.
#include "core/controls/BitmapLabelModel.h"
#include "core/controls/GlyphStrip.h"

#include "FuzzInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A failed check ends the process, which the fuzzer reports as a crash together with the input
// that caused it.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "strip composition: %s\n", what);
        std::abort();
    }
}

// Sizes run from 0 to 199 by 0 to 23, so pictures without any pixels occur too. Each pixel takes
// one byte and repeats it in three channels: 0x40 becomes 0x404040. Once the input runs out, the
// remaining pixels are 0.
RgbImage picture(FuzzInput& in) {
    const std::int32_t width = in.byte() % 200;
    const std::int32_t height = in.byte() % 24;
    RgbImage image(width, height);
    for (std::uint32_t& pixel : image.pixels)
        pixel = in.remaining() > 0 ? in.byte() * 0x010101u : 0u;
    return image;
}

void checkStrip(const RgbImage& strip, GlyphStrip::CellSize cell, std::int32_t glyphs) {
    check(strip.width == cell.width * glyphs, "strip width is not one cell per glyph");
    // An empty strip may have any height.
    check(strip.height == cell.height || strip.empty(), "strip height is not the cell height");
    check(strip.pixels.size() ==
              static_cast<std::size_t>(strip.width) * static_cast<std::size_t>(strip.height),
          "pixel count does not match the size");
}

void checkScaled(const RgbImage& source, LabelSize size) {
    const RgbImage scaled = scaleNearest(source, size);
    // Without source pixels or a positive target size the result must be empty; otherwise it must
    // have exactly the requested size.
    if (source.empty() || size.width <= 0 || size.height <= 0) {
        check(scaled.empty(), "scaling an empty side gives an image");
        return;
    }
    check(scaled.width == size.width && scaled.height == size.height, "scaled to another size");
}

} // namespace

// Choices are taken off the front of the input in a fixed order, so adding, removing or moving a
// read changes what existing corpus files test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool builtinStrip = in.byte() % 2 == 0;
    const RgbImage base = builtinStrip ? GlyphStrip::builtin() : picture(in);
    const std::u16string bitmapString =
        in.byte() % 2 == 0 ? std::u16string(GlyphStrip::BuiltinBitmapString) : in.text(40);
    const std::u16string caption = in.text(64);

    // First the static strip functions are checked on their own; the model below then has to meet
    // the same size rules.
    const GlyphStrip::CellSize cell = GlyphStrip::CalcGlyphSize(base, bitmapString, {6, 9});
    checkStrip(GlyphStrip::compose(base, bitmapString, cell, caption), cell,
               GlyphStrip::countGlyphs(caption, bitmapString));

    BitmapLabelModel model;
    model.setBaseBitmap(base);
    model.setBitmapString(bitmapString);
    // Half of the inputs replace the picture after the bitmap string is set. The later checks
    // therefore ask the model for its cell size and string instead of using the local values.
    if (in.byte() % 2 == 0)
        model.loadBaseBitmapInPlace(picture(in));
    model.setAutoSize(in.byte() % 2 == 0);
    model.setStretchMode(TStretchMode{static_cast<std::uint8_t>(in.byte() % 4)});
    model.setCaption(caption);
    // Kept for later: it is compared with the second caption's drawing and serves as the source
    // for scaling.
    const RgbImage drawn = model.composeCaption();
    checkStrip(drawn, model.cellSize(), GlyphStrip::countGlyphs(caption, model.bitmapString()));

    // A second caption redrawn into the kept composition draws what a fresh one draws, and
    // the changed columns lie within the longer of the two strips.
    static_cast<void>(model.captionImage());
    const std::u16string next = in.text(64);
    model.setCaption(next);
    check(model.captionImage() == model.composeCaption(), "kept composition differs");
    const ColumnSpan changed = model.lastCaptionChange();
    // Only characters in the bitmap string count. With cells 6 wide and captions of 5 and 8 such
    // characters, the limit is 6 * 8 = 48.
    const std::int32_t longer =
        model.cellSize().width * std::max(GlyphStrip::countGlyphs(caption, model.bitmapString()),
                                          GlyphStrip::countGlyphs(next, model.bitmapString()));
    check(changed.empty() || (changed.left >= 0 && changed.right <= longer),
          "changed columns outside the strips");
    // Different captions may still draw the same, for instance when they differ only in characters
    // the bitmap string lacks, so an empty span is wrong only if the image really changed.
    check(!changed.empty() || next == caption || model.cellSize().width <= 0 ||
              model.captionImage() == drawn,
          "no change named where the drawing changed");

    // Braces evaluate from left to right, so the width's two bytes are read before the height's
    // one. Widths reach 599 and heights 99, and either can be 0.
    const LabelSize control{in.unit() % 600, in.byte() % 100};
    const PaintPlan plan = model.planPaint(control, in.byte() % 2 == 0);
    check(plan.destination.width >= 0 && plan.destination.height >= 0, "negative destination");
    checkScaled(drawn, plan.destination);
    return 0;
}
