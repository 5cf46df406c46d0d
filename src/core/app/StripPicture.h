#pragma once

#include "core/controls/RgbImage.h"

#include <cstdint>

// The clock strip as the screen shows it at a whole scale factor, in device pixels: the
// inner panel's colour, its lowered bevel (one pixel at 1x, `scale` pixels wide at larger
// factors) and the label's glyphs, each pixel repeated `scale` times (never smoothed), at the
// label's place as the tick's formulas give it in device pixels.
struct StripPicture {
    std::int32_t width = 0; // the window, device pixels
    std::int32_t height = 0;
    std::int32_t scale = 1;
    std::uint32_t field = 0x000000; // 0x00RRGGBB
    std::uint32_t bevelShadow = 0x808080;
    std::uint32_t bevelHighlight = 0xFFFFFF;
    bool labelVisible = false;
    std::int32_t labelLeft = 0; // device pixels inside the window
    std::int32_t labelTop = 0;
    const RgbImage* caption = nullptr; // the label's caption at its natural size
};

// Parts outside the window are cut off.
RgbImage drawStripPicture(const StripPicture& picture);
