// Settings files that are symbolic links to what is no file: POSIX devices and link loops.
#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"

#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

std::string u8(std::u16string_view text) {
    return TextCodec::toUtf8(text);
}

// Whatever stands at the file's path that is not a plain file is never opened: a device
// that never ends, a link loop. A link that leads nowhere is a missing file.
TEST(HostileSettingsFile, LinksToDevicesAndLoopsAreNotOpened) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    struct Case {
        const char* what;
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {"endless device", "/dev/zero", "not a regular file"},
        {"random device", "/dev/urandom", "not a regular file"},
        {"loop", file, "symbolic links"},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        fs::create_symlink(c.target, file);
        const LoadedSettings loaded = SettingsFile::read(file);
        EXPECT_EQ(loaded.settings, ClockSettings{}) << c.what;
        EXPECT_THAT(u8(loaded.error), HasSubstr(c.reason)) << c.what;
        EXPECT_NE(SettingsFile::save(file, loaded.settings, loaded.digitalFile), u"") << c.what;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << c.what;
    }

    fs::remove(file);
    fs::create_symlink(temp / "nowhere", file);
    const LoadedSettings dangling = SettingsFile::read(file);
    EXPECT_EQ(dangling.error, u"");
    EXPECT_EQ(dangling.settings, ClockSettings{});
}

} // namespace
