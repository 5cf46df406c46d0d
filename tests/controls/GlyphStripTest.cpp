/*
 * Checks how a bitmap strip of equal cells, one for each character of a key string, is measured
 * and then composed into a picture of a caption. The built-in strip is compared pixel by pixel
 * with separate reference pictures, whose table is itself checked first for shape and order. Other
 * tests use a strip of numbered pixels, where a copied cell reveals its source column. The usual
 * path is to derive the cell size from strip and keys, then pass that same size and those keys to
 * compose.
 */
#include "core/controls/GlyphStrip.h"
#include "support/ReferenceGlyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using GlyphStrip::CellSize;

// 150 columns shared by 25 keys give 6, and the strip's full height gives 9.
constexpr CellSize BuiltinCell{6, 9};

using ReferenceGlyphs::Glyph;

const Glyph& referenceGlyph(char16_t key) {
    for (const Glyph& glyph : ReferenceGlyphs::Glyphs) {
        if (glyph.key == key) {
            return glyph;
        }
    }
    // A key missing from the table ends the test with an exception, so a mistyped caption cannot
    // pass by being compared with some other glyph.
    throw std::out_of_range("no reference glyph");
}

// Compares the cell at `cellLeft` of `image` with a reference glyph; returns the first mismatch.
std::string cellMismatch(const RgbImage& image, std::int32_t cellLeft, const Glyph& glyph) {
    for (std::int32_t y = 0; y < ReferenceGlyphs::CellHeight; ++y) {
        for (std::int32_t x = 0; x < ReferenceGlyphs::CellWidth; ++x) {
            const std::uint32_t expected =
                ReferenceGlyphs::inkAt(glyph, x, y) ? ReferenceGlyphs::Ink : ReferenceGlyphs::Paper;
            if (image.at(cellLeft + x, y) != expected) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    // An empty result means a full match. Tests compare it with "" so that a failure prints the
    // pixel position.
    return {};
}

// A strip whose every pixel is distinct, so a copied cell shows exactly where it came from.
RgbImage numberedStrip(std::int32_t width, std::int32_t height) {
    RgbImage image(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Values stay distinct as long as the width is at most 1000, and the added 1 keeps 0
            // out of the strip: pixel (7, 4) holds 4008.
            image.at(x, y) = static_cast<std::uint32_t>(y * 1000 + x + 1);
        }
    }
    return image;
}

// Only the left edges differ between the two pictures; rows are compared at the same y. On a
// numbered strip a match proves the source, while on the built-in one it shows just equal pixels.
bool cellCameFrom(const RgbImage& strip, std::int32_t destLeft, const RgbImage& base,
                  std::int32_t sourceLeft, CellSize cell) {
    for (std::int32_t y = 0; y < cell.height; ++y) {
        for (std::int32_t x = 0; x < cell.width; ++x) {
            if (strip.at(destLeft + x, y) != base.at(sourceLeft + x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(GlyphStripBuiltin, IsA150By9CyanOnBlackStripOf6By9Cells) {
    const RgbImage& strip = GlyphStrip::builtin();
    ASSERT_EQ(strip.width, 150);
    ASSERT_EQ(strip.height, 9);
    // ASSERT stops at the first wrong pixel, where EXPECT could report up to 1350 of them.
    for (std::uint32_t pixel : strip.pixels) {
        ASSERT_TRUE(pixel == GlyphStrip::Cyan || pixel == GlyphStrip::Black) << pixel;
    }
    EXPECT_EQ(GlyphStrip::CalcGlyphSize(strip, GlyphStrip::BuiltinBitmapString, {}), BuiltinCell);
}

// The reference table itself: 25 pictures of 9 rows of 6, in the order of the keys.
TEST(ReferenceGlyphTable, HoldsEveryKeyOnceAsNineRowsOfSix) {
    ASSERT_EQ(ReferenceGlyphs::Keys.size(), ReferenceGlyphs::Glyphs.size());
    for (std::size_t g = 0; g < ReferenceGlyphs::Glyphs.size(); ++g) {
        const Glyph& glyph = ReferenceGlyphs::Glyphs[g];
        EXPECT_EQ(glyph.key, ReferenceGlyphs::Keys[g]) << "glyph " << g;
        // find returns the first position, so a key that occurs twice fails at its second place.
        EXPECT_EQ(ReferenceGlyphs::Keys.find(glyph.key), g) << "glyph " << g;
        // One leading newline, then nine rows of six characters and a newline each: 1 + 63 = 64.
        // Newlines therefore sit at indexes 0, 7, 14 and so on to 63.
        ASSERT_EQ(glyph.picture.size(), 1u + 9u * 7u) << "glyph " << g;
        for (std::size_t i = 0; i < glyph.picture.size(); ++i) {
            // Anything other than X is expected to be a dot, so a stray character fails the
            // comparison below.
            const char expected = i % 7 == 0 ? '\n' : glyph.picture[i] == 'X' ? 'X' : '.';
            ASSERT_EQ(glyph.picture[i], expected) << "glyph " << g << ", character " << i;
        }
    }
}

TEST(GlyphStripBuiltin, EveryCellIsItsReferenceGlyph) {
    // The loop takes the cell for glyph g from column g * 6, which holds only if both key strings
    // have the same order.
    ASSERT_EQ(GlyphStrip::BuiltinBitmapString, ReferenceGlyphs::Keys);
    const RgbImage& strip = GlyphStrip::builtin();
    for (std::size_t g = 0; g < ReferenceGlyphs::Glyphs.size(); ++g) {
        const Glyph& glyph = ReferenceGlyphs::Glyphs[g];
        EXPECT_EQ(cellMismatch(strip, static_cast<std::int32_t>(g) * 6, glyph), "")
            << "glyph '" << static_cast<char>(glyph.key) << "'";
    }
}

TEST(GlyphStripBuiltin, ClockCaptionComposesTo114By9WithTheExpectedGlyphs) {
    const std::u16string_view caption = u"01/15(M) 09:05:07 A";
    const RgbImage image = GlyphStrip::compose(
        GlyphStrip::builtin(), GlyphStrip::BuiltinBitmapString, BuiltinCell, caption);
    // The caption has 19 characters, spaces included, and each has a cell: 19 * 6 = 114.
    ASSERT_EQ(image.width, 114);
    ASSERT_EQ(image.height, 9);
    for (std::size_t k = 0; k < caption.size(); ++k) {
        const Glyph& glyph = referenceGlyph(caption[k]);
        EXPECT_EQ(cellMismatch(image, static_cast<std::int32_t>(k) * 6, glyph), "")
            << "glyph " << k << " of the caption";
    }
}

TEST(GlyphStripBuiltin, WeekdayLettersAreCaseSensitive) {
    const auto cellOf = [](std::u16string_view letter) {
        return GlyphStrip::compose(GlyphStrip::builtin(), GlyphStrip::BuiltinBitmapString,
                                   BuiltinCell, letter);
    };
    EXPECT_NE(cellOf(u"S"), cellOf(u"s"));
    EXPECT_NE(cellOf(u"T"), cellOf(u"t"));
    // x and y have no cell, so both captions give the same single 6-wide picture.
    EXPECT_EQ(cellOf(u"M"), cellOf(u"xMy"));
}

struct SizeCase {
    std::u16string caption;
    std::int32_t glyphs;
};

class GlyphStripSizes : public testing::TestWithParam<SizeCase> {};

// Counting and composing must agree on which characters have a cell: "1x2" counts 2 and comes out
// 12 wide.
TEST_P(GlyphStripSizes, OnlyCharactersWithACellTakeSpace) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(GlyphStrip::countGlyphs(c.caption, GlyphStrip::BuiltinBitmapString), c.glyphs);
    const RgbImage image = GlyphStrip::compose(
        GlyphStrip::builtin(), GlyphStrip::BuiltinBitmapString, BuiltinCell, c.caption);
    EXPECT_EQ(image.width, 6 * c.glyphs);
    // The height comes from the cell, so it stays 9 even when no character has a cell and the
    // width is 0.
    EXPECT_EQ(image.height, 9);
}

INSTANTIATE_TEST_SUITE_P(Captions, GlyphStripSizes,
                         testing::Values(SizeCase{u"12:34", 5}, SizeCase{u"1x2", 2},
                                         SizeCase{u" 12 ", 4}, SizeCase{u"", 0},
                                         SizeCase{u"xyz", 0}, SizeCase{u"A(80%)", 6},
                                         SizeCase{u"\u65e5", 0}));

TEST(GlyphStripCompose, SkippedCharacterLeavesNoGap) {
    const RgbImage& base = GlyphStrip::builtin();
    const RgbImage image =
        GlyphStrip::compose(base, GlyphStrip::BuiltinBitmapString, BuiltinCell, u"1x2");
    ASSERT_EQ(image.width, 12);
    EXPECT_TRUE(cellCameFrom(image, 0, base, 0, BuiltinCell));
    // The 2 moves up to column 6, directly after the 1; the x between them would otherwise have
    // pushed it to 12.
    EXPECT_TRUE(cellCameFrom(image, 6, base, 6, BuiltinCell));
}

TEST(GlyphStripCompose, SpacesAreBlackCells) {
    const RgbImage image = GlyphStrip::compose(
        GlyphStrip::builtin(), GlyphStrip::BuiltinBitmapString, BuiltinCell, u" 12 ");
    ASSERT_EQ(image.width, 24);
    // Space is a key with a cell of its own, so leading and trailing spaces keep their width,
    // unlike skipped characters.
    const Glyph& blank = referenceGlyph(u' ');
    EXPECT_EQ(cellMismatch(image, 0, blank), "");
    EXPECT_EQ(cellMismatch(image, 6, referenceGlyph(u'1')), "");
    EXPECT_EQ(cellMismatch(image, 18, blank), "");
}

TEST(GlyphStripCompose, RepeatedKeyUsesItsFirstCell) {
    const RgbImage base = numberedStrip(40, 3);
    // The repeated a still counts when the width is shared out: 40 div 4 = 10, not 40 div 3 = 13.
    const CellSize cell = GlyphStrip::CalcGlyphSize(base, u"abca", {});
    ASSERT_EQ(cell, (CellSize{10, 3}));
    const RgbImage image = GlyphStrip::compose(base, u"abca", cell, u"ca");
    ASSERT_EQ(image.width, 20);
    EXPECT_TRUE(cellCameFrom(image, 0, base, 20, cell));
    // The a comes from column 0; taking its second place in the keys would read from column 30.
    EXPECT_TRUE(cellCameFrom(image, 10, base, 0, cell));
}

TEST(GlyphStripCompose, ColumnsLeftOverAtTheRightAreNeverUsed) {
    const RgbImage base = numberedStrip(150, 9);
    const std::u16string_view keys = u"abcdefghijklmnopqrstuvwx"; // 24 keys
    // 150 div 24 is 6 with 6 columns over, so the strip is cut as if it were 144 wide.
    const CellSize cell = GlyphStrip::CalcGlyphSize(base, keys, {});
    ASSERT_EQ(cell, BuiltinCell);
    const RgbImage image = GlyphStrip::compose(base, keys, cell, u"x");
    ASSERT_EQ(image.width, 6);
    // x is key 23, counted from 0, so its cell starts at 23 * 6 = 138 and ends before the spare
    // columns at 144.
    EXPECT_TRUE(cellCameFrom(image, 0, base, 138, cell));
}

TEST(GlyphStripCompose, CellsReachingPastTheStripAreBlackThere) {
    // A replacement strip cut with an older, larger cell size.
    const RgbImage base = numberedStrip(8, 5);
    // The b cell should span columns 6 to 11, but the strip ends after column 7, and its 5 rows
    // fall short of the cell's 9. Compose keeps the full cell size and fills the rest with black.
    const RgbImage image = GlyphStrip::compose(base, u"ab", BuiltinCell, u"ba");
    ASSERT_EQ(image.width, 12);
    ASSERT_EQ(image.height, 9);
    EXPECT_EQ(image.at(0, 0), base.at(6, 0));
    EXPECT_EQ(image.at(1, 4), base.at(7, 4));
    // Column 2 of the b cell would be source column 8, the first one past the strip.
    EXPECT_EQ(image.at(2, 0), GlyphStrip::Black);
    EXPECT_EQ(image.at(6, 4), base.at(0, 4));
    // The a cell fits in width, so here it is row 5 that lies below the strip.
    EXPECT_EQ(image.at(6, 5), GlyphStrip::Black);
}

TEST(GlyphStripCalcGlyphSize, EmptyKeysKeepThePreviousSize) {
    // With no keys there is nothing to divide the width by, so the size passed in comes back
    // unchanged.
    EXPECT_EQ(GlyphStrip::CalcGlyphSize(GlyphStrip::builtin(), u"", CellSize{7, 11}),
              (CellSize{7, 11}));
}

TEST(GlyphStripCalcGlyphSize, NarrowOrEmptyStripsGiveZeroWidthCells) {
    // 10 div 12 is 0, yet the height is still taken from the strip.
    EXPECT_EQ(GlyphStrip::CalcGlyphSize(RgbImage(10, 9), u"abcdefghijkl", {}), (CellSize{0, 9}));
    // With keys present the previous size is not used, even for an empty strip: the result is 0 by
    // 0, not 6 by 9.
    EXPECT_EQ(GlyphStrip::CalcGlyphSize(RgbImage(), u"abc", BuiltinCell), (CellSize{0, 0}));
    const RgbImage image = GlyphStrip::compose(RgbImage(10, 9), u"ab", CellSize{0, 9}, u"abab");
    // Four characters of zero width add up to 0, so compose must cope with a picture that has rows
    // but no columns.
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 9);
}

} // namespace
