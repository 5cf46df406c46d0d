// Settings files whose names are Windows' reserved device names: in any folder, CON, NUL,
// AUX and COM1 (with any extension) name the console, the empty device and the ports, never a
// file. Opening CON for reading would wait for typed input.
#include "core/settings/PictureFile.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"

#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

ClockSettings withTitle() {
    ClockSettings settings;
    settings.RmvList = {u"a title"};
    return settings;
}

// The system reports no file there: the read gives the defaults without opening the device,
// and a save fails with a reason and leaves nothing behind.
TEST(HostileSettingsFile, ReservedDeviceNamesReadAsMissingAndAreNeverWritten) {
    TempFolder temp;
    for (const char* device : {"CON", "NUL", "AUX", "COM1", "nul.ini", "CON.INI"}) {
        const fs::path file = temp / device;
        const LoadedSettings loaded = SettingsFile::read(file);
        EXPECT_EQ(loaded.settings, ClockSettings{}) << device;
        EXPECT_EQ(loaded.error, u"") << device;
        EXPECT_THAT(TextCodec::toUtf8(SettingsFile::save(file, withTitle(), u"")),
                    HasSubstr(device))
            << device;
    }
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

// A glyph picture named so is never opened either.
TEST(HostileGlyphPictureFile, ReservedDeviceNamesAreNeverOpened) {
    TempFolder temp;
    for (const char* device : {"CON", "NUL", "AUX", "COM1", "con.bmp"}) {
        std::u16string why;
        EXPECT_EQ(PictureFile::read(temp / device, why), std::nullopt) << device;
        EXPECT_NE(why, u"") << device;
    }
}

} // namespace
