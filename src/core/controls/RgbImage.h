/*
 * Stores a picture as one row-ordered vector whose length the constructor sets to width times
 * height; at() depends on the three members staying in agreement.
 */
#pragma once

#include <cstdint>
#include <vector>

// A plain 24-bit image: one 0x00RRGGBB value per pixel, rows top first.
struct RgbImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;

    RgbImage() = default;
    RgbImage(std::int32_t w, std::int32_t h, std::uint32_t fill = 0)
        : width(w), height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    // Pixel (2, 1) of an image 150 wide is element 1 * 150 + 2 = 152. Coordinates are not checked,
    // so callers must keep them inside the image.
    std::uint32_t at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint32_t& at(std::int32_t x, std::int32_t y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const RgbImage&) const = default;
};
