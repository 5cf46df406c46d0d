// The durable file operations of the POSIX platform, on real files.
#include "platform/linux/PosixFileSystemOps.h"

#include "core/settings/SettingsFile.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

class PosixFileSystemOpsTest : public testing::Test {
protected:
    // The random number in the folder's name keeps test runs that happen at the same time out of
    // each other's files.
    PosixFileSystemOpsTest() {
        std::random_device seed;
        folder = fs::temp_directory_path() / ("hovra-ops-" + std::to_string(seed()));
        fs::create_directories(folder);
    }
    ~PosixFileSystemOpsTest() override { fs::remove_all(folder); }

    static void put(const fs::path& file, const std::string& bytes) {
        // The stream is a temporary, so it is closed and its bytes are written out at the end of
        // this statement, before a test goes on to use the file. Old content is truncated.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        // Stream buffer iterators take the bytes as they are, without skipping white space. A file
        // that can't be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
    PosixFileSystemOps ops;
};

TEST_F(PosixFileSystemOpsTest, NeverOpensAnExistingEntry) {
    put(folder / "taken", "kept");
    // The link's target doesn't exist, so an open that followed the link would create "nowhere";
    // the check further down would then find it.
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    FileSystemOps::Handle handle{};
    EXPECT_EQ(ops.createExclusive(folder / "taken", handle), std::errc::file_exists);
    EXPECT_EQ(ops.createExclusive(folder / "dangling", handle), std::errc::file_exists);
    EXPECT_EQ(bytesOf(folder / "taken"), "kept");
    EXPECT_FALSE(fs::exists(folder / "nowhere")) << "a link is not followed";
    EXPECT_EQ(ops.createExclusive(folder / "missing" / "file", handle),
              std::errc::no_such_file_or_directory);
}

TEST_F(PosixFileSystemOpsTest, WritesFlushesAndReplacesInOneStep) {
    put(folder / "target", "old");
    FileSystemOps::Handle handle{};
    ASSERT_FALSE(ops.createExclusive(folder / "new", handle));
    // 3,145,735 bytes, an odd size well beyond usual buffers, so a write cut short or a lost tail
    // shows in the comparison. It also has to land behind the five bytes of "head ".
    const std::string large(3 * 1024 * 1024 + 7, 'x');
    EXPECT_FALSE(ops.write(handle, "head "));
    EXPECT_FALSE(ops.write(handle, large));
    // The order matters for durability: the content is flushed before the rename gives it the
    // final name, and the folder is flushed afterwards because the rename changes the folder's
    // entries, not the file.
    EXPECT_FALSE(ops.flushToDisk(handle));
    EXPECT_FALSE(ops.close(handle));
    EXPECT_FALSE(ops.rename(folder / "new", folder / "target"));
    EXPECT_FALSE(ops.flushFolder(folder));
    EXPECT_EQ(bytesOf(folder / "target"), "head " + large);
    EXPECT_FALSE(fs::exists(folder / "new"));
}

TEST_F(PosixFileSystemOpsTest, FailuresCarryTheSystemsReason) {
    EXPECT_EQ(ops.rename(folder / "absent", folder / "target"),
              std::errc::no_such_file_or_directory);
    EXPECT_EQ(ops.flushFolder(folder / "absent"), std::errc::no_such_file_or_directory);
    put(folder / "file", "x");
    // An existing path of the wrong kind must be told apart from an absent one.
    EXPECT_EQ(ops.flushFolder(folder / "file"), std::errc::not_a_directory);
}

TEST_F(PosixFileSystemOpsTest, SettingsSavesThroughThePlatformsOperations) {
    // The cast of a pointer gives null for another type, so this proves which implementation the
    // platform hands out before the save runs through it.
    EXPECT_NE(dynamic_cast<PosixFileSystemOps*>(&durableFileSystemOps()), nullptr);
    ClockSettings settings;
    settings.RmvList = {u"entry"};
    EXPECT_EQ(SettingsFile::save(folder / "Hovra.INI", settings, u"", durableFileSystemOps()), u"");
    EXPECT_EQ(SettingsFile::read(folder / "Hovra.INI").settings, settings);
    // Counts the folder's entries: a helper file left behind by the save would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

} // namespace
