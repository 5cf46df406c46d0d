#pragma once

#include "core/app/ScreenScale.h"
#include "core/app/WindowFacts.h"

#include <cstdint>
#include <optional>

// How a window's thread sees the screen's scale (the system's DPI awareness contexts): its
// coordinates are 96-dpi pixels (unaware), pixels at the scale the system had when the program
// started (system aware), or physical pixels (per-monitor aware).
enum class DpiAwareness { Unaware, SystemAware, PerMonitor };

// The monitor that holds a window: its rectangle in physical pixels and its dots per inch.
struct MonitorScale {
    WindowRect rect;
    std::int32_t dpi = BaseDpi;
};

// The caption buttons the system reports, turned into physical screen pixels for the tick.
// Two reports exist: the desktop window manager's (DWMWA_CAPTION_BUTTON_BOUNDS, physical,
// relative to the window) and the window's own answer to WM_GETTITLEBARINFOEX, which the
// window's thread computes in its own coordinates. Neither is taken unless it lies within the
// window's visible frame: a report that cannot be right leaves the metrics' formula in charge.
namespace TitleBarButtons {

// Whether `rect` is not empty and lies within `outer`.
bool fitsIn(const std::optional<WindowRect>& rect, const WindowRect& outer);

// The frame the buttons must lie in: the visible frame where it is reported and fits in the
// window's rectangle, else that rectangle.
const WindowRect& frameOf(const WindowRect& windowRect,
                          const std::optional<WindowRect>& visibleFrame);

// The window manager's bounds placed on the screen. They are relative to the window, in the
// window's own pixels (an unaware window's counted at 96 dpi, a system-aware one's at
// `windowDpi`): scaled to the monitor's, then placed from the visible frame's top-left corner,
// or, where they do not fit there, from the window rectangle's (the two differ by the invisible
// resize borders). Taken only where the visible frame is known and they end at its right edge
// (within the 1-pixel border and a rounding); else nothing.
std::optional<WindowRect> fromDwm(const WindowRect& relative, DpiAwareness awareness,
                                  std::int32_t windowDpi, std::int32_t monitorDpi,
                                  const WindowRect& windowRect,
                                  const std::optional<WindowRect>& visibleFrame);

// The buttons a window reported (WM_GETTITLEBARINFOEX) in its own coordinates, in physical
// pixels: an unaware window counts 96-dpi pixels and a system-aware one pixels at `windowDpi`
// (what the system says of the window: the scale it had at the program's start), each scaled
// up to the monitor's scale from the monitor's top-left corner, which stays in place; a
// per-monitor aware window's answer is physical already. Edges round to the nearest pixel,
// halves away from zero.
WindowRect toPhysical(const WindowRect& reported, DpiAwareness awareness, std::int32_t windowDpi,
                      const MonitorScale& monitor);

// The inverse of toPhysical: physical pixels in the window's own coordinates, where its thread
// answers hit tests.
WindowRect toWindowCoordinates(const WindowRect& physical, DpiAwareness awareness,
                               std::int32_t windowDpi, const MonitorScale& monitor);

// The converted report where it fits in the frame (frameOf), else nothing.
std::optional<WindowRect> fromTitleBarInfo(const WindowRect& reported, DpiAwareness awareness,
                                           std::int32_t windowDpi, const MonitorScale& monitor,
                                           const WindowRect& windowRect,
                                           const std::optional<WindowRect>& visibleFrame);

} // namespace TitleBarButtons
