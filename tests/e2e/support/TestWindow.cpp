/*
 * Creates a plain X11 window over the desktop's connection, sets the properties a window manager
 * reads, maps it and polls until it is viewable and has frame extents. Later calls change its
 * properties or background on that same connection; painting and destroying also wait for the
 * server to catch up. Positions and extents are asked of the server at each call, never kept,
 * because the window manager may move or reparent the window at its own time.
 */
#include "TestWindow.h"

#include "Polling.h"
#include "XProperty.h"

#include <algorithm>
#include <stdexcept>
#include <unistd.h>
#include <xcb/xcb_icccm.h>

using namespace std::chrono_literals;

TestWindow::TestWindow(VirtualDesktop& desktop, Options options)
    : desktop_(desktop), options_(std::move(options)),
      content_(options_.width, options_.height, options_.background) {
    xcb_connection_t* c = desktop_.connection();
    id_ = xcb_generate_id(c);
    const std::uint32_t values[] = {options_.background};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, desktop_.root(),
                      static_cast<std::int16_t>(options_.x), static_cast<std::int16_t>(options_.y),
                      static_cast<std::uint16_t>(options_.width),
                      static_cast<std::uint16_t>(options_.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);

    // A user-given place and size, which the window manager keeps.
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, options_.x, options_.y);
    xcb_icccm_size_hints_set_size(&hints, 1, options_.width, options_.height);
    xcb_icccm_set_wm_normal_hints(c, id_, &hints);
    // WM_CLASS holds two strings, each ended by a null: 10 + 1 + 9 + 1 = 21 bytes. The length is
    // spelled out because a view made from the literal alone would end at the first null.
    const std::string_view wmClass("hovra-test\0HovraTest\0", 21);
    XProperty::setText(c, id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
    // VirtualDesktop::topLevels() looks for this property to tell the client window from the frame
    // around it.
    XProperty::setCardinals(c, id_, desktop_.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL,
                            {static_cast<std::uint32_t>(::getpid())});
    setNetName(options_.title);
    setName(options_.title);
    if (!options_.decorated || !options_.sizeBoxes) {
        // flags: functions given (move and close only), decorations given (none).
        const std::uint32_t flags = (options_.sizeBoxes ? 0 : 1) | (options_.decorated ? 0 : 2);
        // The | binds tighter than the conditional, so this is 0 or 36 (4 move, 32 close). A
        // decorated window without size boxes sends flags 1 and functions 36; an undecorated one
        // with size boxes sends flags 2, and its functions field is ignored.
        const std::uint32_t functions = options_.sizeBoxes ? 0 : 4 | 32;
        XProperty::setCardinals(c, id_, desktop_.atom("_MOTIF_WM_HINTS"),
                                desktop_.atom("_MOTIF_WM_HINTS"), {flags, functions, 0, 0, 0});
    }
    // Mapped only after the properties are set, since the window manager reads them when it takes
    // the window over.
    xcb_map_window(c, id_);
    xcb_flush(c);
    if (!waitUntil(10s, [&] { return framed(); })) {
        throw std::runtime_error("the window manager never framed the test window");
    }
    if (options_.activate) {
        activate();
    }
}

TestWindow::~TestWindow() {
    destroy();
}

// Four values count as framed even if they are all zero, so an undecorated window passes too once
// the window manager has published its extents.
bool TestWindow::framed() {
    xcb_connection_t* c = desktop_.connection();
    const auto attributes = XProperty::attributes(c, id_);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
           XProperty::cardinals(c, id_, desktop_.atom("_NET_FRAME_EXTENTS")).size() == 4;
}

void TestWindow::activate() {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id_;
    message.type = desktop_.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: the window manager obeys without question
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, because that is where the window manager
    // listens; sent to the window itself, the request would not reach it. It goes out once, and
    // the wait below only polls for the effect.
    xcb_send_event(desktop_.connection(), 0, desktop_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(desktop_.connection());
    if (!waitUntil(10s, [&] { return framed() && desktop_.activeWindow() == id_; })) {
        throw std::runtime_error("the test window never became active");
    }
}

void TestWindow::setNetName(std::string_view bytes) {
    XProperty::setText(desktop_.connection(), id_, desktop_.atom("_NET_WM_NAME"),
                       desktop_.atom("UTF8_STRING"), bytes);
    xcb_flush(desktop_.connection());
}

void TestWindow::removeNetName() {
    // WM_NAME stays as it is, so a reader is left with the older property alone.
    xcb_delete_property(desktop_.connection(), id_, desktop_.atom("_NET_WM_NAME"));
    xcb_flush(desktop_.connection());
}

void TestWindow::setName(std::string_view latin1) {
    XProperty::setText(desktop_.connection(), id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, latin1);
    xcb_flush(desktop_.connection());
}

// Paints add up: each image is copied into content_, and the whole of content_ is sent again.
// Parts outside the client area are dropped, so an image put at x = -2 loses its first two
// columns.
void TestWindow::paint(const RgbImage& image, std::int32_t x, std::int32_t y) {
    for (std::int32_t row = 0; row < image.height; ++row) {
        for (std::int32_t col = 0; col < image.width; ++col) {
            if (x + col >= 0 && x + col < content_.width && y + row >= 0 &&
                y + row < content_.height) {
                content_.at(x + col, y + row) = image.at(col, row);
            }
        }
    }
    // A background pixmap: the server redraws it by itself whenever the window is exposed.
    xcb_connection_t* c = desktop_.connection();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // The depth has to be that of the window, which takes it from the root; the server is started
    // with a 24-bit screen.
    xcb_create_pixmap(c, 24, pixmap, id_, static_cast<std::uint16_t>(content_.width),
                      static_cast<std::uint16_t>(content_.height));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    putImage(pixmap, gc, content_, 0, 0);
    xcb_change_window_attributes(c, id_, XCB_CW_BACK_PIXMAP, &pixmap);
    // A new background does not show by itself. Width and height 0 mean the rest of the window, so
    // this repaints all of it.
    xcb_clear_area(c, 0, id_, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    // The server keeps the pixmap's contents for as long as a window uses it as background, so the
    // id can be given up at once.
    xcb_free_pixmap(c, pixmap);
    XProperty::sync(c);
}

// In bands of rows, each small enough for one request.
void TestWindow::putImage(xcb_drawable_t target, xcb_gcontext_t gc, const RgbImage& image,
                          std::int32_t x, std::int32_t y) {
    xcb_connection_t* c = desktop_.connection();
    // The limit comes in units of four bytes, and 64 bytes are set aside for the request's header.
    // With a limit of 65535 units that leaves 262076 bytes; a row 640 pixels wide takes 2560, so a
    // band has 102 rows and 360 rows go out as 102, 102, 102 and 54.
    const std::uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const std::int32_t rowBytes = image.width * 4;
    const std::int32_t band =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(maxBytes) / rowBytes);
    for (std::int32_t top = 0; top < image.height; top += band) {
        const std::int32_t rows = std::min(band, image.height - top);
        const auto* data = reinterpret_cast<const std::uint8_t*>(
            image.pixels.data() +
            static_cast<std::size_t>(top) * static_cast<std::size_t>(image.width));
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc,
                      static_cast<std::uint16_t>(image.width), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + top), 0, 24,
                      static_cast<std::uint32_t>(rows * rowBytes), data);
    }
}

void TestWindow::destroy() {
    // Makes a second call harmless, such as the destructor's after a test has destroyed the window
    // itself.
    if (id_ == XCB_NONE) {
        return;
    }
    xcb_destroy_window(desktop_.connection(), id_);
    // Done once the server has handled it, so that other connections no longer find it.
    XProperty::sync(desktop_.connection());
    id_ = XCB_NONE;
}

ScreenRect TestWindow::client() {
    return XProperty::outerRect(desktop_.connection(), id_, desktop_.root()).value_or(ScreenRect{});
}

ScreenRect TestWindow::frame() {
    xcb_connection_t* c = desktop_.connection();
    xcb_window_t window = id_;
    // Up to the ancestor that is a child of the root: the frame.
    for (auto up = XProperty::parent(c, window); up && *up != desktop_.root() && *up != XCB_NONE;
         up = XProperty::parent(c, window)) {
        window = *up;
    }
    return XProperty::outerRect(c, window, desktop_.root()).value_or(ScreenRect{});
}

TestWindow::Extents TestWindow::extents() {
    const auto e =
        XProperty::cardinals(desktop_.connection(), id_, desktop_.atom("_NET_FRAME_EXTENTS"));
    // The property's order is left, right, top, bottom, as in Extents. Until it is published all
    // four are zero.
    if (e.size() != 4) {
        return {};
    }
    return {static_cast<std::int32_t>(e[0]), static_cast<std::int32_t>(e[1]),
            static_cast<std::int32_t>(e[2]), static_cast<std::int32_t>(e[3])};
}

std::optional<std::int32_t> TestWindow::rightButtonsLeft() {
    const ScreenRect frame = this->frame();
    const Extents e = extents();
    // The title bar without its borders, taking the upper border to be as thick as the right one.
    // A frame at (99, 80), 642 wide, with extents left 1, right 1 and top 20 gives a bar at (100,
    // 81) of 640 x 19.
    const ScreenRect bar{frame.x + e.left, frame.y + e.right, frame.width - e.left - e.right,
                         e.top - e.right};
    xcb_connection_t* c = desktop_.connection();
    // The same climb as in frame(), but here the window is wanted, not its rectangle.
    std::optional<xcb_window_t> top = id_;
    while (top) {
        const auto up = XProperty::parent(c, *top);
        if (!up || *up == desktop_.root()) {
            break;
        }
        top = up;
    }
    std::optional<std::int32_t> leftmost;
    std::vector<xcb_window_t> level{*top};
    // Goes down one level at a time, at most four, since buttons may sit inside container windows.
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t w : level) {
            for (const xcb_window_t child : XProperty::children(c, w)) {
                next.push_back(child);
                const auto a = XProperty::attributes(c, child);
                const auto r = XProperty::outerRect(c, child, desktop_.root());
                // The width limits leave out thin edge handles and the title area itself: in a bar
                // of 640 x 19 at x = 100, a button is 4 to 38 wide and starts at 420 or further
                // right.
                if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && r && bar.contains(*r) &&
                    r->width >= 4 && r->width <= 2 * bar.height && r->x >= bar.x + bar.width / 2) {
                    leftmost = std::min(leftmost.value_or(r->x), r->x);
                }
            }
        }
        level = std::move(next);
    }
    return leftmost;
}
