/*
 * Sends parts of RGB pictures to an X window as PutImage requests and remembers what it learned
 * about the window drawn last. draw checks the part, has learn query a window that differs from
 * the remembered one, and leaves the sending to put. Errors arrive later and separately through
 * noteError, which matches them to the remembered window by sequence number and bars it from
 * further drawing. The connection has to outlive the writer, since the destructor may still free a
 * graphics context on it.
 */
#include "platform/x11/X11PictureWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A PutImage request without its pixels.
constexpr std::uint32_t HeaderBytes = 24;

// xcb hands out replies from malloc, so they go back through free and not delete.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem != 0;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem != 0;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) {
                    return visuals.data;
                }
            }
        }
    }
    return nullptr;
}

// Gives 0 for a depth the server lists no format for, which then fails the caller's test for 32.
std::uint8_t bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            return formats.data->bits_per_pixel;
        }
    }
    return 0;
}

// 0x00RRGGBB words as they are in memory here: what the server takes as is.
bool takesRgbWords(const xcb_setup_t* setup, const xcb_visualtype_t& visual, std::uint8_t depth) {
    // Depth alone does not settle the size of a pixel: a server may pack depth 24 into 24 bits, so
    // its pixmap format is looked up too.
    return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xFF0000u &&
           visual.green_mask == 0x00FF00u && visual.blue_mask == 0x0000FFu &&
           (depth == 24 || depth == 32) && bitsPerPixel(setup, depth) == 32 &&
           setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

} // namespace

X11PictureWriter::~X11PictureWriter() {
    forget();
}

bool X11PictureWriter::draw(xcb_window_t window, std::int32_t left, std::int32_t top,
                            const RgbImage& picture, const WindowRect& part) {
    if (FConnection == nullptr || xcb_connection_has_error(FConnection) != 0) {
        return false;
    }
    // An empty or reversed part is turned down as well, so the width is at least 1 when put
    // divides by the bytes of a row.
    const bool inside = part.left >= 0 && part.top >= 0 && part.left < part.right &&
                        part.top < part.bottom && part.right <= picture.width &&
                        part.bottom <= picture.height;
    if (!inside) {
        return false;
    }
    if (window == XCB_NONE || window == FRefused) {
        return false;
    }
    // After a failed lookup FWindow is XCB_NONE and the next draw comes here again; a window found
    // unsuitable stays in FWindow and is not asked about twice.
    if (window != FWindow) {
        learn(window);
    }
    // put splits a picture between rows and never within one, so a request has to hold at least
    // one: 1920 pixels need 24 + 7680 = 7704 bytes.
    if (!FUsable ||
        HeaderBytes + 4 * static_cast<std::uint32_t>(part.right - part.left) > FMaxRequestBytes) {
        return false;
    }
    put(left, top, picture, part);
    xcb_flush(FConnection);
    return true;
}

// One round trip for a window not seen before (a toolkit makes its window anew only when its
// kind changes).
void X11PictureWriter::learn(xcb_window_t window) {
    forget();
    // Both requests go out before either reply is waited for, which makes them share one round
    // trip.
    const auto geometryCookie = xcb_get_geometry(FConnection, window);
    const auto attributesCookie = xcb_get_window_attributes(FConnection, window);
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(FConnection, geometryCookie, nullptr), &std::free);
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(FConnection, attributesCookie, nullptr), &std::free);
    if (!geometry || !attributes) {
        return; // not known (yet): asked again next time
    }
    // Set before the checks below, so that an unsuitable window is remembered as such, with
    // FUsable still false from forget.
    FWindow = window;
    FFirstRequest = geometryCookie.sequence;
    if (attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(FConnection);
    const xcb_visualtype_t* visual = findVisual(setup, attributes->visual);
    if (visual == nullptr || !takesRgbWords(setup, *visual, geometry->depth)) {
        return;
    }
    FDepth = geometry->depth;
    // Asked once a connection (it may enable big requests): later calls answer at once. A
    // title bar's picture is far below the 16 MiB kept as the bound.
    FMaxRequestBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        std::uint64_t{xcb_get_maximum_request_length(FConnection)} * 4, std::uint64_t{1} << 24));
    FContext = xcb_generate_id(FConnection);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(FConnection, FContext, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // Comes last: draw relies on it to mean that depth, request limit and context belong to
    // FWindow.
    FUsable = true;
}

void X11PictureWriter::noteError(const xcb_generic_error_t& error) {
    // A failed CreateGC counts too, because pictures cannot be drawn without that context.
    const bool ours = error.major_code == XCB_PUT_IMAGE || error.major_code == XCB_CREATE_GC;
    // Sequence numbers wrap at 32 bits: compared as a distance.
    if (!ours || FWindow == XCB_NONE ||
        static_cast<std::int32_t>(error.full_sequence - FFirstRequest) < 0) {
        // With a first request numbered 0xFFFFFFF0, error number 5 lies 21 later and counts, while
        // 0xFFFFFFE0 lies 16 earlier and ends here as some older window's.
        return;
    }
    // Copied before forget clears FWindow. One window is held here, so a later refusal replaces it
    // and the earlier window may be tried again.
    FRefused = FWindow;
    if (!FRefusalTold) {
        FRefusalTold = true;
        std::fprintf(stderr,
                     "hovra: the X server refused a picture for window 0x%x (X error %u); the "
                     "window is no longer drawn into past the toolkit\n",
                     static_cast<unsigned>(FRefused), static_cast<unsigned>(error.error_code));
    }
    forget();
}

// Can be called repeatedly, as the context is reset once freed. FRefused stays, or draw would
// learn the refused window anew.
void X11PictureWriter::forget() {
    if (FContext != XCB_NONE && FConnection != nullptr &&
        xcb_connection_has_error(FConnection) == 0) {
        xcb_free_gc(FConnection, FContext);
    }
    FContext = XCB_NONE;
    FWindow = XCB_NONE;
    FUsable = false;
}

// As many rows a request as the server takes (pictures of a title bar fit in one).
void X11PictureWriter::put(std::int32_t left, std::int32_t top, const RgbImage& picture,
                           const WindowRect& part) {
    // With 300 pixels a row takes 1200 bytes; a limit of 262140 bytes then gives 262116 / 1200 =
    // 218 rows a request, and 500 rows go out as 218, 218 and 64.
    const auto width = static_cast<std::uint32_t>(part.right - part.left);
    const std::uint32_t rowBytes = width * 4;
    const std::uint32_t rowsEach =
        std::max<std::uint32_t>(1, (FMaxRequestBytes - HeaderBytes) / rowBytes);
    // An opaque alpha byte for 32-bit windows; 24-bit ones ignore it.
    std::vector<std::uint32_t>& rows = FRows;
    for (std::int32_t y = part.top; y < part.bottom;) {
        const auto count = static_cast<std::int32_t>(
            std::min<std::uint32_t>(rowsEach, static_cast<std::uint32_t>(part.bottom - y)));
        rows.clear();
        for (std::int32_t row = y; row < y + count; ++row) {
            for (std::int32_t x = part.left; x < part.right; ++x) {
                rows.push_back(0xFF000000u | picture.at(x, row));
            }
        }
        // Rows of 32-bit pixels need no padding at their ends. xcb has copied or written the data
        // when this returns, so the next round may refill the same buffer.
        xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FWindow, FContext,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(count),
                      static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top + (y - part.top)), 0, FDepth,
                      static_cast<std::uint32_t>(rows.size() * 4),
                      reinterpret_cast<const std::uint8_t*>(rows.data()));
        y += count;
    }
}
