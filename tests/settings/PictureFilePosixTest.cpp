// Picture files that are FIFOs or devices, which POSIX file systems have: never opened, so a
// read cannot wait for a writer or read forever.
#include "core/settings/PictureFile.h"

#include "core/settings/TextCodec.h"

#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

TEST(PictureFile, RefusesFifosAndDevices) {
    TempFolder temp;
    ASSERT_EQ(mkfifo((temp / "fifo.bmp").c_str(), 0600), 0);
    for (const fs::path& file : {temp / "fifo.bmp", fs::path("/dev/zero")}) {
        std::u16string why;
        EXPECT_EQ(PictureFile::read(file, why), std::nullopt) << file;
        EXPECT_THAT(TextCodec::toUtf8(why), HasSubstr("not a regular file")) << file;
    }
}

} // namespace
