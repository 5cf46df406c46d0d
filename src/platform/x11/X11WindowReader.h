#pragma once

#include "core/app/WindowFacts.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

// Reads the active window's part of a facts over its own X connection, and keeps what it read
// until the X server reports a change: the root's active window, and the active window's (and
// its frame's) moves, resizes, restacking, title, state, frame extents, allowed actions,
// mapping and destruction. A read with no such change since the last one sends no request.
// Otherwise it takes a round trip for the active window when that changed, one for every
// property of the window at once, and one more for each window between it and the root when
// it is new (a window manager's frame).
class X11WindowReader {
public:
    // `display` as in $DISPLAY; null or empty uses $DISPLAY.
    explicit X11WindowReader(const char* display);
    ~X11WindowReader();
    X11WindowReader(const X11WindowReader&) = delete;
    X11WindowReader& operator=(const X11WindowReader&) = delete;

    // False when the display could not be opened or the connection has broken since.
    bool connected() const;
    // xcb's error of a connection that worked and has broken since; 0 while it works (or
    // never did).
    int brokenError() const;

    // A window that is gone or answers with an error reads as an empty title, a zero style,
    // an empty rectangle and zero metrics; no window reads the same with kNoWindow.
    void read(WindowFacts& facts);

    // From now on `changed` is called for each batch of events that may change what read()
    // gives, from dispatchEvents(), from read() and from takeQueuedEvents().
    void watch(std::function<void()> changed) { FChanged = std::move(changed); }
    // From now on `failed` is given each error the server sends on the connection (the
    // reader's own requests about windows that are gone earn them too), as events are taken.
    void watchErrors(std::function<void(const xcb_generic_error_t&)> failed) {
        FErrors = std::move(failed);
    }
    // While an event loop watches eventDescriptor() and calls dispatchEvents() when it is
    // readable, read() takes only the events the connection has read already: a read at rest
    // then makes no system call.
    void setWatchedByLoop(bool watched) { FWatchedByLoop = watched; }
    // The connection's descriptor for an event loop to watch; -1 when not connected.
    int eventDescriptor() const;
    // Takes the events that have arrived on the connection, without waiting.
    void dispatchEvents();
    // Takes the events the connection has already read while waiting for a reply; due after
    // any request made over connection() by someone else, since the descriptor will not tell.
    void takeQueuedEvents();

    // The connection and its screen's root, for the other requests of the platform; the
    // connection may be broken (connected()).
    xcb_connection_t* connection() const { return FConnection; }
    xcb_window_t root() const { return FRoot; }

    // Times this reader has waited for the X server since it was made.
    std::uint64_t roundTrips() const { return FRoundTrips; }

private:
    struct Properties;
    enum class Source { Socket, Queue };
    void takeEvents(Source source);
    bool concerns(const xcb_generic_event_t& event);
    bool watched(xcb_window_t window) const;
    void readFresh(WindowFacts& facts);
    xcb_window_t readActiveWindow();
    bool readWindow(xcb_window_t window, WindowFacts& facts);
    void unwatchChain();
    void walkUp(xcb_window_t window, xcb_window_t parent, Properties& p);
    void fillFrom(const Properties& p, WindowFacts& facts) const;
    std::uint32_t styleOf(const Properties& p) const;

    xcb_connection_t* FConnection = nullptr;
    xcb_ewmh_connection_t FEwmh{};
    bool FEwmhReady = false;
    xcb_window_t FRoot = XCB_NONE;
    xcb_atom_t FCompoundText = XCB_NONE; // the type of titles in COMPOUND_TEXT
    std::uint64_t FRoundTrips = 0;

    std::function<void()> FChanged;
    std::function<void(const xcb_generic_error_t&)> FErrors;
    bool FWatchedByLoop = false;
    // What the last read found, and whether it still holds.
    WindowFacts FLast;
    bool FLastHolds = false;
    // The window or an ancestor was configured (moved, resized or restacked) since the last
    // read.
    bool FRestacked = false;
    bool FActiveKnown = false;
    xcb_window_t FActive = XCB_NONE;
    // The active window and its ancestors below the root, whose changes are listened to;
    // walked again when the window is reparented.
    std::vector<xcb_window_t> FChain;
    bool FChainHolds = false;
};
