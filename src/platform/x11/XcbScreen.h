#pragma once

#include <xcb/xcb.h>

// A connection of its own to an X display and the root window of the screen it names.
struct XcbScreen {
    xcb_connection_t* connection = nullptr; // never null; check it with xcb_connection_has_error
    xcb_window_t root = XCB_NONE;           // XCB_NONE when the display or its screen is missing
};

// Connects to `display` (null or empty: $DISPLAY).
XcbScreen connectToScreen(const char* display);
