#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The X11 window managers whose caption buttons the clock knows.
enum class WindowManagerKind : std::uint8_t {
    Unknown,
    Openbox,
    Xfwm4,
    Fluxbox,
    IceWM,
    Metacity,
    KWin
};

// A caption button, whatever a manager's layout calls it.
enum class CaptionButton : std::uint8_t {
    Close,
    Maximize,
    Minimize,
    Shade,       // roll the window up into its title bar
    AllDesktops, // stick to every desktop
    Menu,        // the window menu or the window's icon
    Help,
    KeepAbove,
    KeepBelow,
    Hide,  // icewm: hide the window (no taskbar entry)
    Depth, // icewm: lower / raise
    Spacer,
};
inline constexpr std::size_t CaptionButtonKinds = 12;

// What the platform read of the running window manager, once per manager: which one it is
// and, where the manager publishes them, its right-hand layout and its theme's sizes.
// A size below zero (a width of 0) was not found, and the manager's default applies.
struct CaptionButtonFacts {
    WindowManagerKind manager = WindowManagerKind::Unknown;
    std::string layout;         // the manager's layout setting, in its own syntax; empty: default
    std::int32_t paddingX = -1; // openbox padding.width; fluxbox window.bevelWidth
    std::int32_t paddingY = -1; // openbox padding.height
    std::int32_t border = -1;   // openbox border.width
    std::int32_t clientPadding = -1; // openbox window.client.padding.width
    std::int32_t spacing = -1;       // xfwm4 button_spacing
    std::int32_t offset = -1;        // xfwm4 button_offset; icewm: the title's right end picture
    std::int32_t widthInset = 0; // icewm: a button without a picture is the bar's height less this
    std::array<std::int32_t, CaptionButtonKinds> widths{}; // xfwm4, icewm: the buttons' pictures
    std::string supported; // icewm TitleButtonsSupported; empty: the default

    bool operator==(const CaptionButtonFacts&) const = default;
};

// The caption buttons at the right end of a title bar, as each window manager lays them out:
// one table of the managers' names, layout syntaxes, defaults and button sizes.
class CaptionButtons {
public:
    // The manager that calls itself `netWmName` (_NET_WM_NAME of its check window).
    static WindowManagerKind identify(std::string_view netWmName);

    // The manager's layout setting as it would read it; its default when `layout` is empty.
    // Only the right-hand buttons, left to right.
    static std::vector<CaptionButton> rightButtons(WindowManagerKind manager,
                                                   std::string_view layout);

    // Pixels from the frame's inner right edge (the right edge less the frame width `frameY`)
    // to the left edge of the leftmost right-hand button, for a window of `style` (Win32 bits:
    // which of minimise and maximise it allows) whose title bar is `captionY` high. Nothing for
    // an unknown manager.
    static std::optional<std::int32_t> width(const CaptionButtonFacts& facts, std::uint32_t style,
                                             std::int32_t captionY, std::int32_t frameY);
};
