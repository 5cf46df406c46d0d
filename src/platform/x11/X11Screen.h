#pragma once

#include "core/app/WindowFacts.h"

#include <string>

#include <xcb/xcb.h>

// The screen as X11 describes it, and windows placed on it in device pixels, over a
// connection that someone else owns.
class X11Screen {
public:
    X11Screen(xcb_connection_t* connection, xcb_window_t root)
        : FConnection(connection), FRoot(root) {}

    // The root window's RESOURCE_MANAGER text (what xrdb loaded: Xft.dpi and the rest);
    // empty when there is none or the connection is broken.
    std::string resources() const;

    // Configures `window`'s position and size; the request is sent at once. An error (the
    // window is gone) comes back as an event, which the connection's owner discards.
    void place(xcb_window_t window, const WindowRect& bounds) const;

private:
    xcb_connection_t* FConnection;
    xcb_window_t FRoot;
};
