#pragma once

#include "core/app/WindowFacts.h"

#include <cstdint>
#include <string>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

// Reads the active window's part of a facts over its own X connection, in at most two
// round trips: the root's active window first, then every property of that window at once.
class X11WindowReader {
public:
    // `display` as in $DISPLAY; null or empty uses $DISPLAY.
    explicit X11WindowReader(const char* display);
    ~X11WindowReader();
    X11WindowReader(const X11WindowReader&) = delete;
    X11WindowReader& operator=(const X11WindowReader&) = delete;

    // False when the display could not be opened or the connection has broken since.
    bool connected() const;

    // A window that is gone or answers with an error reads as an empty title, a zero style,
    // an empty rectangle and zero metrics; no window reads the same with kNoWindow.
    void read(WindowFacts& facts);

    // The connection and its screen's root, for the other requests of the platform; the
    // connection may be broken (connected()).
    xcb_connection_t* connection() const { return FConnection; }
    xcb_window_t root() const { return FRoot; }

    // Times this reader has waited for the X server since it was made.
    std::uint64_t roundTrips() const { return FRoundTrips; }

private:
    struct Properties;
    void discardEvents();
    xcb_window_t readActiveWindow();
    bool readWindow(xcb_window_t window, WindowFacts& facts);
    void fillFrom(const Properties& p, WindowFacts& facts) const;
    std::uint32_t styleOf(const Properties& p) const;

    xcb_connection_t* FConnection = nullptr;
    xcb_ewmh_connection_t FEwmh{};
    bool FEwmhReady = false;
    xcb_window_t FRoot = XCB_NONE;
    xcb_atom_t FCompoundText = XCB_NONE; // the type of titles in COMPOUND_TEXT
    std::uint64_t FRoundTrips = 0;
};
