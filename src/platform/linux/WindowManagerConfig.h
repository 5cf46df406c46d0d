#pragma once

#include "core/app/CaptionButtons.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a desktop session keeps settings and themes: the home folder and the XDG folders.
struct ConfigFolders {
    std::filesystem::path home;
    std::filesystem::path configHome;              // $XDG_CONFIG_HOME, else ~/.config
    std::vector<std::filesystem::path> configDirs; // $XDG_CONFIG_DIRS, else /etc/xdg
    std::filesystem::path dataHome;                // $XDG_DATA_HOME, else ~/.local/share
    std::vector<std::filesystem::path> dataDirs; // $XDG_DATA_DIRS, else /usr/local/share:/usr/share
    std::filesystem::path icewmHome;             // $ICEWM_PRIVCFG; empty: IceWM's own search

    // The folders of this process's environment.
    static ConfigFolders fromEnvironment();
};

// What some managers publish on the root window about their settings.
struct ManagerHints {
    std::string openboxConfigFile; // _OB_CONFIG_FILE: the rc.xml in use, when not the default
    std::string openboxTheme;      // _OB_THEME
};

// Reads a window manager's right-hand button layout and its theme's button sizes from the
// places it keeps them (configuration files, its theme's files, GNOME's settings), for
// CaptionButtons. Reads files and may run one `gsettings` command: call it when the manager
// changes, not on every tick.
class WindowManagerConfig {
public:
    // `schema` and `key` of a GSettings value -> its printed form ("'appmenu:close'"), empty
    // when it cannot be read.
    using SettingsReader =
        std::function<std::string(std::string_view schema, std::string_view key)>;

    explicit WindowManagerConfig(ConfigFolders folders, SettingsReader gsettings = runGsettings);

    CaptionButtonFacts read(WindowManagerKind manager, const ManagerHints& hints = {}) const;

    // Runs `gsettings get schema key`; waits at most two seconds for it.
    static std::string runGsettings(std::string_view schema, std::string_view key);

private:
    void readOpenbox(const ManagerHints& hints, CaptionButtonFacts& facts) const;
    void readXfwm4(CaptionButtonFacts& facts) const;
    void readFluxbox(CaptionButtonFacts& facts) const;
    void readIceWM(CaptionButtonFacts& facts) const;
    void readMetacity(CaptionButtonFacts& facts) const;
    void readKWin(CaptionButtonFacts& facts) const;

    // A theme's folder `name`/`sub` in ~/.themes or the data folders' themes, first found.
    std::filesystem::path themeFolder(std::string_view name, std::string_view sub) const;
    std::vector<std::filesystem::path> configFiles(const std::filesystem::path& relative) const;

    ConfigFolders FFolders;
    SettingsReader FGsettings;
};
