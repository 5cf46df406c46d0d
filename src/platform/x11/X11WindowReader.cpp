#include "platform/x11/X11WindowReader.h"
#include "platform/x11/XcbScreen.h"

#include "platform/x11/CompoundText.h"
#include "platform/x11/TitleText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Collects one reply; an X error is swallowed and reads as no reply.
template <typename T, typename Cookie, typename Fetch>
Reply<T> collect(xcb_connection_t* c, Cookie cookie, Fetch fetch) {
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(fetch(c, cookie, &error));
    if (error != nullptr) {
        std::free(error);
        reply.reset();
    }
    return reply;
}

Reply<xcb_get_property_reply_t> collectProperty(xcb_connection_t* c,
                                                xcb_get_property_cookie_t cookie) {
    return collect<xcb_get_property_reply_t>(c, cookie, xcb_get_property_reply);
}

template <typename T>
std::span<const T> valuesOf(const xcb_get_property_reply_t* reply, std::uint8_t format) {
    if (reply == nullptr || reply->type == XCB_NONE || reply->format != format) {
        return {};
    }
    const int length = xcb_get_property_value_length(reply);
    return {static_cast<const T*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(length) / sizeof(T)};
}

std::string_view bytesOf(const xcb_get_property_reply_t* reply) {
    const auto bytes = valuesOf<char>(reply, 8);
    return {bytes.data(), bytes.size()};
}

bool holds(std::span<const xcb_atom_t> atoms, xcb_atom_t atom) {
    for (const xcb_atom_t a : atoms) {
        if (a == atom) {
            return true;
        }
    }
    return false;
}

// A frame extent as a size on the screen: any client may publish the property, and values
// beyond X's 16-bit coordinates would overflow the rectangle arithmetic.
std::int32_t frameExtent(std::uint32_t value) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(value, 0x7FFF));
}

// Longer titles are cut to 254 UTF-16 units, which never need more than 762 UTF-8 bytes.
constexpr std::uint32_t TitleLongs = 256;
constexpr std::uint32_t AtomListLongs = 64;

// Window managers nest a client two or three windows deep at most; a deeper chain is not
// followed further (its top is then not listened to).
constexpr int MaxAncestors = 8;

void selectEvents(xcb_connection_t* c, xcb_window_t window, std::uint32_t events) {
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
}

// No window: an empty title (its buffer kept), a zero style, an empty rectangle, zero metrics.
void clearWindowPart(WindowFacts& facts) {
    facts.foregroundWindow = kNoWindow;
    facts.title.clear();
    facts.style = 0;
    facts.windowRect = {};
    facts.frameY = 0;
    facts.captionY = 0;
    facts.buttonX = 0;
}

} // namespace

struct X11WindowReader::Properties {
    Reply<xcb_get_property_reply_t> netName;
    Reply<xcb_get_property_reply_t> name;
    Reply<xcb_get_property_reply_t> extents;
    Reply<xcb_get_property_reply_t> state;
    Reply<xcb_get_property_reply_t> actions;
    Reply<xcb_get_geometry_reply_t> geometry;
    Reply<xcb_translate_coordinates_reply_t> origin;
    Reply<xcb_get_window_attributes_reply_t> attributes;
    Reply<xcb_query_tree_reply_t> tree; // only when the window is new
};

X11WindowReader::X11WindowReader(const char* display) {
    const XcbScreen screen = connectToScreen(display);
    FConnection = screen.connection;
    if (screen.root == XCB_NONE) {
        return;
    }
    FRoot = screen.root;
    constexpr std::string_view CompoundTextName = "COMPOUND_TEXT";
    const auto compound =
        xcb_intern_atom(FConnection, 0, static_cast<std::uint16_t>(CompoundTextName.size()),
                        CompoundTextName.data());
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(FConnection, &FEwmh);
    FEwmhReady = cookies != nullptr && xcb_ewmh_init_atoms_replies(&FEwmh, cookies, nullptr) != 0;
    const auto atom =
        collect<xcb_intern_atom_reply_t>(FConnection, compound, xcb_intern_atom_reply);
    FCompoundText = atom ? atom->atom : XCB_NONE;
    // From here on every change of the active window is heard.
    selectEvents(FConnection, FRoot, XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_flush(FConnection);
}

X11WindowReader::~X11WindowReader() {
    if (FEwmhReady) {
        xcb_ewmh_connection_wipe(&FEwmh);
    }
    xcb_disconnect(FConnection);
}

bool X11WindowReader::connected() const {
    return FEwmhReady && xcb_connection_has_error(FConnection) == 0;
}

void X11WindowReader::read(WindowFacts& facts) {
    if (!connected()) {
        clearWindowPart(facts);
        facts.restacked = false;
        return;
    }
    takeEvents(FWatchedByLoop ? Source::Queue : Source::Socket);
    if (!FLastHolds) {
        readFresh(FLast);
        FLastHolds = true;
        // Events that came in while the replies were awaited may be newer than the replies.
        takeEvents(Source::Queue);
    }
    facts.foregroundWindow = FLast.foregroundWindow;
    facts.title = FLast.title;
    facts.style = FLast.style;
    facts.windowRect = FLast.windowRect;
    facts.frameY = FLast.frameY;
    facts.captionY = FLast.captionY;
    facts.buttonX = FLast.buttonX;
    facts.restacked = std::exchange(FRestacked, false);
}

int X11WindowReader::brokenError() const {
    return FEwmhReady ? xcb_connection_has_error(FConnection) : 0;
}

int X11WindowReader::eventDescriptor() const {
    return connected() ? xcb_get_file_descriptor(FConnection) : -1;
}

void X11WindowReader::dispatchEvents() {
    if (connected()) {
        takeEvents(Source::Socket);
    }
}

void X11WindowReader::takeQueuedEvents() {
    if (connected()) {
        takeEvents(Source::Queue);
    }
}

// Reading the socket sends nothing to the server; what concerns the facts makes the next read
// ask again, and the watcher hears of it once for the whole batch.
void X11WindowReader::takeEvents(Source source) {
    bool changed = false;
    while (xcb_generic_event_t* event = source == Source::Socket
                                            ? xcb_poll_for_event(FConnection)
                                            : xcb_poll_for_queued_event(FConnection)) {
        if (event->response_type == 0 && FErrors) {
            FErrors(*reinterpret_cast<const xcb_generic_error_t*>(event));
        }
        changed = concerns(*event) || changed;
        std::free(event);
    }
    if (changed) {
        FLastHolds = false;
        if (FChanged) {
            FChanged();
        }
    }
}

// Errors (of requests about windows that are gone) and events of other windows do not.
bool X11WindowReader::concerns(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (e.window == FRoot) {
            const bool active = e.atom == FEwmh._NET_ACTIVE_WINDOW;
            FActiveKnown = FActiveKnown && !active;
            return active;
        }
        return !FChain.empty() && e.window == FChain.front() &&
               (e.atom == FEwmh._NET_WM_NAME || e.atom == XCB_ATOM_WM_NAME ||
                e.atom == FEwmh._NET_WM_STATE || e.atom == FEwmh._NET_FRAME_EXTENTS ||
                e.atom == FEwmh._NET_WM_ALLOWED_ACTIONS);
    }
    case XCB_CONFIGURE_NOTIFY: {
        const bool ours =
            watched(reinterpret_cast<const xcb_configure_notify_event_t&>(event).window);
        FRestacked = FRestacked || ours;
        return ours;
    }
    case XCB_MAP_NOTIFY:
        return watched(reinterpret_cast<const xcb_map_notify_event_t&>(event).window);
    case XCB_UNMAP_NOTIFY:
        return watched(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
    case XCB_DESTROY_NOTIFY:
        return watched(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
    case XCB_REPARENT_NOTIFY: {
        const bool ours =
            watched(reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window);
        FChainHolds = FChainHolds && !ours;
        return ours;
    }
    default:
        return false;
    }
}

bool X11WindowReader::watched(xcb_window_t window) const {
    return std::find(FChain.begin(), FChain.end(), window) != FChain.end();
}

void X11WindowReader::readFresh(WindowFacts& facts) {
    clearWindowPart(facts);
    if (!FActiveKnown) {
        FActive = readActiveWindow();
        FActiveKnown = true;
    }
    if (FActive == XCB_NONE) {
        unwatchChain();
        return;
    }
    facts.foregroundWindow = FActive;
    if (!readWindow(FActive, facts)) {
        facts.title.clear();
    }
}

xcb_window_t X11WindowReader::readActiveWindow() {
    const auto cookie =
        xcb_get_property(FConnection, 0, FRoot, FEwmh._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 0, 1);
    ++FRoundTrips;
    const auto reply = collectProperty(FConnection, cookie);
    const auto windows = valuesOf<xcb_window_t>(reply.get(), 32);
    return windows.empty() ? XCB_NONE : windows.front();
}

// All requests go out before the first reply is awaited: one round trip.
bool X11WindowReader::readWindow(xcb_window_t window, WindowFacts& facts) {
    xcb_connection_t* c = FConnection;
    // Listened to before it is read, so that no change falls between the two.
    const bool newWindow = !FChainHolds || FChain.empty() || FChain.front() != window;
    if (newWindow) {
        unwatchChain();
        selectEvents(c, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
        FChain.push_back(window);
    }
    const auto netName =
        xcb_get_property(c, 0, window, FEwmh._NET_WM_NAME, FEwmh.UTF8_STRING, 0, TitleLongs);
    const auto name =
        xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, TitleLongs);
    const auto extents =
        xcb_get_property(c, 0, window, FEwmh._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 0, 4);
    const auto state =
        xcb_get_property(c, 0, window, FEwmh._NET_WM_STATE, XCB_ATOM_ATOM, 0, AtomListLongs);
    const auto actions = xcb_get_property(c, 0, window, FEwmh._NET_WM_ALLOWED_ACTIONS,
                                          XCB_ATOM_ATOM, 0, AtomListLongs);
    const auto geometry = xcb_get_geometry(c, window);
    const auto origin = xcb_translate_coordinates(c, window, FRoot, 0, 0);
    const auto attributes = xcb_get_window_attributes(c, window);
    xcb_query_tree_cookie_t tree{};
    if (newWindow) {
        tree = xcb_query_tree(c, window);
    }

    ++FRoundTrips;
    Properties p;
    p.netName = collectProperty(c, netName);
    p.name = collectProperty(c, name);
    p.extents = collectProperty(c, extents);
    p.state = collectProperty(c, state);
    p.actions = collectProperty(c, actions);
    p.geometry = collect<xcb_get_geometry_reply_t>(c, geometry, xcb_get_geometry_reply);
    p.origin =
        collect<xcb_translate_coordinates_reply_t>(c, origin, xcb_translate_coordinates_reply);
    p.attributes =
        collect<xcb_get_window_attributes_reply_t>(c, attributes, xcb_get_window_attributes_reply);
    if (newWindow) {
        p.tree = collect<xcb_query_tree_reply_t>(c, tree, xcb_query_tree_reply);
        walkUp(window, p.tree ? p.tree->parent : XCB_NONE, p);
    }
    // A window destroyed before or during this round answers some requests with errors.
    if (!p.netName || !p.name || !p.extents || !p.state || !p.actions || !p.geometry || !p.origin ||
        !p.attributes) {
        return false;
    }
    fillFrom(p, facts);
    return true;
}

// A reparenting window manager moves and restacks its frame, not the window: each ancestor
// below the root is listened to, and the window's place read again after each one is, so
// that a move between the first reading and the listening is not missed.
void X11WindowReader::walkUp(xcb_window_t window, xcb_window_t parent, Properties& p) {
    xcb_connection_t* c = FConnection;
    for (int depth = 0; depth < MaxAncestors && parent != XCB_NONE && parent != FRoot; ++depth) {
        selectEvents(c, parent, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        FChain.push_back(parent);
        const auto tree = xcb_query_tree(c, parent);
        const auto origin = xcb_translate_coordinates(c, window, FRoot, 0, 0);
        ++FRoundTrips;
        const auto up = collect<xcb_query_tree_reply_t>(c, tree, xcb_query_tree_reply);
        auto moved =
            collect<xcb_translate_coordinates_reply_t>(c, origin, xcb_translate_coordinates_reply);
        if (moved) {
            p.origin = std::move(moved);
        }
        parent = up ? up->parent : XCB_NONE;
    }
    FChainHolds = true;
}

// Errors of windows that are gone come back as events, and are let pass.
void X11WindowReader::unwatchChain() {
    for (const xcb_window_t window : FChain) {
        selectEvents(FConnection, window, XCB_EVENT_MASK_NO_EVENT);
    }
    FChain.clear();
    FChainHolds = false;
}

void X11WindowReader::fillFrom(const Properties& p, WindowFacts& facts) const {
    if (p.netName->type == FEwmh.UTF8_STRING && p.netName->format == 8) {
        TitleText::fromUtf8(bytesOf(p.netName.get()), facts.title);
    } else if (p.name->type == FEwmh.UTF8_STRING) {
        TitleText::fromUtf8(bytesOf(p.name.get()), facts.title);
    } else if (p.name->type == FCompoundText && FCompoundText != XCB_NONE) {
        CompoundText::decode(bytesOf(p.name.get()), facts.title);
    } else {
        TitleText::fromLatin1(bytesOf(p.name.get()), facts.title);
    }

    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
    const auto extents = valuesOf<std::uint32_t>(p.extents.get(), 32);
    if (extents.size() == 4) {
        left = frameExtent(extents[0]);
        right = frameExtent(extents[1]);
        top = frameExtent(extents[2]);
        bottom = frameExtent(extents[3]);
    }
    const std::int32_t border = p.geometry->border_width;
    const std::int32_t x = p.origin->dst_x;
    const std::int32_t y = p.origin->dst_y;
    facts.windowRect = {x - border - left, y - border - top, x + p.geometry->width + border + right,
                        y + p.geometry->height + border + bottom};
    facts.frameY = right;
    facts.captionY = top - right;
    // The caption buttons' width is not published; openbox's buttons are about as wide as
    // the title bar is high.
    facts.buttonX = top - right;
    facts.style = styleOf(p);
}

std::uint32_t X11WindowReader::styleOf(const Properties& p) const {
    const auto state = valuesOf<xcb_atom_t>(p.state.get(), 32);
    const auto actions = valuesOf<xcb_atom_t>(p.actions.get(), 32);
    const auto extents = valuesOf<std::uint32_t>(p.extents.get(), 32);

    std::uint32_t style = 0;
    if (p.attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
        !holds(state, FEwmh._NET_WM_STATE_HIDDEN)) {
        style |= WindowStyle::Visible;
    }
    const bool titleBar = extents.size() == 4 && frameExtent(extents[2]) > frameExtent(extents[1]);
    if (titleBar && !holds(state, FEwmh._NET_WM_STATE_FULLSCREEN)) {
        style |= WindowStyle::Caption;
    }
    if (holds(actions, FEwmh._NET_WM_ACTION_CLOSE)) {
        style |= WindowStyle::SysMenu;
    }
    if (holds(actions, FEwmh._NET_WM_ACTION_RESIZE)) {
        style |= WindowStyle::ThickFrame;
    }
    if (holds(actions, FEwmh._NET_WM_ACTION_MINIMIZE)) {
        style |= WindowStyle::MinimizeBox;
    }
    if (holds(actions, FEwmh._NET_WM_ACTION_MAXIMIZE_HORZ) ||
        holds(actions, FEwmh._NET_WM_ACTION_MAXIMIZE_VERT)) {
        style |= WindowStyle::MaximizeBox;
    }
    return style;
}
