#pragma once

#include "core/app/ShellWindow.h"
#include "core/app/SideSwitch.h"
#include "platform/Platform.h"

#include <memory>
#include <string_view>

// The platform of a Wayland session where a compositor extension reports the windows: no
// display connection of its own. The front end hands it each report of the active window;
// readWindow() then gives that window's facts, and the function given to watchWindowChanges
// is called at once.
class ShellPlatform : public Platform {
public:
    virtual void reportWindow(const ShellWindowReport& report) = 0;
    // What the session's settings say of `side` now (the shell's version picks the uuid).
    virtual SideSwitch readSideSwitch(CompositorSide side, std::string_view shellVersion) = 0;
};

// Built on Linux only.
std::unique_ptr<ShellPlatform> createShellPlatform();
