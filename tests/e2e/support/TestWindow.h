#pragma once

#include "ScreenRect.h"
#include "VirtualDesktop.h"
#include "core/controls/RgbImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <xcb/xcb.h>

// A top-level window made by a test on a VirtualDesktop: given title, size and decoration,
// filled with one colour. The constructor maps it and, unless told not to, waits until the
// window manager has framed it and made it the active window.
class TestWindow {
public:
    struct Options {
        std::string title = "Test window"; // UTF-8, as _NET_WM_NAME and WM_NAME
        std::int32_t x = 100;              // where the client area should go
        std::int32_t y = 100;
        std::int32_t width = 640;
        std::int32_t height = 360;
        bool decorated = true; // false: _MOTIF_WM_HINTS asks for no decorations
        bool sizeBoxes = true; // false: _MOTIF_WM_HINTS allow moving and closing only
        std::uint32_t background = 0xFFFFFF;
        bool activate = true;
    };

    // _NET_FRAME_EXTENTS as the window manager publishes them.
    struct Extents {
        std::int32_t left = 0;
        std::int32_t right = 0;
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        bool operator==(const Extents&) const = default;
    };

    TestWindow(VirtualDesktop& desktop, Options options); // throws when it never shows up
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    xcb_window_t id() const { return id_; }
    bool alive() const { return id_ != XCB_NONE; }

    // Asks the window manager to activate it and waits until it is active and framed.
    void activate();
    // Sets _NET_WM_NAME to these bytes (not checked: invalid UTF-8 stays invalid).
    void setNetName(std::string_view bytes);
    void removeNetName();
    // Sets WM_NAME, of type STRING (Latin-1).
    void setName(std::string_view latin1);
    // Shows `image` at (x, y) of the client area, kept as the window's background.
    void paint(const RgbImage& image, std::int32_t x, std::int32_t y);
    void destroy();

    // The client area in root coordinates.
    ScreenRect client();
    // The window manager's frame around it, border included, in root coordinates.
    ScreenRect frame();
    Extents extents();
    // The left edge of the leftmost caption button in the right half of the title bar, where
    // the window manager makes its buttons windows of their own (openbox, xfwm4, fluxbox,
    // icewm); nothing where it draws them (metacity, kwin).
    std::optional<std::int32_t> rightButtonsLeft();

private:
    bool framed();
    void putImage(xcb_drawable_t target, xcb_gcontext_t gc, const RgbImage& image, std::int32_t x,
                  std::int32_t y);

    VirtualDesktop& desktop_;
    Options options_;
    xcb_window_t id_ = XCB_NONE;
    RgbImage content_;
};
