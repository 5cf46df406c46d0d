#pragma once

#include <string>
#include <string_view>

// The GNOME Shell extension's uuid for the shell of `shellVersion` ("43.9", "47.rc"): the
// 43/44 form below 45, the ES module form from 45; empty when the version cannot be read.
std::string_view gnomeExtensionUuidFor(std::string_view shellVersion);

// What the clock says, as one line, when it runs through XWayland on a Wayland session: it
// sees only the windows of X11 programs; on GNOME (`currentDesktops`, XDG_CURRENT_DESKTOP,
// holds GNOME) the extension that fits the running shell gives it every window, on KDE
// Plasma (it holds KDE) the KWin script does.
std::string xwaylandNotice(std::string_view currentDesktops, std::string_view gnomeShellVersion);

// What the clock says, as one line, when it cannot start on a GNOME Shell Wayland session
// without X11 because the extension that fits the shell of `shellVersion` is installed but
// not running: how to enable it, or, enabled, that the shell does not run it. Empty when the
// extension is not installed (the display's own problem is then said).
std::string gnomeExtensionProblem(std::string_view shellVersion, bool installed, bool enabled);
