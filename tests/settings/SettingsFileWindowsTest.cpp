// Settings-file behaviour that rests on Windows file systems.
#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"

#include "SettingsSamples.h"
#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// The read-only attribute, Windows' one permission bit. Windows refuses to replace such a file
// (Wine replaces it): either way the file is whole, old or new, keeps the attribute, and no
// read-only copy is left beside it.
TEST(SettingsFile, SaveOverAReadOnlyFileKeepsItWholeAndLeavesNothingBehind) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, ExampleFile);
    const fs::perms writable =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(file, writable, fs::perm_options::remove);
    const std::string error = u8(SettingsFile::save(file, withList({u"x"}), u""));
    EXPECT_EQ(fs::status(file).permissions() & writable, fs::perms::none);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    if (error.empty()) {
        EXPECT_EQ(SettingsFile::read(file).settings, withList({u"x"}));
    } else {
        EXPECT_THAT(error, HasSubstr(file.string()));
        EXPECT_EQ(readBytes(file), ExampleFile);
    }
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"Hovra.INI"});
}

// Paths are UTF-16 on Windows: a folder name outside the ANSI code page still holds the
// settings. (Saves there go through the platform's file operations: tests/platform/win.)
TEST(SettingsFile, LoadsBesideAProgramInAFolderOfAnyName) {
    TempFolder temp;
    const fs::path program = temp / TextCodec::toPath(u"時計 ☃ Ω");
    fs::create_directories(program / "INI");
    writeBytes(program / "INI" / "Hovra.INI", "[RmvList]\r\nRMV0001=\xE3\x83\xA1\xE3\x83\xA2\r\n");
    EXPECT_EQ(SettingsFile::settingsFilePath(program), program / "INI" / "Hovra.INI");
    EXPECT_EQ(SettingsFile::load(program).settings, withList({u"メモ"}));
}

} // namespace
