/*
 * Collects the settings that tell whether the compositor's side is switched on. read() asks
 * gsettings for GNOME Shell or searches the kwinrc files for KWin, and leaves the fields of the
 * other side at their defaults.
 */
#include "platform/wayland/SideSwitchReader.h"

#include "core/app/AppIdentity.h"
#include "platform/x11/ConfigText.h"

#include <string>
#include <utility>
#include <vector>

SideSwitchReader::SideSwitchReader(ConfigFolders folders,
                                   WindowManagerConfig::SettingsReader gsettings)
    : FFolders(std::move(folders)), FGsettings(std::move(gsettings)) {}

SideSwitch SideSwitchReader::read(CompositorSide side, std::string_view shellVersion) const {
    SideSwitch settings;
    settings.side = side;
    settings.shellVersion = std::string(shellVersion);
    if (side == CompositorSide::GnomeShell) {
        settings.enabledExtensions = gsetting("enabled-extensions");
        settings.disableUserExtensions = gsetting("disable-user-extensions");
    } else if (side == CompositorSide::KWin) {
        settings.kwinScriptEnabled = kwinScriptEnabled();
    }
    return settings;
}

std::optional<std::string> SideSwitchReader::gsetting(std::string_view key) const {
    std::string printed = FGsettings("org.gnome.shell", key);
    // The reader returns empty text when it cannot read a value; an empty string setting is still
    // printed with its quotes, so the two stay apart.
    if (printed.empty()) {
        return std::nullopt;
    }
    return printed;
}

std::optional<std::string> SideSwitchReader::kwinScriptEnabled() const {
    const std::string key = std::string(AppIdentity::KWinScriptId) + "Enabled";
    std::vector<std::filesystem::path> files{FFolders.configHome / "kwinrc"};
    for (const std::filesystem::path& folder : FFolders.configDirs) {
        files.push_back(folder / "kwinrc");
    }
    for (const std::filesystem::path& file : files) {
        if (const auto text = ConfigText::readFile(file)) {
            // A file without the key does not end the search: if the user's kwinrc lacks it, the
            // folders in configDirs are tried in order.
            if (auto value = ConfigText::iniValue(*text, "Plugins", key)) {
                return value;
            }
        }
    }
    return std::nullopt;
}
