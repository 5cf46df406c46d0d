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

// The first source that holds a usable value wins: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS
// (its first screen), GDK_SCALE, Xft.dpi / 96. A factor is rounded to a whole one, halves
// down (1.5 is 1, 1.75 is 2); values that are not numbers, not above 0 or beyond
// MaxScaleFactor are passed over.
ScreenScale decideScreenScale(const ScreenScaleHints& hints);

// Xft.dpi from the text of the root window's RESOURCE_MANAGER property ("Xft.dpi:\t192\n"
// among other resources); nothing when it is not there or not a number above 0.
std::optional<double> xftDpiFromResources(std::string_view resources);
