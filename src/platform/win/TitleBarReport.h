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

// Asks the desktop window manager first (DWMWA_CAPTION_BUTTON_BOUNDS, placed in the window by
// DWMWA_EXTENDED_FRAME_BOUNDS: both physical), then the window itself (WM_GETTITLEBARINFOEX,
// which the window's thread answers in its own coordinates: converted from its DPI awareness
// on `monitor`). What cannot lie in the visible frame is not taken. Nothing for a minimised
// window or where neither answers (Wine 8 answers neither).
namespace TitleBarReader {
TitleBarReport read(HWND window, const WindowRect& windowRect, const MonitorScale& monitor);
} // namespace TitleBarReader
