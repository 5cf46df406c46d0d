#pragma once

#include "core/app/WindowFacts.h"
#include "core/controls/RgbImage.h"

#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

// Puts pictures straight into a window of this program, over a connection that someone else
// owns: one PutImage request a picture, no reply waited for. Only windows whose pixels hold
// 8-bit red, green and blue in a 32-bit word (every true-colour desktop of today) are drawn;
// the first picture for a window asks the server once what the window is.
class X11PictureWriter {
public:
    explicit X11PictureWriter(xcb_connection_t* connection) : FConnection(connection) {}
    ~X11PictureWriter();
    X11PictureWriter(const X11PictureWriter&) = delete;
    X11PictureWriter& operator=(const X11PictureWriter&) = delete;

    // `part` of `picture` at (left, top) of `window`; false when the window cannot be drawn
    // so (an unknown window, another pixel layout, a part outside the picture). An error of
    // a window that vanished meanwhile comes back as an event the connection's owner drops.
    bool draw(xcb_window_t window, std::int32_t left, std::int32_t top, const RgbImage& picture,
              const WindowRect& part);

private:
    void learn(xcb_window_t window);
    void forget();
    void put(std::int32_t left, std::int32_t top, const RgbImage& picture, const WindowRect& part);

    xcb_connection_t* FConnection;
    // The window asked about last, what it is, and the graphics context made for it.
    xcb_window_t FWindow = XCB_NONE;
    bool FUsable = false;
    std::uint8_t FDepth = 0;
    std::uint32_t FMaxRequestBytes = 0;
    // The pixels of a request, kept between pictures so that a second allocates nothing.
    std::vector<std::uint32_t> FRows;
    xcb_gcontext_t FContext = XCB_NONE;
};
