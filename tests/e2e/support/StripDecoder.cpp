/*
 * Finds the strip in a screenshot by its two colours and reads its text by comparing cells with
 * reference glyphs. The search goes from the first ink pixel to the field around it, then to the
 * bounds of the ink inside, and tries grid positions until readAligned accepts one. A single
 * unmatched cell rejects the whole position, so a caption is never returned in part. Glyphs and
 * screen must have the same scale, as cells are compared pixel by pixel.
 */
#include "StripDecoder.h"

#include <algorithm>

namespace {

// The top byte is ignored, so pixels with and without alpha compare alike.
bool isInk(std::uint32_t pixel) {
    return (pixel & 0xFFFFFF) == StripDecoder::Ink;
}

bool isStrip(std::uint32_t pixel) {
    return isInk(pixel) || (pixel & 0xFFFFFF) == StripDecoder::Paper;
}

// Scans row by row from the top, and find follows this one pixel only, so ink-coloured pixels
// above the strip would be taken as its start.
std::optional<ScreenRect> firstInk(const RgbImage& screen) {
    for (std::int32_t y = 0; y < screen.height; ++y) {
        for (std::int32_t x = 0; x < screen.width; ++x) {
            if (isInk(screen.at(x, y))) {
                return ScreenRect{x, y, 1, 1};
            }
        }
    }
    return std::nullopt;
}

// The black and cyan area around (x, y): as far as the row and the column through it reach.
ScreenRect fieldAround(const RgbImage& s, std::int32_t x, std::int32_t y) {
    // Each walk stays on row y or column x, which gives the exact area only for a solid rectangle.
    // The bounds are tested before at, so a strip touching the screen's edge is not read past.
    std::int32_t left = x, right = x, top = y, bottom = y;
    while (left > 0 && isStrip(s.at(left - 1, y))) {
        --left;
    }
    while (right + 1 < s.width && isStrip(s.at(right + 1, y))) {
        ++right;
    }
    while (top > 0 && isStrip(s.at(x, top - 1))) {
        --top;
    }
    while (bottom + 1 < s.height && isStrip(s.at(x, bottom + 1))) {
        ++bottom;
    }
    // right and bottom are inclusive here, hence the + 1: left 10 and right 12 make a width of 3.
    return {left, top, right - left + 1, bottom - top + 1};
}

ScreenRect inkBounds(const RgbImage& s, const ScreenRect& field) {
    // The edges start inverted so that the first ink pixel sets all four. Without ink the size
    // would come out negative, but find passes a field grown from an ink pixel.
    std::int32_t left = field.right(), right = field.x - 1;
    std::int32_t top = field.bottom(), bottom = field.y - 1;
    for (std::int32_t y = field.y; y < field.bottom(); ++y) {
        for (std::int32_t x = field.x; x < field.right(); ++x) {
            if (isInk(s.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

StripDecoder StripDecoder::builtinFont(std::int32_t scale) {
    return StripDecoder(ReferenceGlyphs::strip(scale), ReferenceGlyphs::Keys,
                        ReferenceGlyphs::CellWidth * scale, ReferenceGlyphs::CellHeight * scale);
}

StripDecoder::StripDecoder(RgbImage glyphs, std::u16string_view bitmapString,
                           std::int32_t cellWidth, std::int32_t cellHeight)
    : glyphs_(std::move(glyphs)), bitmapString_(bitmapString), cellWidth_(cellWidth),
      cellHeight_(cellHeight) {}

// The first glyph whose cell has ink exactly where the image has it.
std::optional<char16_t> StripDecoder::glyphAt(const RgbImage& image, std::int32_t x,
                                              std::int32_t y) const {
    for (std::size_t g = 0; g < bitmapString_.size(); ++g) {
        const auto gx = static_cast<std::int32_t>(g) * cellWidth_;
        // Stops at the first cell the glyph image does not hold in full, so surplus characters in
        // bitmapString_ are never matched.
        if (gx + cellWidth_ > glyphs_.width) {
            break;
        }
        bool same = true;
        for (std::int32_t row = 0; same && row < cellHeight_; ++row) {
            for (std::int32_t col = 0; same && col < cellWidth_; ++col) {
                // Only ink or no ink counts, so an empty cell matches only a glyph without ink.
                same = isInk(glyphs_.at(gx + col, row)) == isInk(image.at(x + col, y + row));
            }
        }
        if (same) {
            return bitmapString_[g];
        }
    }
    return std::nullopt;
}

std::optional<StripReading> StripDecoder::find(const RgbImage& screen) const {
    const auto start = firstInk(screen);
    if (!start) {
        return std::nullopt;
    }
    const ScreenRect field = fieldAround(screen, start->x, start->y);
    const ScreenRect ink = inkBounds(screen, field);
    // The cell grid is where every cell over the ink reads as a glyph.
    for (std::int32_t y = ink.y; y >= ink.bottom() - cellHeight_; --y) {
        // A glyph may have blank columns at its left, so the grid can begin up to a cell less one
        // pixel before the ink: with a width of 8 and ink.x 20, x runs from 20 down to 13. In the
        // same way y moves up only while the cell still covers the lowest ink row; ink taller than
        // a cell gives no try at all.
        for (std::int32_t x = ink.x; x > ink.x - cellWidth_; --x) {
            if (auto reading = readAligned(screen, field, ink, x, y)) {
                return reading;
            }
        }
    }
    return std::nullopt;
}

std::optional<StripReading> StripDecoder::readAligned(const RgbImage& screen,
                                                      const ScreenRect& field,
                                                      const ScreenRect& ink, std::int32_t x,
                                                      std::int32_t y) const {
    // Rounds up so that a partly covered last cell counts: ink.right() 45, x 20 and width 8 give
    // (25 + 7) / 8 = 4 cells. Blank cells after the last ink are not counted, so the caption ends
    // with its last visible glyph.
    const std::int32_t cells = (ink.right() - x + cellWidth_ - 1) / cellWidth_;
    const ScreenRect text{x, y, cells * cellWidth_, cellHeight_};
    // Comes before any pixel is read: the field lies within the screen, so text inside it keeps
    // glyphAt within the image even when x or y was tried below 0.
    if (ink.bottom() > text.bottom() || !field.contains(text)) {
        return std::nullopt;
    }
    StripReading reading{field, text, {}};
    for (std::int32_t cell = 0; cell < cells; ++cell) {
        const auto glyph = glyphAt(screen, x + cell * cellWidth_, y);
        if (!glyph) {
            return std::nullopt;
        }
        reading.caption.push_back(*glyph);
    }
    return reading;
}
