/*
 * Checks the strip's pixels as drawStripPicture paints them: a black field, a bevel as wide as the
 * scale, and the caption's glyphs enlarged by that scale. Each test starts from the same small
 * picture and varies the scale, the label's place or its visibility.
 */
#include "core/app/StripPicture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t Field = 0x000000;
constexpr std::uint32_t Shadow = 0x808080;
constexpr std::uint32_t Light = 0xFFFFFF;
constexpr std::uint32_t Ink = 0x00FFFF;

// Two glyph pixels side by side over a black row: ink, black / black, ink.
RgbImage checker() {
    RgbImage image(2, 2, Field);
    image.at(0, 0) = Ink;
    image.at(1, 1) = Ink;
    return image;
}

// The picture keeps only a pointer to the caption, so the caller's image must outlive it. Passing
// a temporary would compile and leave the pointer dangling.
StripPicture picture(std::int32_t scale, const RgbImage& caption) {
    StripPicture p;
    p.width = 20;
    p.height = 12;
    p.scale = scale;
    p.labelVisible = true;
    p.labelLeft = 3;
    p.labelTop = 5;
    p.caption = &caption;
    return p;
}

} // namespace

TEST(StripPicture, GlyphPixelsRepeatByTheScaleAtTheLabelsDevicePlace) {
    const RgbImage caption = checker();
    const RgbImage image = drawStripPicture(picture(2, caption));
    ASSERT_EQ(image.width, 20);
    ASSERT_EQ(image.height, 12);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // At 2x each glyph pixel covers a 2 x 2 block, so ink falls where x and y lie in the
            // same half: (1, 1) is ink, (2, 1) is not.
            const bool ink = (x < 2) == (y < 2);
            EXPECT_EQ(image.at(3 + x, 5 + y), ink ? Ink : Field);
        }
    }
    EXPECT_EQ(image.at(7, 5), Field) << "nothing right of the label";
    EXPECT_EQ(image.at(3, 9), Field) << "nothing below it";
}

TEST(StripPicture, BevelIsAsWideAsTheScaleShadowTopLeftLightBottomRight) {
    const RgbImage caption = checker();
    for (const std::int32_t s : {1, 2, 3}) {
        SCOPED_TRACE(s);
        const RgbImage image = drawStripPicture(picture(s, caption));
        // At scale 2 the shadow fills rows 0 and 1 and the light rows 10 and 11; the checks take
        // the innermost bevel pixel and the field pixel next to it.
        EXPECT_EQ(image.at(10, s - 1), Shadow);
        EXPECT_EQ(image.at(s - 1, 6), Shadow);
        EXPECT_EQ(image.at(10, 12 - s), Light);
        EXPECT_EQ(image.at(20 - s, 6), Light);
        EXPECT_EQ(image.at(10, s), Field);
        EXPECT_EQ(image.at(15, 11 - s), Field);
        EXPECT_EQ(image.at(0, 11), Light) << "the lit edges are drawn last";
        EXPECT_EQ(image.at(19, 0), Light);
    }
}

TEST(StripPicture, ThePartsOutsideTheWindowAreCutOffAndAHiddenLabelDrawsNothing) {
    const RgbImage caption = checker();
    StripPicture p = picture(2, caption);
    p.labelLeft = 18;
    p.labelTop = -2;
    RgbImage image = drawStripPicture(p);
    // With the top at -2, window row 0 shows scaled row 2, which is glyph row 1. These pixels lie
    // inside the bevel, so a black result also shows that the label is painted over it.
    EXPECT_EQ(image.at(18, 0), Field) << "row 2 of the scaled glyphs: black";
    EXPECT_EQ(image.at(19, 0), Field);
    EXPECT_EQ(image.at(18, 1), Field);

    p.labelTop = 0;
    image = drawStripPicture(p);
    EXPECT_EQ(image.at(18, 0), Ink);
    EXPECT_EQ(image.at(19, 1), Ink);

    p.labelVisible = false;
    image = drawStripPicture(p);
    EXPECT_EQ(image.at(10, 0), Shadow);
    EXPECT_EQ(image.at(10, 6), Field);

    p.width = 0;
    EXPECT_TRUE(drawStripPicture(p).empty());
}
