#pragma once

#include "core/app/TitleBarButtons.h"

#include <optional>

#include <windows.h>

#include <cstdint>

// The scale of monitors and windows as Windows 10 (1607 and later) reports it, per monitor.
// The calls are looked up when first used, so the program still starts on an older Windows,
// where everything reads at the one scale of the system (GetDeviceCaps, GetSystemMetrics).
namespace Win32Dpi {

// The dots per inch of `monitor` (GetDpiForMonitor, the effective scale).
std::int32_t ofMonitor(HMONITOR monitor);

// The monitor that holds most of `window`, or the nearest one, with its rectangle and scale.
MonitorScale monitorOf(HWND window);
// The work area (without the taskbar and the desktop's toolbars) of the monitor that holds
// `window`; nothing where the system tells none.
std::optional<WindowRect> workAreaOf(HWND window);

// A system metric (SM_CYFRAME...) at `dpi` (GetSystemMetricsForDpi).
std::int32_t metric(int index, std::int32_t dpi);

// How `window`'s thread sees the scale (GetWindowDpiAwarenessContext), and the dots per inch
// the system gives it (GetDpiForWindow: 96 for an unaware window, the system's scale at its
// start for a system-aware one, its monitor's for a per-monitor aware one).
DpiAwareness awarenessOf(HWND window);
std::int32_t ofWindow(HWND window);

} // namespace Win32Dpi
