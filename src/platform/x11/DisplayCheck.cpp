#include "core/app/StartNotice.h"
#include "platform/Platform.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace {

bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool displayAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace

// The clock reads and places X11 windows, so it runs on an X server (XWayland included).
std::string platformStartProblem() {
    if (hasEnv("DISPLAY")) {
        if (displayAnswers()) {
            return {};
        }
        return std::string("cannot open the X11 display ") + std::getenv("DISPLAY") +
               "; Hovra needs an X11 (or XWayland) display.";
    }
    if (hasEnv("WAYLAND_DISPLAY")) {
        return "this Wayland session has no X11 display; Hovra needs an X11 (or XWayland) "
               "display, so set DISPLAY or enable XWayland.";
    }
    return "no X11 display (DISPLAY is not set); Hovra needs an X11 (or XWayland) display.";
}

// XWayland serves the X11 programs of a Wayland session; windows of native Wayland programs
// are not X11 windows, so the clock cannot see them. GNOME Shell's extension and KWin's
// script show it over every window.
std::string platformStartNotice(std::string_view gnomeShellVersion) {
    if (!hasEnv("WAYLAND_DISPLAY")) {
        return {};
    }
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    return xwaylandNotice(desktops != nullptr ? desktops : "", gnomeShellVersion);
}
