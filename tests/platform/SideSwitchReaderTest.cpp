/*
 * Checks where the reader looks for the switches of each compositor side and what
 * decideAfterSideLeft makes of them. For GNOME Shell the answers come from a function passed in
 * place of gsettings; for KWin they come from kwinrc files in a temporary folder, so the settings
 * of the user running the tests play no part.
 */
#include "platform/wayland/SideSwitchReader.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

ConfigFolders foldersIn(const TempFolder& folder) {
    ConfigFolders folders;
    folders.home = folder.path();
    folders.configHome = folder / "config";
    folders.configDirs = {folder / "xdg"};
    std::filesystem::create_directories(folders.configHome);
    std::filesystem::create_directories(folder / "xdg");
    return folders;
}

// GNOME's switches come as gsettings prints them; what it cannot read, it prints as nothing.
TEST(SideSwitchReader, GnomesSwitchesAreOrgGnomeShellsKeys) {
    TempFolder folder;
    std::map<std::string, std::string> asked;
    const SideSwitchReader reader(
        foldersIn(folder), [&](std::string_view schema, std::string_view key) -> std::string {
            // Records the schema asked for under each key. A key never asked for reads back as an
            // empty string below and fails the comparison.
            asked[std::string(key)] = std::string(schema);
            return key == "enabled-extensions" ? "['hovra-clock-45@hovra.org']\n" : "";
        });
    const SideSwitch settings = reader.read(CompositorSide::GnomeShell, "48.7");
    EXPECT_EQ(settings.shellVersion, "48.7");
    // The printed list is kept as it came, with its brackets and line end.
    EXPECT_EQ(settings.enabledExtensions, "['hovra-clock-45@hovra.org']\n");
    EXPECT_EQ(settings.disableUserExtensions, std::nullopt);
    EXPECT_EQ(asked["enabled-extensions"], "org.gnome.shell");
    EXPECT_EQ(asked["disable-user-extensions"], "org.gnome.shell");
    EXPECT_EQ(decideAfterSideLeft(settings), AfterSideLeft::WaitForAttach);
}

// kwinrc as KConfig merges it: the user's file before the system's.
TEST(SideSwitchReader, KWinsSwitchIsKwinrcsPluginsEntry) {
    TempFolder folder;
    const SideSwitchReader reader(foldersIn(folder),
                                  [](std::string_view, std::string_view) -> std::string {
                                      // Records the failure without leaving the function, which
                                      // still has to return a string.
                                      ADD_FAILURE() << "no gsettings on KWin";
                                      return {};
                                  });
    // With no kwinrc in either folder the switch is unset, which is distinct from "false".
    EXPECT_EQ(reader.read(CompositorSide::KWin, "").kwinScriptEnabled, std::nullopt);

    writeBytes(folder / "xdg/kwinrc", "[Plugins]\nhovra-clockEnabled=true\n");
    EXPECT_EQ(reader.read(CompositorSide::KWin, "").kwinScriptEnabled, "true");

    // The same key under [Windows] says true, so a search that ignored groups would give the wrong
    // answer. The system's file still says true as well, so "false" can only come from the user's
    // [Plugins] group. The reader is the one used before, so it has to notice files written after
    // it was built.
    writeBytes(folder / "config/kwinrc",
               "[Windows]\nhovra-clockEnabled=true\n\n[Plugins]\nhovra-clockEnabled=false\n");
    const SideSwitch off = reader.read(CompositorSide::KWin, "");
    EXPECT_EQ(off.kwinScriptEnabled, "false");
    EXPECT_EQ(decideAfterSideLeft(off), AfterSideLeft::End);
}

} // namespace
