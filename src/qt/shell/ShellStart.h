#pragma once

#include <QString>

// Whether this is a Wayland session whose compositor runs the clock's extension (GNOME Shell):
// its side owns org.hovra.Clock.GnomeShell on the session bus. Asked before the application
// exists, over a connection of its own that it closes again.
bool compositorShowsStrip();

// The running GNOME Shell's version ("43.9") on a Wayland session, empty elsewhere or when no
// shell answers. Asked before the application exists, as compositorShowsStrip().
QString gnomeShellVersion();
