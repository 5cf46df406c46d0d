#pragma once

#include "core/app/SideSwitch.h"
#include "platform/x11/WindowManagerConfig.h"

#include <string_view>

// Reads the switches a session keeps for the compositor's side where the session itself
// keeps them: GNOME Shell's through gsettings (with the session's own backend), KWin's in
// kwinrc's [Plugins], the user's file before the system's.
class SideSwitchReader {
public:
    explicit SideSwitchReader(
        ConfigFolders folders = ConfigFolders::fromEnvironment(),
        WindowManagerConfig::SettingsReader gsettings = WindowManagerConfig::runGsettings);

    SideSwitch read(CompositorSide side, std::string_view shellVersion) const;

private:
    std::optional<std::string> gsetting(std::string_view key) const;
    std::optional<std::string> kwinScriptEnabled() const;

    ConfigFolders FFolders;
    WindowManagerConfig::SettingsReader FGsettings;
};
