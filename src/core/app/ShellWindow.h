#pragma once

#include "core/app/CaptionButtons.h"
#include "core/app/ClientDecorations.h"
#include "core/app/WindowFacts.h"

#include <cstdint>
#include <optional>
#include <string>

// Who draws a window's title bar.
enum class TitleBarOwner : std::uint8_t {
    None,       // nobody: the window has no title bar
    Compositor, // the compositor draws a frame around it (X11 programs on GNOME, KWin's)
    Client,     // the program draws its own (GTK header bars, libadwaita, browsers)
};

// The kinds of window that carry a title bar; every other kind (menus, tooltips, docks, the
// desktop, splash screens) reads as Other.
enum class ShellWindowType : std::uint8_t { Other, Normal, Dialog, ModalDialog, Utility };

// What a compositor extension reports of the active window on a Wayland session, in its own
// stage pixels. `stageScale` turns them into device pixels (1 where the stage counts device
// pixels, the monitor's factor where it counts logical ones).
struct ShellWindowReport {
    std::uint64_t id = 0; // the compositor's id of the window; 0: no window is active
    std::u16string title;
    WindowRect frame;  // the visible frame, without shadows or invisible borders
    WindowRect client; // the program's own area; below the title bar where the compositor draws it
    ShellWindowType type = ShellWindowType::Other;
    TitleBarOwner titleBar = TitleBarOwner::None;
    ClientToolkit toolkit = ClientToolkit::Unknown;
    bool fullscreen = false;
    bool maximized = false;
    bool minimized = false;
    bool canMinimize = false;
    bool canMaximize = false;
    bool canClose = false;
    bool resizable = false;
    std::int32_t scale = 1;      // the monitor's whole factor
    std::int32_t stageScale = 1; // device pixels per stage pixel
    std::string buttonLayout;    // GNOME's button-layout; empty: the default
    std::string appId;           // the program's id (Wayland app id, X11 class)
    // Who draws the compositor's frames: mutter (with the theme metacity draws too) or KWin
    // (with Breeze), and that manager's own right-hand layout (KWin: kwinrc's ButtonsOnRight;
    // empty: its default).
    WindowManagerKind frameManager = WindowManagerKind::Metacity;
    // mutter 44 and later frame X11 programs with a GTK 4 header bar (its mutter-x11-frames
    // client) instead of the theme metacity draws with: its buttons stand as in a header bar.
    bool gtkFrames = false;
    std::string frameLayout;
    // The program's process where the compositor knows it (KWin), so the platform can tell
    // which toolkit draws a title bar the compositor does not; 0: not known.
    std::int32_t pid = 0;
    // The window's X11 id where it is an X11 program's and the compositor reports no client
    // area of it (Plasma 5.27), so the platform can ask XWayland for its frame; 0: none.
    std::uint32_t x11Window = 0;
    // Changes each time the compositor loaded its settings again (KWin's reconfigure), so
    // the layouts read beside the report are read again.
    std::uint32_t settingsGeneration = 0;
    // Where the compositor knows them (KWin's decorations): the title bar's height and the
    // caption buttons' bounding rectangle, stage pixels.
    std::optional<std::int32_t> titleBarHeight;
    std::optional<WindowRect> captionButtons;

    bool operator==(const ShellWindowReport&) const = default;
};

// The window's facts as the tick reads them, in device pixels: the style bits say whether it
// has a normal title bar and which buttons it allows, the caption buttons' place comes from
// the compositor's frame (GNOME's layout with mutter's sizes, as metacity draws them; KWin's
// layout with Breeze's, as on X11), from the toolkit's table for a title bar the program
// draws, or, where neither is known, from a one-button margin. The clock's own dialogs (the app id
// AppIdentity::DesktopId) carry Qt's title bar.
void shellWindowFacts(const ShellWindowReport& report, WindowFacts& facts);

// `rect` in stage pixels turned into device pixels, and back (halves rounded down).
WindowRect toDevicePixels(const WindowRect& rect, std::int32_t stageScale);
WindowRect toStagePixels(const WindowRect& rect, std::int32_t stageScale);
