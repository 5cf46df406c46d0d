// The durable file operations of the Windows platform, on real files.
#include "platform/win/Win32FileSystemOps.h"

#include "core/settings/SettingsFile.h"
#include "platform/Platform.h"
#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>

namespace fs = std::filesystem;

namespace {

class Win32FileSystemOpsTest : public testing::Test {
protected:
    TempFolder folder;
    Win32FileSystemOps ops;
};

TEST_F(Win32FileSystemOpsTest, NeverOpensAnExistingEntry) {
    writeBytes(folder / "taken", "kept");
    fs::create_directory(folder / "folder");
    FileSystemOps::Handle handle{};
    EXPECT_EQ(ops.createExclusive(folder / "taken", handle), std::errc::file_exists);
    // For a folder any error will do; only an existing file and a missing parent have their codes
    // fixed.
    EXPECT_NE(ops.createExclusive(folder / "folder", handle), std::error_code());
    EXPECT_EQ(readBytes(folder / "taken"), "kept");
    EXPECT_EQ(ops.createExclusive(folder / "missing" / "file", handle),
              std::errc::no_such_file_or_directory);
}

TEST_F(Win32FileSystemOpsTest, WritesFlushesAndReplacesInOneStep) {
    writeBytes(folder / "target", "old");
    FileSystemOps::Handle handle{};
    // An error_code is true when it holds an error, so the false checks in this test demand
    // success.
    ASSERT_FALSE(ops.createExclusive(folder / "new", handle));
    // 3,145,735 bytes, no multiple of a power-of-two block size: a write done in pieces must also
    // get its short tail right, and must go on after "head " instead of starting over.
    const std::string large(3 * 1024 * 1024 + 7, 'x');
    EXPECT_FALSE(ops.write(handle, "head "));
    EXPECT_FALSE(ops.write(handle, large));
    EXPECT_FALSE(ops.flushToDisk(handle));
    EXPECT_FALSE(ops.close(handle));
    // The target already exists, so the rename has to replace it. The handle is closed first, as
    // Windows may refuse to rename a file that is still open.
    EXPECT_FALSE(ops.rename(folder / "new", folder / "target"));
    EXPECT_FALSE(ops.flushFolder(folder.path()));
    EXPECT_EQ(readBytes(folder / "target"), "head " + large);
    EXPECT_FALSE(fs::exists(folder / "new"));
}

TEST_F(Win32FileSystemOpsTest, FailuresCarryTheSystemsReasonInWords) {
    const std::error_code error = ops.rename(folder / "absent", folder / "target");
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(error.message().empty());
    // A text that merely put a number after the word error would fail here.
    EXPECT_EQ(error.message().find("error "), std::string::npos) << error.message();
}

TEST_F(Win32FileSystemOpsTest, SettingsSavesThroughThePlatformsOperations) {
    // Ensures that the save below really runs through the class under test.
    EXPECT_NE(dynamic_cast<Win32FileSystemOps*>(&durableFileSystemOps()), nullptr);
    ClockSettings settings;
    settings.RmvList = {u"entry", u"メモ帳"};
    // A folder whose name the ANSI code page cannot spell.
    const fs::path program = folder / fs::path(u8"時計 ☃ Ω");
    fs::create_directory(program);
    const fs::path file = SettingsFile::settingsFilePath(program);
    ASSERT_EQ(file, program / "INI" / "Hovra.INI");
    writeBytes(file, "[Other]\r\nkept=1\r\n");
    EXPECT_EQ(SettingsFile::save(file, settings, u"", durableFileSystemOps()), u"");
    EXPECT_EQ(SettingsFile::read(file).settings, settings);
    EXPECT_THAT(readBytes(file), testing::HasSubstr("kept=1"));
    // The settings file must be alone in its folder: a temporary file left behind by the save
    // would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

} // namespace
