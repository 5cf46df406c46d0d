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
    // so (an unknown window, another pixel layout, a part outside the picture, a window whose
    // pictures the server refused). A window that could not be looked up is asked about again
    // at its next picture.
    bool draw(xcb_window_t window, std::int32_t left, std::int32_t top, const RgbImage& picture,
              const WindowRect& part);
    // An error the server sent on the connection (the connection's owner takes the events):
    // when it refused a picture of the window drawn now, that window is drawn no more, and
    // the first such refusal is told on stderr.
    void noteError(const xcb_generic_error_t& error);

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
    // The first request made for FWindow: an error of a later one is that window's.
    std::uint32_t FFirstRequest = 0;
    // The last window whose pictures the server refused.
    xcb_window_t FRefused = XCB_NONE;
    bool FRefusalTold = false;
};
