#pragma once

#include "ScreenRect.h"
#include "core/controls/RgbImage.h"
#include "support/ReferenceGlyphs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the screen shows of the clock strip.
struct StripReading {
    ScreenRect field;       // the black area around the text (the strip inside its bevel)
    ScreenRect text;        // the cells read, blank cells at both ends left out
    std::u16string caption; // the glyphs of those cells
};

// Reads cyan-on-black bitmap text back from pixels with a glyph strip, matched pixel for
// pixel.
class StripDecoder {
public:
    StripDecoder(RgbImage glyphs, std::u16string_view bitmapString, std::int32_t cellWidth,
                 std::int32_t cellHeight);

    // The clock's built-in font as the tests' reference table draws it (never the program's
    // own strip), each pixel repeated `scale` times as a scaled screen shows it (cells of
    // 12 x 18 at 2x).
    static StripDecoder builtinFont(std::int32_t scale = 1);

    // The first strip on `screen`, scanning from the top: the black field around the first
    // cyan pixel and the text in it. Nothing when no cyan pixel is found or the cells there
    // match no glyph.
    std::optional<StripReading> find(const RgbImage& screen) const;

    static constexpr std::uint32_t Ink = ReferenceGlyphs::Ink;
    static constexpr std::uint32_t Paper = ReferenceGlyphs::Paper;

private:
    std::optional<char16_t> glyphAt(const RgbImage& image, std::int32_t x, std::int32_t y) const;
    std::optional<StripReading> readAligned(const RgbImage& screen, const ScreenRect& field,
                                            const ScreenRect& ink, std::int32_t x,
                                            std::int32_t y) const;

    RgbImage glyphs_;
    std::u16string bitmapString_;
    std::int32_t cellWidth_;
    std::int32_t cellHeight_;
};
