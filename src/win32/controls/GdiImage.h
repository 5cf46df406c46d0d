#pragma once

#include "core/controls/RgbImage.h"

#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

namespace GdiImage {
// Copies `image` pixel for pixel onto `canvas` with its top left at (x, y).
void Draw(HDC canvas, int x, int y, const RgbImage& image);

// A Windows bitmap file's picture, decoded by GDI (every depth, palettes, bit fields and RLE
// compression); nothing, and `why` set, when the bytes are no bitmap GDI can read or are cut
// short.
std::optional<RgbImage> DecodeBitmap(std::string_view bytes, std::u16string& why);
} // namespace GdiImage
