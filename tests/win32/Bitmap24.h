#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A 24-bit top-down image in a memory DC, for drawing into and reading pixels back.
class Bitmap24 {
public:
    Bitmap24(int width, int height);
    Bitmap24(const Bitmap24&) = delete;
    Bitmap24& operator=(const Bitmap24&) = delete;
    ~Bitmap24();

    HDC Dc() const { return FDc; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The pixel as a COLORREF (0x00BBGGRR); out of range gives CLR_INVALID.
    COLORREF Pixel(int x, int y) const;
    bool SaveBmp(const std::wstring& path) const;

private:
    int FWidth;
    int FHeight;
    HDC FDc;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    std::uint8_t* FBits = nullptr;
    int Stride() const { return (FWidth * 3 + 3) & ~3; }
};
