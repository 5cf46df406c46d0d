/*
 * Keeps a 24-bit image in a DIB section selected into a memory DC: GDI draws through the DC, while
 * Pixel and SaveBmp read the same memory through FBits. Both call GdiFlush first, because GDI may
 * still be holding batched drawing.
 */
#include "Bitmap24.h"

#include <cstdio>

Bitmap24::Bitmap24(int width, int height)
    : FWidth(width), FHeight(height), FDc(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so row y starts at y * Stride().
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<std::uint8_t*>(bits);
    FOld = SelectObject(FDc, FBitmap);
}

Bitmap24::~Bitmap24() {
    // A bitmap cannot be deleted properly while a DC has it selected, so the old one goes back
    // first.
    SelectObject(FDc, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDc);
}

COLORREF Bitmap24::Pixel(int x, int y) const {
    if (FBits == nullptr || x < 0 || y < 0 || x >= FWidth || y >= FHeight) {
        return CLR_INVALID;
    }
    GdiFlush();
    // Rows are padded to 4 bytes: at width 5 a row takes 16, so pixel (1, 2) starts at byte 2 * 16
    // + 3 = 35, in the order blue, green, red.
    const std::uint8_t* p = FBits + static_cast<std::size_t>(y) * Stride() + x * 3;
    return RGB(p[2], p[1], p[0]);
}

bool Bitmap24::SaveBmp(const std::wstring& path) const {
    if (FBits == nullptr) {
        return false;
    }
    GdiFlush();
    const DWORD imageSize = static_cast<DWORD>(Stride() * FHeight);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = FWidth;
    header.biHeight = -FHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = imageSize;
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + imageSize;
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (out == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(&file, sizeof(file), 1, out) == 1 &&
                    std::fwrite(&header, sizeof(header), 1, out) == 1 &&
                    std::fwrite(FBits, imageSize, 1, out) == 1;
    // The file is closed even after a failed write, and a failed close counts as a failed save.
    return std::fclose(out) == 0 && ok;
}
