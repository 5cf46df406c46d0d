#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The toolkits whose own title bars (client-side decorations) the clock knows.
enum class ClientToolkit : std::uint8_t {
    Unknown,
    Gtk,
    QtWayland, // Qt's own title bar on a compositor that draws none (its "bradient" plugin)
    // The GTK 4 header bar with which mutter 44 and later frame X11 programs (its
    // mutter-x11-frames client)
    MutterFrames,
};

// Which buttons a window allows; a toolkit leaves out the others.
struct AllowedButtons {
    bool minimize = true;
    bool maximize = true;
    bool close = true;
};

// Where a title bar that the program draws itself keeps its caption buttons, in device pixels
// of a window's visible frame.
struct ClientTitleBar {
    std::int32_t height = 0;       // the bar, from the frame's top edge
    std::int32_t buttonsWidth = 0; // from the frame's right edge to the leftmost right button
    std::int32_t buttonsTop = 0;   // the buttons' rows within the bar
    std::int32_t buttonsHeight = 0;
};

// The title bars toolkits draw for themselves, as a table: each toolkit's bar height and
// button sizes, and the layout they follow (GNOME's `button-layout`, which GTK reads too).
class ClientDecorations {
public:
    // The bar of a window drawn by `toolkit` at the whole factor `scale`, its right-hand
    // buttons laid out by `layout` ("appmenu:close" where empty). Nothing for an unknown toolkit.
    static std::optional<ClientTitleBar> titleBar(ClientToolkit toolkit, std::string_view layout,
                                                  AllowedButtons allowed, std::int32_t scale);

    // The bar assumed where nothing is known of the toolkit: as high as GTK's, its buttons
    // taken as one button as wide as the bar is high.
    static ClientTitleBar unknownTitleBar(std::int32_t scale);
};
