/*
 * Keeps facts about the running window manager's caption buttons up to date over a connection of
 * its own. The constructor looks up the atoms, subscribes to property changes on the root window
 * and does a first reread. After that, takeEvents marks the facts stale when a relevant property
 * changes, and the next call of facts rereads them, so asking costs no round trip while nothing
 * changes. Without a root window the object stays disconnected and facts returns what it holds.
 */
#include "platform/x11/X11WindowManager.h"
#include "platform/x11/XcbScreen.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

// One reply; an X error (a window already gone) reads as no reply.
PropertyReply collect(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    // The error is ours to free once xcb fills it in.
    xcb_generic_error_t* error = nullptr;
    PropertyReply reply(xcb_get_property_reply(c, cookie, &error));
    if (error != nullptr) {
        std::free(error);
        reply.reset();
    }
    return reply;
}

std::string textOf(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 8) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

xcb_window_t windowOf(const xcb_get_property_reply_t* reply) {
    // A property that is not set has format 0; the length test also keeps an empty value from
    // being read as a window.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply) < 4) {
        return XCB_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
}

// Names and paths are short; more is never read.
constexpr std::uint32_t TextLongs = 1024;

} // namespace

X11WindowManager::X11WindowManager(const char* display, WindowManagerConfig config)
    : FConfig(std::move(config)) {
    const XcbScreen screen = connectToScreen(display);
    // Stored before the root is checked, because the destructor disconnects it in either case.
    FConnection = screen.connection;
    if (screen.root == XCB_NONE) {
        return;
    }
    FRoot = screen.root;
    const std::pair<xcb_atom_t*, const char*> atoms[] = {{&FCheck, "_NET_SUPPORTING_WM_CHECK"},
                                                         {&FNetWmName, "_NET_WM_NAME"},
                                                         {&FUtf8, "UTF8_STRING"},
                                                         {&FObConfigFile, "_OB_CONFIG_FILE"},
                                                         {&FObTheme, "_OB_THEME"}};
    xcb_intern_atom_cookie_t cookies[std::size(atoms)];
    // The names are sent together and the replies collected afterwards, so five atoms cost one
    // round trip. An atom that fails stays XCB_NONE.
    for (std::size_t i = 0; i < std::size(atoms); ++i) {
        cookies[i] = xcb_intern_atom(FConnection, 0,
                                     static_cast<std::uint16_t>(std::strlen(atoms[i].second)),
                                     atoms[i].second);
    }
    ++FRoundTrips;
    for (std::size_t i = 0; i < std::size(atoms); ++i) {
        std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
            xcb_intern_atom_reply(FConnection, cookies[i], nullptr));
        *atoms[i].first = reply ? reply->atom : XCB_NONE;
    }
    // Subscribed before the first reread: a change that falls between the two still arrives as an
    // event and is not lost.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &events);
    reread(); // at the start, so that ticks pay for nothing until the manager changes
}

X11WindowManager::~X11WindowManager() {
    xcb_disconnect(FConnection);
}

bool X11WindowManager::connected() const {
    return FRoot != XCB_NONE && xcb_connection_has_error(FConnection) == 0;
}

int X11WindowManager::brokenError() const {
    // A connection that never gave a root reports 0, so failing to connect is not told as a
    // connection that broke.
    return FRoot != XCB_NONE ? xcb_connection_has_error(FConnection) : 0;
}

const CaptionButtonFacts& X11WindowManager::facts() {
    if (!connected()) {
        return FFacts;
    }
    // When a loop watches the socket, reading it is left to dispatchEvents, and this takes just
    // the events that earlier replies brought into the queue.
    takeEvents(FWatchedByLoop ? Source::Queue : Source::Socket);
    if (FStale) {
        reread();
    }
    return FFacts;
}

int X11WindowManager::eventDescriptor() const {
    return connected() ? xcb_get_file_descriptor(FConnection) : -1;
}

bool X11WindowManager::dispatchEvents() {
    // Rereads nothing itself; a true result tells the caller that the next facts call will.
    return connected() && takeEvents(Source::Socket);
}

// Only what arrived already: reading sends nothing to the server. True when an event made
// the facts stale.
bool X11WindowManager::takeEvents(Source source) {
    bool staled = false;
    while (xcb_generic_event_t* event = source == Source::Socket
                                            ? xcb_poll_for_event(FConnection)
                                            : xcb_poll_for_queued_event(FConnection)) {
        // The top bit marks events sent by other clients and is masked off to leave the type.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const bool onRoot = notify->window == FRoot &&
                                (notify->atom == FCheck || notify->atom == FObConfigFile ||
                                 notify->atom == FObTheme);
            // The name sits on the manager's check window and not on the root, so it is matched
            // apart from the root's properties.
            const bool renamed = notify->window == FCheckWindow && notify->atom == FNetWmName;
            staled = staled || onRoot || renamed;
        }
        std::free(event);
    }
    // Added to the old value, since an earlier change may still be waiting for its reread.
    FStale = FStale || staled;
    return staled;
}

void X11WindowManager::reread() {
    xcb_connection_t* c = FConnection;
    // Three requests share the first round trip. The name needs the window found by the first of
    // them and so costs a second one.
    const auto checkCookie = xcb_get_property(c, 0, FRoot, FCheck, XCB_ATOM_WINDOW, 0, 1);
    const auto configCookie = xcb_get_property(c, 0, FRoot, FObConfigFile, FUtf8, 0, TextLongs);
    const auto themeCookie = xcb_get_property(c, 0, FRoot, FObTheme, FUtf8, 0, TextLongs);
    ++FRoundTrips;
    const xcb_window_t window = windowOf(collect(c, checkCookie).get());
    ManagerHints hints;
    hints.openboxConfigFile = textOf(collect(c, configCookie).get());
    hints.openboxTheme = textOf(collect(c, themeCookie).get());

    std::string name;
    if (window != XCB_NONE) {
        // Its renaming is heard from now on: some managers name the window after announcing it.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Selected before the name is asked for, so a renaming after the answer raises an event
        // and makes the facts stale again.
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
        const auto nameCookie = xcb_get_property(c, 0, window, FNetWmName, FUtf8, 0, TextLongs);
        ++FRoundTrips;
        name = textOf(collect(c, nameCookie).get());
    }
    FCheckWindow = window;
    // Events that came in while the replies were awaited are still queued, and the next takeEvents
    // can set this again.
    FStale = false;
    // With no check window or no name, identify is given an empty string.
    FFacts = FConfig.read(CaptionButtons::identify(name), hints);
    // Counts each reread, even one that found the same facts, so a user can tell a new reading
    // without comparing them.
    ++FReadings;
}
