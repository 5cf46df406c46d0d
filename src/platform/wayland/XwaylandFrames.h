#pragma once

#include "core/app/WindowFacts.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <utility>

// The frame KWin draws around an X11 program's window, as XWayland tells it: the window's
// _NET_FRAME_EXTENTS (left, right, top, bottom). Plasma 5.27's scripts report no client area
// of an X11 window, so the platform asks XWayland, over a connection of its own opened when
// first needed. The last window's extents are kept while its frame keeps its size.
class XwaylandFrames {
public:
    XwaylandFrames() = default;
    ~XwaylandFrames();
    XwaylandFrames(const XwaylandFrames&) = delete;
    XwaylandFrames& operator=(const XwaylandFrames&) = delete;

    // The client area inside `frame` of the X11 window `window`; nothing when XWayland cannot
    // be reached or the window has no extents.
    std::optional<WindowRect> clientArea(std::uint32_t window, const WindowRect& frame);

private:
    bool connect();
    std::optional<WindowRect> readExtents(std::uint32_t window);

    xcb_connection_t* FConnection = nullptr;
    xcb_atom_t FExtentsAtom = XCB_NONE;
    bool FTried = false;
    // The window, its frame's size and the extents read for them.
    std::optional<std::pair<std::pair<std::uint32_t, WindowRect>, std::optional<WindowRect>>> FLast;
};
