#pragma once

#include "core/app/WindowFacts.h"

#include <optional>

#include <windows.h>

// What the system reports of a window's title bar beyond the metrics, in screen pixels.
struct TitleBarReport {
    std::optional<WindowRect> captionButtons;
    std::optional<WindowRect> visibleFrame;
};

// Asks the window itself (WM_GETTITLEBARINFOEX, which the system's default handling answers
// for the title bars it draws) and then the desktop window manager
// (DWMWA_CAPTION_BUTTON_BOUNDS, DWMWA_EXTENDED_FRAME_BOUNDS). Nothing for a minimised window
// or where neither answers (Wine 8 answers neither).
namespace TitleBarReader {
TitleBarReport read(HWND window, const RECT& windowRect);
} // namespace TitleBarReader
