#pragma once

#include "core/app/TitleBarButtons.h"
#include "core/app/WindowFacts.h"

#include <optional>

#include <windows.h>

// What the system reports of a window's title bar beyond the metrics, in physical screen
// pixels.
struct TitleBarReport {
    std::optional<WindowRect> captionButtons;
    std::optional<WindowRect> visibleFrame;
};

// Reads the visible frame (DWMWA_EXTENDED_FRAME_BOUNDS, physical) and the caption buttons:
// the desktop window manager's first (DWMWA_CAPTION_BUTTON_BOUNDS, relative to the window, in
// the window's own pixels: taken only anchored to the visible frame's right edge), then the
// window's own answer (WM_GETTITLEBARINFOEX, which the window's thread answers in its own
// coordinates). Both are converted from the window's DPI awareness on `monitor`; what cannot lie
// in the visible frame is not taken. Nothing for a minimised window; Wine 8 answers neither.
namespace TitleBarReader {
TitleBarReport read(HWND window, const WindowRect& windowRect, const MonitorScale& monitor);
// Whether the desktop window manager hides the window (DWMWA_CLOAKED: on another virtual
// desktop, a suspended program's frame): the user cannot see it.
bool isCloaked(HWND window);
} // namespace TitleBarReader
