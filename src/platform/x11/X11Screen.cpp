/*
 * Reads the resource text from the root window and moves or resizes windows, over a borrowed
 * connection. Both calls do nothing on a null or broken connection. Reading waits for a reply,
 * placing does not.
 */
#include "platform/x11/X11Screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Resource databases are a few kilobytes; anything past 1 MiB is not read.
constexpr std::uint32_t MaxResourceWords = 256 * 1024;

// Keeps the bit pattern, as the request carries signed positions in 32-bit slots: -5 travels as
// 0xFFFFFFFB.
std::uint32_t toUnsigned(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::string X11Screen::resources() const {
    if (FConnection == nullptr || xcb_connection_has_error(FConnection) != 0) {
        return {};
    }
    // The length counts 32-bit words, so 256 * 1024 of them make the 1 MiB.
    const auto cookie = xcb_get_property(FConnection, 0, FRoot, XCB_ATOM_RESOURCE_MANAGER,
                                         XCB_ATOM_STRING, 0, MaxResourceWords);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(FConnection, cookie, nullptr), &std::free);
    // A missing property still brings a reply, with type and format 0, and ends here too.
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8) {
        return {};
    }
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    // The value has no closing NUL, so its length has to be given.
    return std::string(text, static_cast<std::size_t>(std::max(0, length)));
}

void X11Screen::place(xcb_window_t window, const WindowRect& bounds) const {
    if (FConnection == nullptr || xcb_connection_has_error(FConnection) != 0) {
        return;
    }
    // X sizes are 16-bit and at least 1; positions are 16-bit signed.
    const auto coordinate = [](std::int32_t v) { return std::clamp(v, -32768, 32767); };
    const auto extent = [](std::int32_t v) { return std::clamp(v, 1, 65535); };
    // X reads the values in the order of the mask bits: x, y, width, height. A window with right
    // equal to left gets width 1.
    const std::uint32_t values[] = {toUnsigned(coordinate(bounds.left)),
                                    toUnsigned(coordinate(bounds.top)),
                                    toUnsigned(extent(bounds.right - bounds.left)),
                                    toUnsigned(extent(bounds.bottom - bounds.top))};
    xcb_configure_window(FConnection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(FConnection);
}
