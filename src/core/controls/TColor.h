/*
 * Packs plain RGB colours and system colour indexes into one signed 32-bit value and takes them
 * apart again. The sign tells the two kinds apart, so isSystemColor must be asked before
 * systemColorIndex or SplitRGB gives a meaningful answer. SplitRGB and RGBColor are the only
 * places that know the byte order of a TColor; toRgb24 and fromRgb24 are built on them and swap
 * red and blue for pixel data. Everything here is constexpr, so the named colours are compile-time
 * constants.
 */
#pragma once

#include <cstdint>

// A colour as the forms describe it: $00BBGGRR (red in the low byte). A negative value names a
// system colour by its index in the low byte; it must be resolved to RGB (by the widget layer,
// from the palette) before any arithmetic on it.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
// Red sits in the low byte, the reverse of the usual web notation: 0x000080 is a dark red and
// 0x800000, clNavy, a dark blue.
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: the high byte set, the system colour index in the low byte.
enum class SystemColorIndex : std::uint8_t {
    // These numbers become the low byte of a system colour and match the Windows system colour
    // indexes, so they must not be renumbered.
    ScrollBar = 0,
    Background = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkSpace = 12,
    Highlight = 13,
    HighlightText = 14,
    BtnFace = 15,
    BtnShadow = 16,
    GrayText = 17,
    BtnText = 18,
    InactiveCaptionText = 19,
    BtnHighlight = 20,
    DkShadow3D = 21,
    Light3D = 22,
    InfoText = 23,
    InfoBk = 24,
    // Index 25 is left out, so this value has to be written explicitly; counting on from 24 would
    // shift the entries below.
    HotLight = 26,
    GradientActiveCaption = 27,
    GradientInactiveCaption = 28,
    MenuHighlight = 29,
    MenuBar = 30,
};

// The value is put together unsigned and then cast, which sets the sign bit: BtnFace, 15, becomes
// 0xFF00000F, or -16777201 as a TColor.
constexpr TColor systemColor(SystemColorIndex index) {
    return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(index));
}

inline constexpr TColor clScrollBar = systemColor(SystemColorIndex::ScrollBar);
inline constexpr TColor clBackground = systemColor(SystemColorIndex::Background);
inline constexpr TColor clActiveCaption = systemColor(SystemColorIndex::ActiveCaption);
inline constexpr TColor clInactiveCaption = systemColor(SystemColorIndex::InactiveCaption);
inline constexpr TColor clMenu = systemColor(SystemColorIndex::Menu);
inline constexpr TColor clWindow = systemColor(SystemColorIndex::Window);
inline constexpr TColor clWindowFrame = systemColor(SystemColorIndex::WindowFrame);
inline constexpr TColor clMenuText = systemColor(SystemColorIndex::MenuText);
inline constexpr TColor clWindowText = systemColor(SystemColorIndex::WindowText);
inline constexpr TColor clCaptionText = systemColor(SystemColorIndex::CaptionText);
inline constexpr TColor clActiveBorder = systemColor(SystemColorIndex::ActiveBorder);
inline constexpr TColor clInactiveBorder = systemColor(SystemColorIndex::InactiveBorder);
inline constexpr TColor clAppWorkSpace = systemColor(SystemColorIndex::AppWorkSpace);
inline constexpr TColor clHighlight = systemColor(SystemColorIndex::Highlight);
inline constexpr TColor clHighlightText = systemColor(SystemColorIndex::HighlightText);
inline constexpr TColor clBtnFace = systemColor(SystemColorIndex::BtnFace);
inline constexpr TColor clBtnShadow = systemColor(SystemColorIndex::BtnShadow);
inline constexpr TColor clGrayText = systemColor(SystemColorIndex::GrayText);
inline constexpr TColor clBtnText = systemColor(SystemColorIndex::BtnText);
inline constexpr TColor clInactiveCaptionText = systemColor(SystemColorIndex::InactiveCaptionText);
inline constexpr TColor clBtnHighlight = systemColor(SystemColorIndex::BtnHighlight);
// An enumerator cannot begin with a digit, so "3D" stands at the end of its name there but near
// the front in the constant.
inline constexpr TColor cl3DDkShadow = systemColor(SystemColorIndex::DkShadow3D);
inline constexpr TColor cl3DLight = systemColor(SystemColorIndex::Light3D);
inline constexpr TColor clInfoText = systemColor(SystemColorIndex::InfoText);
inline constexpr TColor clInfoBk = systemColor(SystemColorIndex::InfoBk);
inline constexpr TColor clHotLight = systemColor(SystemColorIndex::HotLight);
inline constexpr TColor clGradientActiveCaption =
    systemColor(SystemColorIndex::GradientActiveCaption);
inline constexpr TColor clGradientInactiveCaption =
    systemColor(SystemColorIndex::GradientInactiveCaption);
inline constexpr TColor clMenuHighlight = systemColor(SystemColorIndex::MenuHighlight);
inline constexpr TColor clMenuBar = systemColor(SystemColorIndex::MenuBar);

// RGB values use only the low 24 bits and are never negative, while the 0xFF high byte of a system
// colour sets the sign bit.
constexpr bool isSystemColor(TColor color) {
    return color < 0;
}

// Meaningful only when isSystemColor is true. For an RGB colour the low byte is its red: clRed
// would give 255, which names no enumerator.
constexpr SystemColorIndex systemColorIndex(TColor color) {
    return static_cast<SystemColorIndex>(static_cast<std::uint32_t>(color) & 0xFFu);
}

// The red, green and blue bytes of a resolved colour.
struct RgbBytes {
    // SplitRGB fills this struct by position, so the order red, green, blue must stay.
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RgbBytes&) const = default;
};

// The high byte is dropped without a check. An unresolved clBtnFace would therefore come out as
// red 15, green 0, blue 0, a near-black and not the palette's colour.
constexpr RgbBytes SplitRGB(TColor resolved) {
    const auto bits = static_cast<std::uint32_t>(resolved);
    return {static_cast<std::uint8_t>(bits & 0xFFu), static_cast<std::uint8_t>((bits >> 8) & 0xFFu),
            static_cast<std::uint8_t>((bits >> 16) & 0xFFu)};
}

// Each byte is widened to 32 bits before its shift. The high byte stays zero, so the result is
// never taken for a system colour: red 0xC0, green 0xC0, blue 0xC0 give 0xC0C0C0, clSilver.
constexpr TColor RGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<TColor>(static_cast<std::uint32_t>(red) |
                               (static_cast<std::uint32_t>(green) << 8) |
                               (static_cast<std::uint32_t>(blue) << 16));
}

// A resolved colour as 0x00RRGGBB, the pixel layout of RgbImage and of Qt's RGB values.
constexpr std::uint32_t toRgb24(TColor resolved) {
    // Red moves from the low byte to the third one: clMaroon, 0x000080, becomes 0x800000. A system
    // colour must be resolved first, as for SplitRGB.
    const RgbBytes bytes = SplitRGB(resolved);
    return (static_cast<std::uint32_t>(bytes.red) << 16) |
           (static_cast<std::uint32_t>(bytes.green) << 8) | bytes.blue;
}

// The inverse of toRgb24.
constexpr TColor fromRgb24(std::uint32_t rgb) {
    // Bits above the low 24, such as an alpha byte of 0xFF, are masked away; otherwise an opaque
    // pixel could turn into a negative value and read as a system colour.
    return RGBColor(static_cast<std::uint8_t>((rgb >> 16) & 0xFFu),
                    static_cast<std::uint8_t>((rgb >> 8) & 0xFFu),
                    static_cast<std::uint8_t>(rgb & 0xFFu));
}
