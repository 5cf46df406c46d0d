/*
 * Paints the strip into a fresh image in layers: field, then bevel, then label, each over the
 * last. Every write is clipped to the image first, so a label placed partly or wholly outside is
 * harmless.
 */
#include "core/app/StripPicture.h"

#include <algorithm>

namespace {

void fill(RgbImage& image, std::int32_t left, std::int32_t top, std::int32_t width,
          std::int32_t height, std::uint32_t colour) {
    // Clipping both ends here keeps the loops inside the image; a rectangle wholly outside leaves
    // them empty.
    const std::int32_t right = std::min(image.width, left + width);
    const std::int32_t bottom = std::min(image.height, top + height);
    for (std::int32_t y = std::max(0, top); y < bottom; ++y) {
        for (std::int32_t x = std::max(0, left); x < right; ++x) {
            image.at(x, y) = colour;
        }
    }
}

} // namespace

RgbImage drawStripPicture(const StripPicture& p) {
    if (p.width <= 0 || p.height <= 0) {
        return RgbImage{};
    }
    const std::int32_t s = std::max(1, p.scale);
    RgbImage image(p.width, p.height, p.field);
    // As the panel paints its bevel: top and left in shadow, then bottom and right lit.
    if (p.width >= 2 * s && p.height >= 2 * s) {
        // Later fills win at the corners: top right and bottom left end up lit.
        fill(image, 0, 0, p.width, s, p.bevelShadow);
        fill(image, 0, 0, s, p.height, p.bevelShadow);
        fill(image, 0, p.height - s, p.width, s, p.bevelHighlight);
        fill(image, p.width - s, 0, s, p.height, p.bevelHighlight);
    }
    if (!p.labelVisible || p.caption == nullptr || p.caption->empty()) {
        return image;
    }
    const RgbImage& glyphs = *p.caption;
    for (std::int32_t y = 0; y < glyphs.height * s; ++y) {
        const std::int32_t screenY = p.labelTop + y;
        if (screenY < 0 || screenY >= p.height) {
            continue;
        }
        for (std::int32_t x = 0; x < glyphs.width * s; ++x) {
            const std::int32_t screenX = p.labelLeft + x;
            if (screenX >= 0 && screenX < p.width) {
                // Integer division repeats each glyph pixel: at s = 2, x = 6 and 7 both read
                // column 3. Background pixels are copied as well.
                image.at(screenX, screenY) = glyphs.at(x / s, y / s);
            }
        }
    }
    return image;
}
