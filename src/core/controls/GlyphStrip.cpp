/*
 * Decodes a table of character pictures into an RGB strip and draws captions by copying cells out
 * of such a strip. A strip is one row of equally wide cells, and a character's index in the bitmap
 * string is the index of its cell, so strip and string must keep the same order. CalcGlyphSize
 * derives the cell size from the two, and compose and recompose cut and place cells with that
 * size. Characters missing from the bitmap string take no cell in countGlyphs, compose and
 * recompose alike, which keeps their cell positions in step.
 */
#include "core/controls/GlyphStrip.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace GlyphStrip {

namespace {

constexpr std::int32_t CellWidth = 6;
constexpr std::int32_t CellHeight = 9;
constexpr std::int32_t GlyphsPerBlock = 5;

// The glyphs in cell order, five per block; each block row holds five 6-pixel cells separated
// by two blanks. 'X' is cyan, '.' black, top row first.
using Block = std::array<std::string_view, CellHeight>;
// The order must match BuiltinBitmapString, because a glyph is found by its position alone: '(' is
// index 13 in the string and therefore cell 3 of block 2 here.
constexpr std::array<Block, 5> Blocks = {{
    // '1'     '2'     '3'     '4'     '5'
    {"......  ..XXX.  ..XXX.  ......  ..XXX.", //
     ".....X  .....X  .....X  .X...X  .X....", //
     ".....X  .....X  .....X  .X...X  .X....", //
     ".....X  .....X  .....X  .X...X  .X....", //
     "......  ..XXX.  ..XXX.  ..XXX.  ..XXX.", //
     ".....X  .X....  .....X  .....X  .....X", //
     ".....X  .X....  .....X  .....X  .....X", //
     ".....X  .X....  .....X  .....X  .....X", //
     "......  ..XXX.  ..XXX.  ......  ..XXX."},
    // '6'     '7'     '8'     '9'     '0'
    {"..XXX.  ..XXX.  ..XXX.  ..XXX.  ..XXX.", //
     ".X....  .....X  .X...X  .X...X  .X...X", //
     ".X....  .....X  .X...X  .X...X  .X...X", //
     ".X....  .....X  .X...X  .X...X  .X...X", //
     "..XXX.  ......  ..XXX.  ..XXX.  ......", //
     ".X...X  .....X  .X...X  .....X  .X...X", //
     ".X...X  .....X  .X...X  .....X  .X...X", //
     ".X...X  .....X  .X...X  .....X  .X...X", //
     "..XXX.  ......  ..XXX.  ..XXX.  ..XXX."},
    // '/'     ':'     ' '     '('     ')'
    {"......  ......  ......  ....X.  ..X...", //
     "......  ......  ......  ...X..  ...X..", //
     ".....X  ..XX..  ......  ..X...  ....X.", //
     "....X.  ......  ......  ..X...  ....X.", //
     "...X..  ......  ......  ..X...  ....X.", //
     "..X...  ......  ......  ..X...  ....X.", //
     ".X....  ..XX..  ......  ..X...  ....X.", //
     "......  ......  ......  ...X..  ...X..", //
     "......  ......  ......  ....X.  ..X..."},
    // 'S'     'M'     'T'     'W'     't'
    {".XXXXX  .XXXXX  ...X..  ...X..  ...X..", //
     ".X...X  .X...X  ...X..  ...X..  ...X..", //
     ".X...X  .X...X  .X.X.X  .XXX.X  .XXXXX", //
     ".X...X  .XXXXX  .X.X.X  ...XX.  ...X..", //
     ".XXXXX  .X...X  ...X..  ..XX..  ..XXX.", //
     ".X...X  .X...X  ...X..  ..XXX.  .X.X.X", //
     ".X...X  .XXXXX  ..X.X.  .X.X.X  .X.X.X", //
     ".X...X  .X...X  ..X.X.  ...X..  .X.X.X", //
     ".XXXXX  .X...X  .X...X  ...X..  ...X.."},
    // 'F'     's'     '%'     'B'     'A'
    {"...X..  .X.X..  ......  ..XXX.  ..XX..", //
     "..X.X.  ...X..  ..X...  ..XXX.  XXXXX.", //
     ".X...X  ...X..  .X.X.X  .XXXXX  ..XXXX", //
     "..XXX.  .XXXXX  ..X.X.  .XXXXX  XXXXXX", //
     "...X..  ...X..  ...X..  .XXXXX  ..XX.X", //
     "..XXX.  ...X..  ..X.X.  .XXXXX  .....X", //
     ".X.X.X  ...X..  .X.X.X  .XXXXX  .XXXX.", //
     "..XXX.  ...X..  ....X.  .XXXXX  X.....", //
     ".XXXXX  .XXXXX  ......  .XXXXX  .XXXXX"},
}};

// The fifth cell has no blanks after it, so a row is 4 * 8 + 6 = 38 characters long and its last
// cell covers columns 32 to 37.
constexpr std::size_t CellStride = CellWidth + 2; // a cell and the two blanks after it

RgbImage buildBuiltin() {
    const auto glyphCount = static_cast<std::int32_t>(Blocks.size()) * GlyphsPerBlock;
    // The image starts out black, 6 * 25 = 150 pixels wide, so the loops below need to write
    // nothing but the cyan dots.
    RgbImage image(CellWidth * glyphCount, CellHeight, Black);
    for (std::size_t block = 0; block < Blocks.size(); ++block) {
        for (std::int32_t y = 0; y < CellHeight; ++y) {
            const std::string_view row = Blocks[block][static_cast<std::size_t>(y)];
            for (std::int32_t glyph = 0; glyph < GlyphsPerBlock; ++glyph) {
                // The blanks between the pictures are not carried over: cells stand side by side
                // in the image. For '(' this is (2 * 5 + 3) * 6 = 78, while its dots are read from
                // column 3 * 8 = 24 onward.
                const std::int32_t cellLeft =
                    (static_cast<std::int32_t>(block) * GlyphsPerBlock + glyph) * CellWidth;
                for (std::int32_t x = 0; x < CellWidth; ++x) {
                    const char dot = row[static_cast<std::size_t>(glyph) * CellStride +
                                         static_cast<std::size_t>(x)];
                    if (dot == 'X') {
                        image.at(cellLeft + x, y) = Cyan;
                    }
                }
            }
        }
    }
    return image;
}

// Copies the cell at `sourceLeft` of `base` to `destLeft` of `strip`. Parts of the cell outside
// `base` stay black, so a strip smaller than its cells is drawn as far as it reaches.
void copyCell(const RgbImage& base, std::int32_t sourceLeft, std::int32_t cellWidth,
              RgbImage& strip, std::int32_t destLeft) {
    const std::int32_t rows = std::min(strip.height, base.height);
    // A base 40 pixels wide with 6-pixel cells gives 4 columns for the cell at 36 and, through the
    // lower bound, none for the cell at 42. The destination columns are not limited here, so the
    // caller must leave room for a whole cell at `destLeft`.
    const std::int32_t columns = std::clamp(base.width - sourceLeft, 0, cellWidth);
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < columns; ++x) {
            strip.at(destLeft + x, y) = base.at(sourceLeft + x, y);
        }
    }
}

} // namespace

const RgbImage& builtin() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const RgbImage strip = buildBuiltin();
    return strip;
}

CellSize CalcGlyphSize(const RgbImage& base, std::u16string_view bitmapString, CellSize previous) {
    // Without characters there is no cell count to divide by.
    if (bitmapString.empty()) {
        return previous;
    }
    const auto characters = static_cast<std::int32_t>(bitmapString.size());
    // The division drops a remainder: 150 / 25 is 6, and a strip 152 wide also gives 6, its last
    // two columns belonging to no cell. A strip with fewer columns than characters gives width 0,
    // for which compose returns an empty picture.
    return CellSize{std::max(base.width, 0) / characters, std::max(base.height, 0)};
}

std::int32_t countGlyphs(std::u16string_view caption, std::u16string_view bitmapString) {
    std::int32_t found = 0;
    // Repeated characters count each time, as each is drawn in a cell of its own.
    for (char16_t unit : caption) {
        if (bitmapString.find(unit) != std::u16string_view::npos) {
            ++found;
        }
    }
    return found;
}

RgbImage compose(const RgbImage& base, std::u16string_view bitmapString, CellSize cell,
                 std::u16string_view caption) {
    const std::int32_t cellWidth = std::max(cell.width, 0);
    const std::int32_t cellHeight = std::max(cell.height, 0);
    // The width is exactly what the loop below fills. With the built-in font "1x0" has two known
    // units and gives 12 pixels: '1' goes from column 0 to 0, 'x' is passed over, and '0' goes
    // from column 54 to 6.
    RgbImage strip(cellWidth * countGlyphs(caption, bitmapString), cellHeight, Black);
    if (strip.empty()) {
        return strip;
    }
    std::int32_t destLeft = 0;
    for (char16_t unit : caption) {
        const std::size_t position = bitmapString.find(unit);
        if (position == std::u16string_view::npos) {
            continue;
        }
        copyCell(base, cellWidth * static_cast<std::int32_t>(position), cellWidth, strip, destLeft);
        // Advanced for drawn units alone, so an unknown one leaves no gap.
        destLeft += cellWidth;
    }
    return strip;
}

// Walks the whole caption, since a cell's place depends on how many known units come before it.
// For "12:34" and the range [3, 5) with 6-pixel cells it redraws '3' at column 18 and '4' at
// column 24.
void recompose(const RgbImage& base, std::u16string_view bitmapString, CellSize cell,
               std::u16string_view caption, std::int32_t firstCell, std::int32_t endCell,
               RgbImage& strip) {
    const std::int32_t cellWidth = std::max(cell.width, 0);
    std::int32_t index = 0;
    for (char16_t unit : caption) {
        const std::size_t position = bitmapString.find(unit);
        if (position == std::u16string_view::npos) {
            continue;
        }
        const std::int32_t destLeft = cellWidth * index;
        // The width test skips a cell that would not fit whole, because both the blackening and
        // copyCell write up to `cellWidth` columns without checking the strip's right edge.
        if (index >= firstCell && index < endCell && destLeft + cellWidth <= strip.width) {
            // Black first, as a fresh composition is: a glyph cut short by the picture's
            // edge leaves the rest of its cell black.
            for (std::int32_t y = 0; y < strip.height; ++y) {
                for (std::int32_t x = 0; x < cellWidth; ++x) {
                    strip.at(destLeft + x, y) = Black;
                }
            }
            copyCell(base, cellWidth * static_cast<std::int32_t>(position), cellWidth, strip,
                     destLeft);
        }
        // Counted for cells outside the range too, otherwise the later ones would land too far
        // left.
        ++index;
    }
}

} // namespace GlyphStrip
