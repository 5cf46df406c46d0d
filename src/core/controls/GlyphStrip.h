#pragma once

#include "core/controls/RgbImage.h"

#include <cstdint>
#include <string_view>

// The clock's built-in bitmap font: 25 cyan-on-black glyphs of 6 x 9 pixels.
namespace GlyphStrip {
inline constexpr std::u16string_view BuiltinBitmapString = u"1234567890/: ()SMTWtFs%BA";
inline constexpr std::uint32_t Cyan = 0x00FFFF;
inline constexpr std::uint32_t Black = 0x000000;

struct CellSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const CellSize&) const = default;
};

// The 150 x 9 built-in strip.
const RgbImage& builtin();

// Cell size of a strip cut for `bitmapString`; `previous` when the string is empty.
CellSize CalcGlyphSize(const RgbImage& base, std::u16string_view bitmapString, CellSize previous);

// How many units of `caption` have a glyph (a cell) in `bitmapString`.
std::int32_t countGlyphs(std::u16string_view caption, std::u16string_view bitmapString);

// The caption drawn cell by cell: unknown units skipped, first occurrence used.
RgbImage compose(const RgbImage& base, std::u16string_view bitmapString, CellSize cell,
                 std::u16string_view caption);

// Draws again the cells [firstCell, endCell) of `caption` (counted in cells: unknown units
// have none) into `strip`, a composition of a caption with as many cells; the other cells are
// left as they are.
void recompose(const RgbImage& base, std::u16string_view bitmapString, CellSize cell,
               std::u16string_view caption, std::int32_t firstCell, std::int32_t endCell,
               RgbImage& strip);
} // namespace GlyphStrip
