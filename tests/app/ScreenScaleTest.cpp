/*
 * Checks how a whole drawing factor is chosen from what a desktop says about its scale. One table
 * runs ranked hints through decideScreenScale, another rounds plain scales with wholeScaleFactor,
 * and a third reads a dpi out of X resource text with xftDpiFromResources. A dpi becomes a scale
 * by counting 96 as 1x. Rows share no state, so a new case can go anywhere in its table.
 */
#include "core/app/ScreenScale.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* what;
    ScreenScaleHints hints;
    ScreenScale expected;
};

// The second value is the dpi for text inside the factor: the desktop's dpi divided by the factor,
// but not under 96. 240 at 2x leaves 120, while 168 at 2x would leave 84 and gets 96. It stays
// unset in the rows where the factor is 1 or no dpi is known.
ScreenScale scale(std::int32_t factor, std::optional<std::int32_t> fontDpi = std::nullopt) {
    return {factor, fontDpi};
}

} // namespace

TEST(ScreenScale, WholeFactorFromTheFirstSourceThatHoldsOne) {
    // Hints are positional: the dpi, QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, GDK_SCALE. The
    // three variables rank in that order and the dpi comes last. A usable value ends the search
    // even when it comes out at 1, so a QT_SCALE_FACTOR of 1 beats a dpi of 192.
    const std::vector<Case> cases = {
        {"nothing known", {}, scale(1)},
        {"96 dpi is 1x", {96.0, "", "", ""}, scale(1)},
        {"192 dpi is 2x, text at 96 dpi within it", {192.0, "", "", ""}, scale(2, 96)},
        {"288 dpi is 3x", {288.0, "", "", ""}, scale(3, 96)},
        {"144 dpi: 1.5 rounds down; text keeps the desktop's 144", {144.0, "", "", ""}, scale(1)},
        {"168 dpi: 1.75 rounds up", {168.0, "", "", ""}, scale(2, 96)},
        {"240 dpi: 2.5 is 2, text keeps the rest", {240.0, "", "", ""}, scale(2, 120)},
        {"below 96 stays 1x", {72.0, "", "", ""}, scale(1)},
        {"GDK_SCALE with a 96-dpi desktop", {96.0, "", "", "2"}, scale(2, 96)},
        {"GDK_SCALE before Xft.dpi", {96.0 * 3, "", "", "2"}, scale(2, 144)},
        {"QT_SCREEN_SCALE_FACTORS, plain", {std::nullopt, "", "2", ""}, scale(2)},
        {"QT_SCREEN_SCALE_FACTORS, first screen counts", {std::nullopt, "", "2;1", ""}, scale(2)},
        {"QT_SCREEN_SCALE_FACTORS with names", {192.0, "", "eDP-1=2;HDMI-1=1", ""}, scale(2, 96)},
        {"QT_SCREEN_SCALE_FACTORS before GDK_SCALE", {std::nullopt, "", "1", "2"}, scale(1)},
        {"QT_SCALE_FACTOR first of all", {192.0, "1", "2", "2"}, scale(1)},
        {"QT_SCALE_FACTOR 2.0", {std::nullopt, "2.0", "", ""}, scale(2)},
        {"QT_SCALE_FACTOR 1.5 rounds down", {std::nullopt, "1.5", "", ""}, scale(1)},
        {"a factor below one is one", {std::nullopt, "0.75", "", ""}, scale(1)},
        // Unusable values are passed over, to the next source.
        {"QT_SCALE_FACTOR not a number", {std::nullopt, "big", "", "2"}, scale(2)},
        {"QT_SCALE_FACTOR with trailing text", {std::nullopt, "2x", "", ""}, scale(1)},
        {"QT_SCALE_FACTOR zero", {192.0, "0", "", ""}, scale(2, 96)},
        {"QT_SCALE_FACTOR negative", {std::nullopt, "-2", "", "3"}, scale(3)},
        {"QT_SCALE_FACTOR absurd", {std::nullopt, "1e9", "", "2"}, scale(2)},
        {"QT_SCALE_FACTOR infinite", {std::nullopt, "inf", "", ""}, scale(1)},
        {"QT_SCALE_FACTOR nan", {std::nullopt, "nan", "", ""}, scale(1)},
        {"GDK_SCALE empty", {192.0, "", "", ""}, scale(2, 96)},
        {"GDK_SCALE blank", {192.0, "", "", " "}, scale(2, 96)},
        {"QT_SCREEN_SCALE_FACTORS empty name", {std::nullopt, "", "=;", "2"}, scale(2)},
        {"8x is the most", {96.0 * 8, "", "", ""}, scale(8, 96)},
        {"beyond 8x is passed over", {96.0 * 20, "", "", ""}, scale(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decideScreenScale(c.hints), c.expected);
    }
}

// The one rule for a whole factor: the nearest, a half up only where the bar holds the larger
// glyphs (Qt's factor on Linux is fixed before any bar is known, so its halves go down).
TEST(ScreenScale, WholeFactorIsTheNearestAndAHalfGoesUpOnlyWhereTheBarHoldsIt) {
    struct Rounding {
        double scale;
        bool barHolds;
        std::int32_t factor;
    };
    // Finite scales are held between 1 and 8, so 9.0 gives 8, but NaN and infinity fall back to 1.
    // decideScreenScale differs here: a dpi of 20 times 96 is passed over instead of being cut to
    // 8x.
    const std::vector<Rounding> cases = {
        {1.0, true, 1},
        {1.25, true, 1},
        {1.5, false, 1},
        {1.5, true, 2},
        {1.75, false, 2},
        {2.0, false, 2},
        {2.5, false, 2},
        {2.5, true, 3},
        {3.0, true, 3},
        {0.5, true, 1},
        {0.0, true, 1},
        {-2.0, true, 1},
        {8.0, true, 8},
        {9.0, true, 8},
        {8.5, true, 8},
        {std::numeric_limits<double>::quiet_NaN(), true, 1},
        {std::numeric_limits<double>::infinity(), true, 1},
    };
    for (const Rounding& c : cases) {
        EXPECT_EQ(wholeScaleFactor(c.scale, c.barHolds), c.factor)
            << c.scale << (c.barHolds ? " in a bar that holds it" : "");
    }
    // 144 / 96 is exactly 1.5 in binary, so the doubles can be compared without a tolerance. A dpi
    // of 0 counts as 1x.
    EXPECT_EQ(scaleOfDpi(144), 1.5);
    EXPECT_EQ(scaleOfDpi(0), 1.0);
}

TEST(ScreenScale, XftDpiFromTheResourceText) {
    struct Text {
        const char* resources;
        std::optional<double> dpi;
    };
    // The last usable entry wins: 96 then 192 reads as 192, and a later nonsense value leaves an
    // earlier 192 standing. A bare *dpi does not count, though Xft*dpi does. Zero and negative
    // values read as if no entry were there.
    const std::vector<Text> cases = {
        {"", std::nullopt},
        {"Xft.dpi:\t192\n", 192.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0},
        {"Xft.dpi: 120.5", 120.5},
        {"Xft*dpi:\t192\n", 192.0},
        {"Xft.dpi:\t96\r\n", 96.0},
        {"*dpi:\t192\n", std::nullopt},
        {"Xft.dpiX:\t192\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi\t192\n", std::nullopt},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0},
        {"Xft.dpi:\t192\nXft.dpi:\tnonsense\n", 192.0},
    };
    for (const Text& c : cases) {
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(xftDpiFromResources(c.resources), c.dpi);
    }
}
