#pragma once

#include "core/app/CaptionButtons.h"
#include "platform/linux/WindowManagerConfig.h"

#include <cstdint>

#include <xcb/xcb.h>

// The running window manager (the name on its _NET_SUPPORTING_WM_CHECK window) and its caption
// buttons' layout and sizes. Keeps its own X connection, listening for changes of the root's
// manager properties, so that while the manager stays the same asking costs no request to
// the X server and no file read.
class X11WindowManager {
public:
    // `display` as in $DISPLAY; null or empty uses $DISPLAY. Reads the running manager at
    // once; without a display the manager reads as unknown.
    X11WindowManager(const char* display, WindowManagerConfig config);
    ~X11WindowManager();
    X11WindowManager(const X11WindowManager&) = delete;
    X11WindowManager& operator=(const X11WindowManager&) = delete;

    // The manager's facts, read again first when a manager started, ended or was replaced, or
    // openbox loaded another configuration, since the last call.
    const CaptionButtonFacts& facts();
    // Counts the times the facts were read again, so that what is worked out from them can be
    // kept until they change.
    std::uint64_t factsReadings() const { return FReadings; }

    // The connection's descriptor for an event loop to watch; -1 when not connected.
    int eventDescriptor() const;
    // Takes the events that have arrived, without waiting; true when the manager may have
    // changed since.
    bool dispatchEvents();
    // While an event loop watches eventDescriptor() and calls dispatchEvents() when it is
    // readable, facts() takes only the events the connection has read already.
    void setWatchedByLoop(bool watched) { FWatchedByLoop = watched; }

    // Times this object has waited for the X server since it was made.
    std::uint64_t roundTrips() const { return FRoundTrips; }

    // xcb's error of a connection that worked and has broken since; 0 while it works (or
    // never did).
    int brokenError() const;

private:
    bool connected() const;
    enum class Source { Socket, Queue };
    bool takeEvents(Source source);
    void reread();

    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = XCB_NONE;
    xcb_window_t FCheckWindow = XCB_NONE;
    xcb_atom_t FCheck = XCB_NONE;
    xcb_atom_t FNetWmName = XCB_NONE;
    xcb_atom_t FUtf8 = XCB_NONE;
    xcb_atom_t FObConfigFile = XCB_NONE;
    xcb_atom_t FObTheme = XCB_NONE;
    bool FStale = true;
    bool FWatchedByLoop = false;
    std::uint64_t FReadings = 0;
    WindowManagerConfig FConfig;
    CaptionButtonFacts FFacts;
    std::uint64_t FRoundTrips = 0;
};
