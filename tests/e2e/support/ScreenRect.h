#pragma once

#include <cstdint>
#include <ostream>

// A rectangle in screen pixels: left, top, width, height.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    std::int32_t right() const { return x + width; } // one past the last column
    std::int32_t bottom() const { return y + height; }
    bool contains(const ScreenRect& r) const {
        return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
    }
    bool operator==(const ScreenRect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    return out << '(' << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height << ')';
}
