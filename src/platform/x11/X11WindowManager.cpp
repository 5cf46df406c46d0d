#include "platform/x11/X11WindowManager.h"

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
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply) < 4) {
        return XCB_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
}

// Names and paths are short; more is never read.
constexpr std::uint32_t TextLongs = 1024;

} // namespace

X11WindowManager::X11WindowManager(const char* display, WindowManagerConfig config)
    : config_(std::move(config)) {
    int screenNumber = 0;
    connection_ =
        xcb_connect(display != nullptr && display[0] != '\0' ? display : nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        return;
    }
    root_ = screens.data->root;
    const std::pair<xcb_atom_t*, const char*> atoms[] = {{&check_, "_NET_SUPPORTING_WM_CHECK"},
                                                         {&netWmName_, "_NET_WM_NAME"},
                                                         {&utf8_, "UTF8_STRING"},
                                                         {&obConfigFile_, "_OB_CONFIG_FILE"},
                                                         {&obTheme_, "_OB_THEME"}};
    xcb_intern_atom_cookie_t cookies[std::size(atoms)];
    for (std::size_t i = 0; i < std::size(atoms); ++i) {
        cookies[i] = xcb_intern_atom(connection_, 0,
                                     static_cast<std::uint16_t>(std::strlen(atoms[i].second)),
                                     atoms[i].second);
    }
    ++roundTrips_;
    for (std::size_t i = 0; i < std::size(atoms); ++i) {
        std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
            xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        *atoms[i].first = reply ? reply->atom : XCB_NONE;
    }
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    reread(); // at the start, so that ticks pay for nothing until the manager changes
}

X11WindowManager::~X11WindowManager() {
    xcb_disconnect(connection_);
}

const CaptionButtonFacts& X11WindowManager::facts() {
    if (root_ == XCB_NONE || xcb_connection_has_error(connection_) != 0) {
        return facts_;
    }
    readEvents();
    if (stale_) {
        reread();
    }
    return facts_;
}

// Only what arrived already: reading the queue sends nothing to the server.
void X11WindowManager::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const bool onRoot = notify->window == root_ &&
                                (notify->atom == check_ || notify->atom == obConfigFile_ ||
                                 notify->atom == obTheme_);
            const bool renamed = notify->window == checkWindow_ && notify->atom == netWmName_;
            stale_ = stale_ || onRoot || renamed;
        }
        std::free(event);
    }
}

void X11WindowManager::reread() {
    xcb_connection_t* c = connection_;
    const auto checkCookie = xcb_get_property(c, 0, root_, check_, XCB_ATOM_WINDOW, 0, 1);
    const auto configCookie = xcb_get_property(c, 0, root_, obConfigFile_, utf8_, 0, TextLongs);
    const auto themeCookie = xcb_get_property(c, 0, root_, obTheme_, utf8_, 0, TextLongs);
    ++roundTrips_;
    const xcb_window_t window = windowOf(collect(c, checkCookie).get());
    ManagerHints hints;
    hints.openboxConfigFile = textOf(collect(c, configCookie).get());
    hints.openboxTheme = textOf(collect(c, themeCookie).get());

    std::string name;
    if (window != XCB_NONE) {
        // Its renaming is heard from now on: some managers name the window after announcing it.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
        const auto nameCookie = xcb_get_property(c, 0, window, netWmName_, utf8_, 0, TextLongs);
        ++roundTrips_;
        name = textOf(collect(c, nameCookie).get());
    }
    checkWindow_ = window;
    stale_ = false;
    facts_ = config_.read(CaptionButtons::identify(name), hints);
}
