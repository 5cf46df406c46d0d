#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a desktop says about the size of its pixels: the X resource Xft.dpi (96 dots per
// inch is 1x) and the scale variables desktops set for Qt and GTK programs.
struct ScreenScaleHints {
    std::optional<double> xftDpi;
    std::string qtScaleFactor;        // QT_SCALE_FACTOR, empty when unset
    std::string qtScreenScaleFactors; // QT_SCREEN_SCALE_FACTORS: "2", "1.5;2", "eDP-1=2;HDMI-1=1"
    std::string gdkScale;             // GDK_SCALE
};

// The whole factor the program draws at, and the font resolution that keeps point-sized
// text at its size within it (only when the desktop's Xft.dpi is known and the factor
// is above 1; otherwise the toolkit keeps its own).
struct ScreenScale {
    std::int32_t factor = 1;
    std::optional<std::int32_t> fontDpi;
    bool operator==(const ScreenScale&) const = default;
};

inline constexpr std::int32_t MaxScaleFactor = 8;
// The dots per inch of a screen at 1x.
inline constexpr std::int32_t BaseDpi = 96;

// The whole factor the program draws the strip's glyphs at, for a screen scale (2.0 at 200 %):
// the nearest whole one, at least 1 and at most MaxScaleFactor. A scale halfway between two
// (1.5, 2.5) takes the larger one where the title bar holds the glyphs at that factor (the
// tick decides that from its geometry), else the smaller one. A scale that is not a number is 1.
std::int32_t wholeScaleFactor(double scale, bool barHoldsLargerGlyphs);

// The screen scale of `dpi` dots per inch (1.0 at 96); 1.0 for a value that is not above 0.
double scaleOfDpi(std::int32_t dpi);

// The first source that holds a usable value wins: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS
// (its first screen), GDK_SCALE, Xft.dpi / 96. A factor is made whole by wholeScaleFactor; Qt
// draws everything at it and it is fixed before any title bar is known, so halves go down (1.5
// is 1, 1.75 is 2). Values that are not numbers, not above 0 or beyond MaxScaleFactor are
// passed over.
ScreenScale decideScreenScale(const ScreenScaleHints& hints);

// Xft.dpi from the text of the root window's RESOURCE_MANAGER property ("Xft.dpi:\t192\n"
// among other resources); nothing when it is not there or not a number above 0.
std::optional<double> xftDpiFromResources(std::string_view resources);
