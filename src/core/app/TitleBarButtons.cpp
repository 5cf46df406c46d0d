/*
 * Converts caption button rectangles between a window's own pixels and the monitor's, and hands
 * back a reported one only when it lies inside the window. Each conversion first settles one
 * logical dpi: when it equals the monitor's, the rectangle passes unchanged, otherwise its four
 * edges are scaled one by one. fromDwm scales offsets and then tries two origins, while
 * fromTitleBarInfo scales about the monitor's corner through toPhysical and then checks the
 * bounds. No state is kept between calls.
 */
#include "core/app/TitleBarButtons.h"

namespace {

// Widened before subtracting, since the distance between two 32-bit edges can exceed 32 bits. A
// reversed rectangle gives a negative width, which fitsIn rejects.
std::int64_t widthOf(const WindowRect& rect) {
    return std::int64_t{rect.right} - rect.left;
}

std::int64_t heightOf(const WindowRect& rect) {
    return std::int64_t{rect.bottom} - rect.top;
}

WindowRect offsetBy(const WindowRect& rect, std::int32_t dx, std::int32_t dy) {
    return WindowRect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// value * numerator / denominator, rounded to the nearest whole number, halves away from zero.
std::int32_t scaled(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    // The sign is split off below because integer division truncates toward zero: 101 from 96 to
    // 144 dpi is 151.5 and gives 152, and -101 gives -152.
    const std::int64_t product = value * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<std::int32_t>(product >= 0 ? (product + half) / denominator
                                                  : -((-product + half) / denominator));
}

std::int32_t toPhysicalCoordinate(std::int32_t logical, std::int32_t origin,
                                  std::int32_t logicalDpi, std::int32_t monitorDpi) {
    // Only the distance from the origin is scaled, so the origin maps to itself: with origin 1920,
    // 2020 at 96 dpi becomes 1920 + 150 = 2070 at 144. toWindowCoordinates passes the two dpi
    // values swapped to go back.
    return origin + scaled(std::int64_t{logical} - origin, monitorDpi, logicalDpi);
}

// The dots per inch a window's own coordinates count: the monitor's where they are physical
// (per-monitor aware, or a scale that cannot be told).
std::int32_t logicalDpiOf(DpiAwareness awareness, std::int32_t windowDpi, std::int32_t monitorDpi) {
    const std::int32_t logicalDpi = awareness == DpiAwareness::Unaware ? BaseDpi : windowDpi;
    // Returning the monitor's own value makes the callers' equality test skip scaling, so a zero
    // or negative dpi never becomes a divisor.
    if (awareness == DpiAwareness::PerMonitor || logicalDpi <= 0 || monitorDpi <= 0) {
        return monitorDpi;
    }
    return logicalDpi;
}

// The window manager's buttons end this close to the visible frame's right edge: its 1-pixel
// border and a pixel of rounding.
constexpr std::int64_t AnchorSlack = 2;

} // namespace

namespace TitleBarButtons {

bool fitsIn(const std::optional<WindowRect>& rect, const WindowRect& outer) {
    // Shared edges count as inside. The empty optional is tested first, before anything
    // dereferences it.
    return rect && widthOf(*rect) > 0 && heightOf(*rect) > 0 && rect->left >= outer.left &&
           rect->top >= outer.top && rect->right <= outer.right && rect->bottom <= outer.bottom;
}

const WindowRect& frameOf(const WindowRect& windowRect,
                          const std::optional<WindowRect>& visibleFrame) {
    // Yields a reference to one of the arguments, not a copy, so the result must not outlive them.
    return fitsIn(visibleFrame, windowRect) ? *visibleFrame : windowRect;
}

std::optional<WindowRect> fromDwm(const WindowRect& relative, DpiAwareness awareness,
                                  std::int32_t windowDpi, std::int32_t monitorDpi,
                                  const WindowRect& windowRect,
                                  const std::optional<WindowRect>& visibleFrame) {
    // Without a frame there is no right edge to check the placement against, so the window
    // rectangle is no substitute here as it is in frameOf.
    if (!fitsIn(visibleFrame, windowRect)) {
        return std::nullopt;
    }
    const WindowRect& frame = *visibleFrame;
    const std::int32_t logicalDpi = logicalDpiOf(awareness, windowDpi, monitorDpi);
    const WindowRect size = logicalDpi == monitorDpi
                                ? relative
                                : WindowRect{scaled(relative.left, monitorDpi, logicalDpi),
                                             scaled(relative.top, monitorDpi, logicalDpi),
                                             scaled(relative.right, monitorDpi, logicalDpi),
                                             scaled(relative.bottom, monitorDpi, logicalDpi)};
    // The order matters, as the first fit wins. With a window from 100 and a frame from 107 to
    // 1093, a right offset of 986 fits from the frame; 993 would end at 1100, outside it, but from
    // the window it ends at 1093.
    for (const WindowRect* origin : {&frame, &windowRect}) {
        const WindowRect placed = offsetBy(size, origin->left, origin->top);
        // fitsIn has already ruled out a right edge past the frame, so the gap is 0 or more and
        // one upper limit is enough.
        if (fitsIn(placed, frame) && std::int64_t{frame.right} - placed.right <= AnchorSlack) {
            return placed;
        }
    }
    return std::nullopt;
}

WindowRect toPhysical(const WindowRect& reported, DpiAwareness awareness, std::int32_t windowDpi,
                      const MonitorScale& monitor) {
    const std::int32_t logicalDpi = logicalDpiOf(awareness, windowDpi, monitor.dpi);
    if (logicalDpi == monitor.dpi) {
        return reported;
    }
    // Each axis has its own fixed point, the monitor's left for x and its top for y, which keeps
    // monitors at negative coordinates right too.
    const auto x = [&](std::int32_t value) {
        return toPhysicalCoordinate(value, monitor.rect.left, logicalDpi, monitor.dpi);
    };
    const auto y = [&](std::int32_t value) {
        return toPhysicalCoordinate(value, monitor.rect.top, logicalDpi, monitor.dpi);
    };
    return WindowRect{x(reported.left), y(reported.top), x(reported.right), y(reported.bottom)};
}

WindowRect toWindowCoordinates(const WindowRect& physical, DpiAwareness awareness,
                               std::int32_t windowDpi, const MonitorScale& monitor) {
    // The same choice of dpi as in toPhysical, so both directions agree on when nothing is scaled.
    // Rounding can still cost a pixel on a round trip: at 144 dpi, 151 from the origin becomes
    // 101, and 101 becomes 152.
    const std::int32_t logicalDpi = logicalDpiOf(awareness, windowDpi, monitor.dpi);
    if (logicalDpi == monitor.dpi) {
        return physical;
    }
    const auto x = [&](std::int32_t value) {
        return toPhysicalCoordinate(value, monitor.rect.left, monitor.dpi, logicalDpi);
    };
    const auto y = [&](std::int32_t value) {
        return toPhysicalCoordinate(value, monitor.rect.top, monitor.dpi, logicalDpi);
    };
    return WindowRect{x(physical.left), y(physical.top), x(physical.right), y(physical.bottom)};
}

std::optional<WindowRect> fromTitleBarInfo(const WindowRect& reported, DpiAwareness awareness,
                                           std::int32_t windowDpi, const MonitorScale& monitor,
                                           const WindowRect& windowRect,
                                           const std::optional<WindowRect>& visibleFrame) {
    const WindowRect physical = toPhysical(reported, awareness, windowDpi, monitor);
    // Where no usable visible frame is known, the window rectangle is the limit, so this report
    // can still be taken when fromDwm gives nothing.
    if (fitsIn(physical, frameOf(windowRect, visibleFrame))) {
        return physical;
    }
    return std::nullopt;
}

} // namespace TitleBarButtons
