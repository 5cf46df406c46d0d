/*
 * Paints an RgbImage on a device context and decodes bitmap files into one, both through a 32-bit
 * top-down DIB. Decoding goes in stages: DecodeBitmap checks the signature, readLayout turns the
 * header into bounded sizes, those are held against the bytes present, and only then does GDI
 * convert the pixels into a DIB section that is copied out. A stage that fails sets `why` and
 * yields nothing.
 */
#include "win32/controls/GdiImage.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::size_t CoreHeaderBytes = 12;
constexpr std::size_t InfoHeaderBytes = 40;
// No glyph strip comes near these; they keep a hostile header from asking for gigabytes.
constexpr std::int64_t MaxSide = 32767;
constexpr std::int64_t MaxPixels = 16 * 1024 * 1024;

// Copies because the fields are not aligned in the file. There is no range check, so the caller
// must know that `at` + 4 lies within the bytes.
std::uint32_t u32At(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

std::uint16_t u16At(std::string_view bytes, std::size_t at) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

BITMAPINFO topDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, the order in which pixels are copied here. Rows of
    // 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// What the header says, in the terms the size checks need.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0; // rows, whichever way they run
    unsigned bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::int64_t imageBytes = 0; // what the pixel data needs
    std::size_t headerBytes = 0; // the header, its masks and its colour table
};

std::optional<Layout> readLayout(std::string_view bytes, std::u16string& why) {
    const std::uint32_t headerSize = u32At(bytes, FileHeaderBytes);
    Layout layout;
    std::uint32_t coloursUsed = 0;
    std::size_t entryBytes = 4;
    // This older header has 16-bit sizes and three-byte colour entries. Its last field ends at
    // byte 26, the minimum DecodeBitmap has already checked.
    if (headerSize == CoreHeaderBytes) {
        layout.width = u16At(bytes, 18);
        layout.height = u16At(bytes, 20);
        layout.bitCount = u16At(bytes, 24);
        entryBytes = 3;
    } else if (headerSize >= InfoHeaderBytes && FileHeaderBytes + InfoHeaderBytes <= bytes.size()) {
        layout.width = static_cast<std::int32_t>(u32At(bytes, 18));
        const auto height = static_cast<std::int32_t>(u32At(bytes, 22));
        // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
        // bits. It becomes 2147483648, which the limit below refuses.
        layout.height = height < 0 ? -std::int64_t{height} : height;
        layout.bitCount = u16At(bytes, 28);
        layout.compression = u32At(bytes, 30);
        // Counts only for run-length data, whose size cannot be worked out from the dimensions;
        // packed formats replace it below.
        layout.imageBytes = u32At(bytes, 34);
        coloursUsed = u32At(bytes, 46);
    } else {
        why = u"not a bitmap";
        return std::nullopt;
    }
    // The sides are tested before the product: 5000 by 4000 passes the first limits, but its
    // 20000000 pixels exceed 16777216.
    if (layout.width <= 0 || layout.height <= 0 || layout.width > MaxSide ||
        layout.height > MaxSide || layout.width * layout.height > MaxPixels) {
        why = u"the picture's size cannot be used";
        return std::nullopt;
    }
    const bool packed = layout.compression == BI_RGB || layout.compression == BI_BITFIELDS;
    const bool runLength = layout.compression == BI_RLE8 || layout.compression == BI_RLE4;
    if (!packed && !runLength) {
        why = u"a compression that is not supported";
        return std::nullopt;
    }
    if (packed) {
        // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 =
        // 16 bytes rather than 15.
        const std::int64_t stride = (layout.width * layout.bitCount + 31) / 32 * 4;
        layout.imageBytes = stride * layout.height;
    }
    // A count of zero means a full table, so 8 bits give 256 entries, 1024 bytes at four each.
    // Deeper pictures count none.
    const std::size_t colours =
        layout.bitCount <= 8 ? (coloursUsed != 0 ? coloursUsed : (1u << layout.bitCount)) : 0;
    // Three masks of four bytes follow the 40-byte header; larger headers contain them.
    const std::size_t masks =
        layout.compression == BI_BITFIELDS && headerSize == InfoHeaderBytes ? 12 : 0;
    layout.headerBytes = headerSize + masks + colours * entryBytes;
    return layout;
}

} // namespace

namespace GdiImage {

void Draw(HDC canvas, int x, int y, const RgbImage& image) {
    if (image.empty()) {
        return;
    }
    // 0x00RRGGBB is the byte order of a 32-bit DIB's pixels: blue, green, red, unused.
    const BITMAPINFO info = topDown32(image.width, image.height);
    SetDIBitsToDevice(canvas, x, y, static_cast<DWORD>(image.width),
                      static_cast<DWORD>(image.height), 0, 0, 0, static_cast<UINT>(image.height),
                      image.pixels.data(), &info, DIB_RGB_COLORS);
}

std::optional<RgbImage> DecodeBitmap(std::string_view bytes, std::u16string& why) {
    if (bytes.size() < FileHeaderBytes + CoreHeaderBytes || !bytes.starts_with("BM")) {
        why = u"not a bitmap";
        return std::nullopt;
    }
    const std::optional<Layout> layout = readLayout(bytes, why);
    if (!layout) {
        return std::nullopt;
    }
    const std::size_t bitsAt = u32At(bytes, 10);
    // bitsAt is tested before the subtraction, which is unsigned and would wrap round if it were
    // larger than the file.
    if (FileHeaderBytes + layout->headerBytes > bytes.size() || bitsAt > bytes.size() ||
        layout->imageBytes > static_cast<std::int64_t>(bytes.size() - bitsAt)) {
        why = u"the file is cut short";
        return std::nullopt;
    }
    // The header and colour table, aligned as GDI expects them.
    std::vector<std::uint32_t> header((layout->headerBytes + 3) / 4 + 1);
    std::memcpy(header.data(), bytes.data() + FileHeaderBytes, layout->headerBytes);

    const int width = static_cast<int>(layout->width);
    const int height = static_cast<int>(layout->height);
    const BITMAPINFO target = topDown32(width, height);
    void* pixels = nullptr;
    const HDC screen = GetDC(nullptr);
    const HBITMAP image = CreateDIBSection(screen, &target, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // GDI does the unpacking and palette lookup here. Zero rows means failure, as does a section
    // that could not be made.
    const int rows =
        image != nullptr
            ? SetDIBits(screen, image, 0, static_cast<UINT>(height), bytes.data() + bitsAt,
                        reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS)
            : 0;
    std::optional<RgbImage> result;
    if (rows > 0) {
        // GDI may batch its work; the flush ensures the pixels are written before they are read
        // directly.
        GdiFlush();
        RgbImage decoded(width, height);
        const auto* source = static_cast<const std::uint32_t*>(pixels);
        for (std::size_t i = 0; i < decoded.pixels.size(); ++i) {
            // The fourth byte carries no colour and is cleared to fit 0x00RRGGBB.
            decoded.pixels[i] = source[i] & 0x00FFFFFFu;
        }
        result = std::move(decoded);
    } else {
        why = u"a bitmap that cannot be read";
    }
    if (image != nullptr) {
        // Frees the section's pixel memory too, so the copy has to be finished by now.
        DeleteObject(image);
    }
    ReleaseDC(nullptr, screen);
    return result;
}

} // namespace GdiImage
