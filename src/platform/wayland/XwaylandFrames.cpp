/*
 * Works out an X11 window's client area by taking the frame extents, read from the X server, off
 * the frame rectangle. clientArea answers from FLast while the window and the frame's size stay
 * the same; otherwise readExtents asks the server, opening the connection through connect when
 * there is none. Each reading waits for a reply, which the kept result saves. An absent answer is
 * kept in the same way as a found one.
 */
#include "platform/wayland/XwaylandFrames.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// xcb hands over replies allocated with malloc, so they must go back through std::free, not
// delete.
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Moving the frame to the origin makes a merely moved window compare equal: 100,50,900,650 becomes
// 0,0,800,600.
WindowRect sizeOnly(const WindowRect& frame) {
    return WindowRect{0, 0, frame.right - frame.left, frame.bottom - frame.top};
}

} // namespace

XwaylandFrames::~XwaylandFrames() {
    if (FConnection != nullptr) {
        xcb_disconnect(FConnection);
    }
}

bool XwaylandFrames::connect() {
    // The first attempt's outcome stands, so a session without an X server is not tried again for
    // each window. readExtents clears FTried after a lost connection.
    if (FTried) {
        return FConnection != nullptr;
    }
    FTried = true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    // xcb_connect returns an object even on failure; the error has to be asked for, and the object
    // still needs disconnecting.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    static constexpr const char Name[] = "_NET_FRAME_EXTENTS";
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof Name - 1, Name), nullptr));
    if (!atom) {
        xcb_disconnect(connection);
        return false;
    }
    // Set only once the atom is known, so a connection that is not null implies a usable
    // FExtentsAtom.
    FConnection = connection;
    FExtentsAtom = atom->atom;
    return true;
}

std::optional<WindowRect> XwaylandFrames::readExtents(std::uint32_t window) {
    if (!connect()) {
        return std::nullopt;
    }
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        FConnection,
        xcb_get_property(FConnection, 0, window, FExtentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (xcb_connection_has_error(FConnection) != 0) {
        // XWayland went (KWin restarts it): a new connection when next asked.
        xcb_disconnect(FConnection);
        FConnection = nullptr;
        FTried = false;
        return std::nullopt;
    }
    // A window without the property replies with format 0; four 32-bit values make exactly 16
    // bytes.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
        return std::nullopt;
    }
    std::uint32_t sides[4] = {};
    std::memcpy(sides, xcb_get_property_value(reply.get()), sizeof sides);
    // Left, right, top, bottom, each far less than a screen.
    for (const std::uint32_t side : sides) {
        if (side > 4096) {
            return std::nullopt;
        }
    }
    // The property's order is changed to the rectangle's: 4,4,30,5 becomes left 4, top 30, right
    // 4, bottom 5.
    return WindowRect{static_cast<std::int32_t>(sides[0]), static_cast<std::int32_t>(sides[2]),
                      static_cast<std::int32_t>(sides[1]), static_cast<std::int32_t>(sides[3])};
}

std::optional<WindowRect> XwaylandFrames::clientArea(std::uint32_t window,
                                                     const WindowRect& frame) {
    const std::pair<std::uint32_t, WindowRect> key{window, sizeOnly(frame)};
    if (!FLast || FLast->first != key) {
        FLast.emplace(key, readExtents(window));
    }
    const std::optional<WindowRect>& extents = FLast->second;
    if (!extents) {
        return std::nullopt;
    }
    // The extents as left, top, right, bottom.
    return WindowRect{frame.left + extents->left, frame.top + extents->top,
                      frame.right - extents->right, frame.bottom - extents->bottom};
}
