/*
 * Finds the root by stepping through the setup's screen list, since xcb_connect yields only the
 * screen's number.
 */
#include "platform/x11/XcbScreen.h"

XcbScreen connectToScreen(const char* display) {
    XcbScreen screen;
    int screenNumber = 0;
    screen.connection =
        xcb_connect(display != nullptr && display[0] != '\0' ? display : nullptr, &screenNumber);
    if (xcb_connection_has_error(screen.connection) != 0) {
        return screen;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(screen.connection));
    // For ":0.1" this steps once; a number past the last screen leaves root XCB_NONE.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem > 0) {
        screen.root = screens.data->root;
    }
    return screen;
}
