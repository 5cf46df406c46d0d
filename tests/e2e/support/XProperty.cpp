/*
 * Turns xcb's request-and-cookie calls into blocking functions that return plain vectors, strings
 * and optionals. Queries pass their cookie to collect, which waits for the answer and hands back
 * an owned reply or null, and callers turn null into an empty or absent result. The two setters
 * only queue a request and wait for nothing, so their effect is certain only after sync or another
 * query on the same connection.
 */
#include "XProperty.h"

#include <cstdlib>
#include <memory>

namespace XProperty {
namespace {

// xcb allocates replies with malloc, so they must go back through free, not delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

template <typename T, typename Cookie, typename Fetch>
Reply<T> collect(xcb_connection_t* c, Cookie cookie, Fetch fetch) {
    // Asking for the error here makes this function its owner. A broken connection gives neither
    // reply nor error, and the null reply is then returned as it is.
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(fetch(c, cookie, &error));
    const bool failed = error != nullptr;
    std::free(error);
    return failed ? nullptr : std::move(reply);
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p) {
    // The length counts 32-bit units, so 1 << 20 reads at most 4 MiB. A property that does not
    // exist is no error: its reply has format 0, which the callers' format checks turn into an
    // empty result.
    return collect<xcb_get_property_reply_t>(
        c, xcb_get_property(c, 0, w, p, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        xcb_get_property_reply);
}

template <typename T> std::vector<T> values32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p) {
    const auto reply = property(c, w, p);
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* first = static_cast<const T*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes give 3 values. They are copied out before the reply
    // is freed.
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

void sync(xcb_connection_t* c) {
    // The focus itself is of no interest. The server handles a connection's requests in order, so
    // this reply proves the earlier ones are done.
    collect<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c), xcb_get_input_focus_reply);
}

xcb_atom_t intern(xcb_connection_t* c, std::string_view name) {
    const auto reply = collect<xcb_intern_atom_reply_t>(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_window_t> windows(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p) {
    auto result = values32<xcb_window_t>(c, w, p);
    // A property can hold a single XCB_NONE to say "no window"; callers then get an empty list
    // instead of a window 0.
    if (!result.empty() && result.front() == XCB_NONE) {
        result.clear();
    }
    return result;
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p) {
    return values32<std::uint32_t>(c, w, p);
}

std::vector<xcb_atom_t> atoms(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p) {
    return values32<xcb_atom_t>(c, w, p);
}

std::string text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p) {
    const auto reply = property(c, w, p);
    if (!reply || reply->format != 8) {
        return {};
    }
    // Built from pointer and length because property bytes have no terminator and may contain
    // zeros.
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

void setText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p, xcb_atom_t type,
             std::string_view bytes) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, p, type, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

void setCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p, xcb_atom_t type,
                  const std::vector<std::uint32_t>& values) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, p, type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t w) {
    const auto reply =
        collect<xcb_query_tree_reply_t>(c, xcb_query_tree(c, w), xcb_query_tree_reply);
    if (!reply) {
        return {};
    }
    const xcb_window_t* first = xcb_query_tree_children(reply.get());
    return {first, first + xcb_query_tree_children_length(reply.get())};
}

// The root window has no parent, so it yields XCB_NONE, while nullopt means the query failed.
std::optional<xcb_window_t> parent(xcb_connection_t* c, xcb_window_t w) {
    const auto reply =
        collect<xcb_query_tree_reply_t>(c, xcb_query_tree(c, w), xcb_query_tree_reply);
    if (!reply) {
        return std::nullopt;
    }
    return reply->parent;
}

std::optional<xcb_get_window_attributes_reply_t> attributes(xcb_connection_t* c, xcb_window_t w) {
    const auto reply = collect<xcb_get_window_attributes_reply_t>(
        c, xcb_get_window_attributes(c, w), xcb_get_window_attributes_reply);
    if (!reply) {
        return std::nullopt;
    }
    return *reply;
}

std::optional<ScreenRect> outerRect(xcb_connection_t* c, xcb_window_t w, xcb_window_t root) {
    const auto geometry =
        collect<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, w), xcb_get_geometry_reply);
    const auto origin = collect<xcb_translate_coordinates_reply_t>(
        c, xcb_translate_coordinates(c, w, root, 0, 0), xcb_translate_coordinates_reply);
    if (!geometry || !origin) {
        return std::nullopt;
    }
    // Translating (0, 0) gives the corner inside the border. With that corner at 100, 50, a size
    // of 300 by 200 and a border of 2, the result is 98, 48, 304, 204.
    const std::int32_t border = geometry->border_width;
    return ScreenRect{origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                      geometry->height + 2 * border};
}

} // namespace XProperty
