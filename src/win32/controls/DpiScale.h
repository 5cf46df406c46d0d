#pragma once

#include <windows.h>

// Sizes at a screen's scale for the windows and controls the program draws: design pixels at
// 96 dots per inch, turned into device pixels at the dots per inch of the monitor a window
// stands on. The per-monitor calls of Windows 10 (1607) and 8.1 are looked up when first used;
// an older Windows has one scale for all, which they then read.
namespace DpiScale {

inline constexpr int BaseDpi = 96;

// `pixels` at 96 dpi, at `dpi`: rounded to the nearest pixel, halves away from zero.
int scaled(int pixels, int dpi);
RECT scaled(const RECT& design, int dpi);

// The dots per inch of a monitor, and of the monitor that holds most of `window` (the
// primary's for none).
int ofMonitor(HMONITOR monitor);
int ofWindowsMonitor(HWND window);

// A system metric at `dpi` (GetSystemMetricsForDpi).
int metric(int index, int dpi);

// The window rectangle for a client rectangle at `dpi` (AdjustWindowRectExForDpi).
void adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi);

// The system font's height at `dpi` (the system's own font is made at the primary's scale).
int systemFontHeight(int dpi);

} // namespace DpiScale
