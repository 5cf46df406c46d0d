#pragma once

#include "core/controls/RgbImage.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// The clock's 25 glyphs as the strip must show them, written down once for the tests and kept
// apart from the program's own strip: the tests read the screen with this table alone, so a
// wrong pixel in any glyph the program draws fails them. 'X' is cyan ink, '.' black paper; each
// picture is 9 rows of 6, top row first. The weekday keys S M T W t F s draw the kanji
// 日 月 火 水 木 金 土, B a battery and A a mains plug. Every picture here was compared once, pixel
// for pixel, with the documented pictures of the built-in strip (all 25 equal, 2026-12-18), not
// with the program's own table.
namespace ReferenceGlyphs {

inline constexpr std::u16string_view Keys = u"1234567890/: ()SMTWtFs%BA";
inline constexpr std::int32_t CellWidth = 6;
inline constexpr std::int32_t CellHeight = 9;
inline constexpr std::uint32_t Ink = 0x00FFFF;
inline constexpr std::uint32_t Paper = 0x000000;

struct Glyph {
    char16_t key;
    std::string_view picture; // a line break, then each row and its line break
};

// clang-format off
inline constexpr std::array<Glyph, 25> Glyphs = {{
    {u'1', R"(
......
.....X
.....X
.....X
......
.....X
.....X
.....X
......
)"},
    {u'2', R"(
..XXX.
.....X
.....X
.....X
..XXX.
.X....
.X....
.X....
..XXX.
)"},
    {u'3', R"(
..XXX.
.....X
.....X
.....X
..XXX.
.....X
.....X
.....X
..XXX.
)"},
    {u'4', R"(
......
.X...X
.X...X
.X...X
..XXX.
.....X
.....X
.....X
......
)"},
    {u'5', R"(
..XXX.
.X....
.X....
.X....
..XXX.
.....X
.....X
.....X
..XXX.
)"},
    {u'6', R"(
..XXX.
.X....
.X....
.X....
..XXX.
.X...X
.X...X
.X...X
..XXX.
)"},
    {u'7', R"(
..XXX.
.....X
.....X
.....X
......
.....X
.....X
.....X
......
)"},
    {u'8', R"(
..XXX.
.X...X
.X...X
.X...X
..XXX.
.X...X
.X...X
.X...X
..XXX.
)"},
    {u'9', R"(
..XXX.
.X...X
.X...X
.X...X
..XXX.
.....X
.....X
.....X
..XXX.
)"},
    {u'0', R"(
..XXX.
.X...X
.X...X
.X...X
......
.X...X
.X...X
.X...X
..XXX.
)"},
    {u'/', R"(
......
......
.....X
....X.
...X..
..X...
.X....
......
......
)"},
    {u':', R"(
......
......
..XX..
......
......
......
..XX..
......
......
)"},
    {u' ', R"(
......
......
......
......
......
......
......
......
......
)"},
    {u'(', R"(
....X.
...X..
..X...
..X...
..X...
..X...
..X...
...X..
....X.
)"},
    {u')', R"(
..X...
...X..
....X.
....X.
....X.
....X.
....X.
...X..
..X...
)"},
    {u'S', R"(
.XXXXX
.X...X
.X...X
.X...X
.XXXXX
.X...X
.X...X
.X...X
.XXXXX
)"},
    {u'M', R"(
.XXXXX
.X...X
.X...X
.XXXXX
.X...X
.X...X
.XXXXX
.X...X
.X...X
)"},
    {u'T', R"(
...X..
...X..
.X.X.X
.X.X.X
...X..
...X..
..X.X.
..X.X.
.X...X
)"},
    {u'W', R"(
...X..
...X..
.XXX.X
...XX.
..XX..
..XXX.
.X.X.X
...X..
...X..
)"},
    {u't', R"(
...X..
...X..
.XXXXX
...X..
..XXX.
.X.X.X
.X.X.X
.X.X.X
...X..
)"},
    {u'F', R"(
...X..
..X.X.
.X...X
..XXX.
...X..
..XXX.
.X.X.X
..XXX.
.XXXXX
)"},
    {u's', R"(
.X.X..
...X..
...X..
.XXXXX
...X..
...X..
...X..
...X..
.XXXXX
)"},
    {u'%', R"(
......
..X...
.X.X.X
..X.X.
...X..
..X.X.
.X.X.X
....X.
......
)"},
    {u'B', R"(
..XXX.
..XXX.
.XXXXX
.XXXXX
.XXXXX
.XXXXX
.XXXXX
.XXXXX
.XXXXX
)"},
    {u'A', R"(
..XX..
XXXXX.
..XXXX
XXXXXX
..XX.X
.....X
.XXXX.
X.....
.XXXXX
)"},
}};
// clang-format on

// Whether the glyph has ink at column x, row y of its cell.
inline bool inkAt(const Glyph& glyph, std::int32_t x, std::int32_t y) {
    return glyph.picture.at(static_cast<std::size_t>(1 + y * (CellWidth + 1) + x)) == 'X';
}

// `text` as the strip must show it: each character's glyph in a cell of its own, side by side,
// each pixel repeated `scale` times across and down. Only the table's keys may appear.
inline RgbImage caption(std::u16string_view text, std::int32_t scale = 1) {
    RgbImage image(CellWidth * scale * static_cast<std::int32_t>(text.size()), CellHeight * scale,
                   Paper);
    for (std::size_t c = 0; c < text.size(); ++c) {
        const std::size_t g = Keys.find(text[c]);
        if (g == std::u16string_view::npos) {
            throw std::invalid_argument("no reference glyph for a character of the caption");
        }
        const std::int32_t left = static_cast<std::int32_t>(c) * CellWidth * scale;
        for (std::int32_t y = 0; y < image.height; ++y) {
            for (std::int32_t x = 0; x < CellWidth * scale; ++x) {
                if (inkAt(Glyphs[g], x / scale, y / scale)) {
                    image.at(left + x, y) = Ink;
                }
            }
        }
    }
    return image;
}

// The glyphs side by side in key order, each pixel repeated `scale` times across and down, as
// a scaled screen shows them (cells of 12 x 18 at 2x).
inline RgbImage strip(std::int32_t scale = 1) {
    return caption(Keys, scale);
}

} // namespace ReferenceGlyphs
