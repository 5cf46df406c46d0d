#include "core/app/ClientDecorations.h"

#include "core/app/CaptionButtons.h"

#include <algorithm>
#include <array>

namespace {

// One toolkit's bar at 1x, measured on Debian 12 with its default theme (Adwaita): the GTK 3
// and GTK 4 header bars are 46 pixels high with 30-pixel buttons 10 apart, 8 pixels in from
// the frame's right edge on GTK 4; GTK 3 counts each button's 2-pixel margins, so its buttons
// are 34 wide, 6 apart and 6 in. The row takes GTK 3's, which hold GTK 4's buttons too.
struct ToolkitRow {
    ClientToolkit toolkit;
    // Draws its buttons whatever GNOME's layout says.
    bool ownLayout;
    std::int32_t barHeight;
    std::int32_t buttonWidth;
    std::int32_t spacing;
    std::int32_t edge;
    std::int32_t buttonsTop;
    std::int32_t buttonsHeight;
};

// Qt 6.4's Wayland title bar is 30 pixels high and always draws minimise, maximise and close:
// 10-pixel icons 23 pixels apart, the last 13 in from the frame's right edge (each taken a
// pixel wider on both sides). Its buttons count as high as the bar, so the strip is centred in
// the bar.
// mutter's GTK 4 frame for X11 programs, measured on GNOME 48 and 51 from the screen: its
// close button is a 24-pixel circle 6 pixels in from the frame's right edge and 6 below its
// top; the other buttons are taken as GTK's, 6 apart.
constexpr std::array<ToolkitRow, 3> Toolkits{{
    {ClientToolkit::Gtk, false, 46, 34, 6, 6, 8, 30},
    {ClientToolkit::QtWayland, true, 30, 12, 11, 12, 0, 30},
    {ClientToolkit::MutterFrames, false, 36, 24, 6, 6, 6, 24},
}};

constexpr std::string_view DefaultLayout = "appmenu:close";

bool drawn(CaptionButton button, AllowedButtons allowed) {
    switch (button) {
    case CaptionButton::Close:
        return allowed.close;
    case CaptionButton::Minimize:
        return allowed.minimize;
    case CaptionButton::Maximize:
        return allowed.maximize;
    default:
        // GTK draws a window menu or icon only for the rare windows that ask for one.
        return false;
    }
}

std::int32_t atScale(std::int32_t pixels, std::int32_t scale) {
    return pixels * std::clamp(scale, 1, 16);
}

} // namespace

std::optional<ClientTitleBar> ClientDecorations::titleBar(ClientToolkit toolkit,
                                                          std::string_view layout,
                                                          AllowedButtons allowed,
                                                          std::int32_t scale) {
    const auto row = std::find_if(Toolkits.begin(), Toolkits.end(),
                                  [&](const ToolkitRow& r) { return r.toolkit == toolkit; });
    if (row == Toolkits.end()) {
        return std::nullopt;
    }
    // GNOME's layout syntax, as metacity and mutter read it.
    const std::vector<CaptionButton> buttons =
        row->ownLayout ? std::vector<CaptionButton>{CaptionButton::Minimize,
                                                    CaptionButton::Maximize, CaptionButton::Close}
                       : CaptionButtons::rightButtons(WindowManagerKind::Metacity,
                                                      layout.empty() ? DefaultLayout : layout);
    if (row->ownLayout) {
        allowed = AllowedButtons{};
    }
    std::int32_t width = row->edge;
    int count = 0;
    for (const CaptionButton button : buttons) {
        if (drawn(button, allowed)) {
            width += row->buttonWidth + (count++ > 0 ? row->spacing : 0);
        }
    }
    return ClientTitleBar{atScale(row->barHeight, scale), atScale(width, scale),
                          atScale(row->buttonsTop, scale), atScale(row->buttonsHeight, scale)};
}

ClientTitleBar ClientDecorations::unknownTitleBar(std::int32_t scale) {
    const ToolkitRow& gtk = Toolkits.front();
    return ClientTitleBar{atScale(gtk.barHeight, scale), atScale(gtk.barHeight, scale), 0,
                          atScale(gtk.barHeight, scale)};
}
