#pragma once

#include "core/app/SideSwitch.h"

#include <QString>

#include <string_view>

// Which side runs in this Wayland session (None outside Wayland), found at start: GNOME
// Shell's extension by the name it owns on the session bus while it runs, KWin's script by
// asking KWin whether it runs it. Asked before the
// application exists, over a connection of its own that it closes again.
CompositorSide compositorSide();

// KWin's scripts hear nothing on the bus, so a clock that starts after its script has loaded
// asks it to attach through the global shortcut the script registers (KWin's own global
// shortcuts service runs it; the shortcut has no key). Asynchronous; the application exists.
void askKWinScriptToAttach();

// The running GNOME Shell's version ("43.9") on a Wayland session, empty elsewhere or when no
// shell answers. Asked before the application exists, as compositorSide().
QString gnomeShellVersion();

// Whether the running GNOME Shell has the extension `uuid` installed for its version (it knows
// it and it is not out of date), asked as gnome-extensions asks. Before the application
// exists, as compositorSide().
bool gnomeShellHasExtension(std::string_view uuid);
