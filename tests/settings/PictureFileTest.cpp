/*
 * Checks that PictureFile::read returns the bytes of a regular file unchanged, and otherwise
 * returns nothing and puts the reason in its second argument. Real files in a temporary folder
 * provide the good case and the refusals.
 */
#include "core/settings/PictureFile.h"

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

TEST(PictureFile, ReadsTheWholeFileByAPathInAnyEncoding) {
    TempFolder temp;
    const fs::path folder = temp / fs::path(std::string("\xE9t\xE9"));
    fs::create_directory(folder);
    std::string bytes = "BM";
    bytes.append(200000, '\x7F');
    writeBytes(folder / "glyphs.bmp", bytes);
    std::u16string why;
    // The result is an optional, so a refused file would fail this comparison too. On success the
    // reason stays empty.
    EXPECT_EQ(PictureFile::read(folder / "glyphs.bmp", why), bytes);
    EXPECT_EQ(why, u"");
}

// FIFOs and devices are POSIX's: PictureFilePosixTest.cpp; Windows' reserved device names are
// in tests/hardening.
TEST(PictureFile, RefusesWhatIsNoPlainFileOfAReadableSize) {
    TempFolder temp;
    fs::create_directory(temp / "folder.bmp");
    writeBytes(temp / "huge.bmp", "");
    // One byte over the limit is the smallest size that must be refused.
    fs::resize_file(temp / "huge.bmp", PictureFile::MaxFileBytes + 1); // sparse: no disk used
    struct Case {
        fs::path file;
        const char* why;
    };
    for (const Case& c :
         {Case{temp / "missing.bmp", "No such file or directory"},
          Case{temp / "folder.bmp", "folder"}, Case{temp / "huge.bmp", "larger than 64 MiB"}}) {
        // Fresh for each case, so a reason left by the previous file cannot satisfy the check.
        std::u16string why;
        EXPECT_EQ(PictureFile::read(c.file, why), std::nullopt) << c.file;
        EXPECT_THAT(u8(why), HasSubstr(c.why)) << c.file;
    }
}

} // namespace
