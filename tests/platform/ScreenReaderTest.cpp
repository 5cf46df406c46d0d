/*
 * Paints strips of known text into windows on a virtual desktop and checks that the reader finds
 * them there and returns the caption with its rectangles in screen coordinates. One small bitmap
 * font serves both sides: it draws the captions and is the table the decoder compares with. The
 * built-in font is tested differently, drawn by the program's own code and decoded with a separate
 * table. Strip reads that expect a result are repeated for up to five seconds, as painted pixels
 * may take time to reach the screen.
 */
#include "ScreenReader.h"
#include "Polling.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"
#include "core/controls/GlyphStrip.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace std::chrono_literals;

namespace {

// A small font of our own: '1' has an empty first column, ':' empty first rows, ' ' no ink.
constexpr std::u16string_view Glyphs = u"12: A";
// Each string is one pixel row of 30 columns, two rows to a source line. A glyph takes six columns
// in the order of Glyphs, so '2' lies in columns 6 to 11 and 'A' in 24 to 29. Changing one table
// means changing the other.
constexpr std::array<const char*, 9> Rows = {
    // 1     2       :       space   A
    "..#...#####.............#####.", ".##.......#.............#...#.",
    "..#.......#...#.........#...#.", "..#...#####.............#####.",
    "..#...#.................#...#.", "..#...#.................#...#.",
    "..#...#.......#.........#...#.", "..#...#.................#...#.",
    ".###..#####.............#...#.",
};

RgbImage glyphStrip() {
    RgbImage strip(30, 9, StripDecoder::Paper);
    for (std::int32_t y = 0; y < 9; ++y) {
        for (std::int32_t x = 0; x < 30; ++x) {
            if (Rows[static_cast<std::size_t>(y)][x] == '#') {
                strip.at(x, y) = StripDecoder::Ink;
            }
        }
    }
    return strip;
}

// The caption on a black field with two pixels around the cells and a one-pixel lowered bevel.
RgbImage stripShowing(std::u16string_view caption) {
    const RgbImage glyphs = glyphStrip();
    // Three pixels on each side, one of bevel and two of padding, make the extra 6: six characters
    // give 42. The height is likewise 9 + 6 = 15.
    const auto width = static_cast<std::int32_t>(caption.size()) * 6 + 6;
    RgbImage strip(width, 15, StripDecoder::Paper);
    for (std::int32_t x = 0; x < width; ++x) {
        strip.at(x, 0) = 0x808080;
        strip.at(x, 14) = 0xF0F0F0;
    }
    // Drawn after the horizontal edges, so the columns decide the corners: bottom left is dark,
    // top right is light.
    for (std::int32_t y = 0; y < 15; ++y) {
        strip.at(0, y) = 0x808080;
        strip.at(width - 1, y) = 0xF0F0F0;
    }
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // A caption may hold only characters from Glyphs. For another one find returns npos, which
        // becomes -1 here and would put the source column left of the bitmap.
        const auto g = static_cast<std::int32_t>(Glyphs.find(caption[i]));
        for (std::int32_t y = 0; y < 9; ++y) {
            for (std::int32_t x = 0; x < 6; ++x) {
                strip.at(3 + static_cast<std::int32_t>(i) * 6 + x, 3 + y) = glyphs.at(g * 6 + x, y);
            }
        }
    }
    return strip;
}

class ScreenReaderTest : public ::testing::Test {
protected:
    VirtualDesktop desktop;
    // Built from the desktop, so it has to be declared after it: members are initialized in the
    // order of declaration.
    ScreenReader screen{desktop, StripDecoder(glyphStrip(), Glyphs, 6, 9)};
};

TEST_F(ScreenReaderTest, ReadsAStripPaintedIntoAWindow) {
    TestWindow window(desktop,
                      {.title = "Canvas", .x = 300, .y = 200, .width = 300, .height = 120});
    const ScreenRect client = window.client();
    struct Case {
        std::u16string painted;
        std::u16string read;
        std::int32_t firstCell; // the first cell read, counted from the painted caption's start
    };
    // Blank cells at the ends look like plain field and are not part of the reading, so " 12 "
    // comes back as "12" from cell 1. Blanks between glyphs, as in "1 2", are kept.
    for (const Case& c : {Case{u"21: 1A", u"21: 1A", 0}, Case{u"1 2", u"1 2", 0},
                          Case{u" 12 ", u"12", 1}, Case{u"A:A", u"A:A", 0}}) {
        // Clears the previous case first; a narrower strip would otherwise leave the right end of
        // a wider one visible.
        window.paint(RgbImage(300, 120, 0xFFFFFF), 0, 0);
        window.paint(stripShowing(c.painted), 40, 30);
        std::optional<StripReading> reading;
        waitUntil(5s, [&] {
            reading = screen.readStrip();
            return reading.has_value();
        });
        ASSERT_TRUE(reading.has_value()) << "painted: " << c.read.size();
        EXPECT_EQ(reading->caption, c.read);
        // The field is the strip without its bevel: painted at 40,30, it starts at 41,31 and is 13
        // high. The text starts two pixels further in. For " 12 " the field is 4 * 6 + 4 = 28
        // wide, while the text starts at 43 + 6 = 49 and is 12 wide.
        EXPECT_EQ(reading->field,
                  (ScreenRect{client.x + 41, client.y + 31,
                              static_cast<std::int32_t>(c.painted.size()) * 6 + 4, 13}));
        EXPECT_EQ(reading->text, (ScreenRect{client.x + 43 + 6 * c.firstCell, client.y + 33,
                                             static_cast<std::int32_t>(c.read.size()) * 6, 9}));
    }
}

// The program's strip, every glyph of it, read back with the tests' own table.
TEST_F(ScreenReaderTest, ReadsTheBuiltinFont) {
    const std::u16string caption = u"2024/01/15(M) 09:05:07 A(80%) 368 STWtFs B";
    const RgbImage text = GlyphStrip::compose(GlyphStrip::builtin(),
                                              GlyphStrip::BuiltinBitmapString, {6, 9}, caption);
    // This strip has no bevel, just four pixels of paper at the sides and two above the text.
    // Painted at 10, its text therefore starts at 10 + 4 = 14.
    RgbImage strip(text.width + 8, 13, StripDecoder::Paper);
    for (std::int32_t y = 0; y < text.height; ++y) {
        for (std::int32_t x = 0; x < text.width; ++x) {
            strip.at(4 + x, 2 + y) = text.at(x, y);
        }
    }
    TestWindow window(desktop, {.title = "Builtin", .width = 400, .height = 100});
    window.paint(strip, 10, 10);
    ScreenReader builtin(desktop, StripDecoder::builtinFont());
    std::optional<StripReading> reading;
    waitUntil(5s, [&] { return (reading = builtin.readStrip()).has_value(); });
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->caption, caption);
    EXPECT_EQ(reading->text.x, window.client().x + 14);
}

TEST_F(ScreenReaderTest, NoStripOnTheScreenReadsAsNothing) {
    TestWindow window(desktop, {.title = "Plain"});
    EXPECT_FALSE(screen.readStrip().has_value());
}

TEST_F(ScreenReaderTest, ScreenshotIsAPngOfTheScreen) {
    TestWindow window(
        desktop,
        {.title = "Shot", .x = 100, .y = 100, .width = 200, .height = 100, .background = 0x00FF00});
    const ScreenRect client = window.client();
    const auto file = screen.saveScreenshot("screen-reader-test");
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(file.string())));
    EXPECT_EQ(png.width(), desktop.width());
    EXPECT_EQ(png.height(), desktop.height());
    // The mask drops the alpha byte that QImage puts above the colour. The point lies inside the
    // window, so its background must show.
    EXPECT_EQ(png.pixel(client.x + 10, client.y + 10) & 0xFFFFFF, 0x00FF00u);
}

} // namespace
