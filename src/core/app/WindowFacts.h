#pragma once

#include <cstdint>
#include <optional>
#include <string>

// An opaque top-level window id of the platform; 0 is no window.
using WindowHandle = std::uint64_t;
inline constexpr WindowHandle kNoWindow = 0;

// Win32 window-style bits; other platforms fill the same bits.
namespace WindowStyle {
inline constexpr std::uint32_t Visible = 0x10000000;
inline constexpr std::uint32_t Disabled = 0x08000000;
inline constexpr std::uint32_t Border = 0x00800000;
inline constexpr std::uint32_t DlgFrame = 0x00400000;
inline constexpr std::uint32_t Caption = Border | DlgFrame;
inline constexpr std::uint32_t SysMenu = 0x00080000;
inline constexpr std::uint32_t ThickFrame = 0x00040000; // a sizing border: resizable
inline constexpr std::uint32_t MinimizeBox = 0x00020000;
inline constexpr std::uint32_t MaximizeBox = 0x00010000;
} // namespace WindowStyle

struct WindowRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const WindowRect&) const = default;
};

// Where a window's caption lies as its own hit tests tell, the way the system finds a program's
// buttons when the program draws its own title bar: the leftmost caption button and the drag
// area (HTCAPTION) beside it.
struct CaptionHits {
    std::int32_t buttonsLeft = 0; // the leftmost caption button's first column
    std::int32_t dragLeft = 0; // the drag area beside the buttons starts here (none: buttonsLeft)
    std::int32_t bandTop = 0;  // the rows of the drag area beside the buttons
    std::int32_t bandBottom = 0;

    bool operator==(const CaptionHits&) const = default;
};

// What the system says of mains and battery; 255 / 0xFFFFFFFF mean "cannot tell".
struct PowerStatus {
    std::uint8_t acLineStatus = 1;
    std::uint8_t batteryPercent = 255;
    std::uint32_t batteryLifeTime = 0xFFFFFFFF;
    std::uint32_t batteryFullLifeTime = 0xFFFFFFFF;
    // Win32's BatteryFlag: 8 charging, 128 no battery (1, 2, 4 high, low, critical), 255 when
    // the system cannot tell. Only the tooltip's words use it; the strip does not.
    std::uint8_t batteryFlag = 255;

    bool operator==(const PowerStatus&) const = default;
};

// What the platform reports of the foreground window and the metrics of its frame. A window
// that is gone reads as an empty title, a zero style and an empty rectangle.
struct WindowFacts {
    WindowHandle foregroundWindow = kNoWindow;
    std::u16string title; // at most 254 UTF-16 units
    std::uint32_t style = 0;
    WindowRect windowRect;
    std::int32_t frameY = 0;
    std::int32_t captionY = 0;
    std::int32_t buttonX = 0;
    // Where the platform reads the metrics at the scale of the monitor that holds the window
    // (Windows): that monitor's dots per inch. The strip then draws its glyphs at a whole
    // factor of it (glyphFactor) and the offsets inside the strip scale with them; elsewhere
    // the front end's label face already is in device pixels.
    std::optional<std::int32_t> dpi;
    // Where the platform knows its window manager's caption buttons: the pixels from the
    // frame's inner right edge to the leftmost right-hand button, in place of ButtonX per button.
    std::optional<std::int32_t> captionButtonsWidth;
    // Where the system reports them (the title bars Windows draws), in screen pixels: the
    // bounding rectangle of the caption buttons as drawn, and the visible frame (the window's
    // rectangle without its invisible resize borders). Empty where nothing is reported: a
    // minimised window, a title bar the program draws itself, Wine, X11.
    std::optional<WindowRect> captionButtons;
    std::optional<WindowRect> visibleFrame;
    // Where the window answers hit tests with caption buttons (Windows), in screen pixels: the
    // strip stands beside them over the drag area, or hides where that cannot hold it. Empty
    // where the window answers nothing useful (no buttons, hung, out of reach).
    std::optional<CaptionHits> captionHits;
    // The work area of the monitor that holds the window, where the platform knows it: the
    // strip never stands outside it (a maximised window's rectangle reaches past the monitor).
    std::optional<WindowRect> workArea;
    // The window (or its frame) was raised, lowered or moved since the last reading, so it may
    // now cover the strip; platforms that keep the strip above all windows leave it false.
    bool restacked = false;
};
