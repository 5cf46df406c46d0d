// A save's file operations, in order, through a recording seam over real files: the new file
// is made exclusively, written, forced to the disk and closed, renamed over the old one, and
// the folder is forced to the disk last. A failure at any step keeps the old file.
#include "core/settings/SettingsFile.h"

#include "core/settings/StandardFileSystemOps.h"
#include "core/settings/TextCodec.h"

#include "RecordingFileSystemOps.h"
#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using Step = RecordingFileSystemOps::Step;

namespace {

// Differs from newSettings() in both Sec and the list entry, so a check can tell which of the two
// the file holds.
const std::string OldFile = "[Display]\r\nSec=1\r\n\r\n[RmvList]\r\nRMV0001=old\r\n\r\n";

ClockSettings newSettings() {
    ClockSettings settings;
    settings.SecDisp = false;
    settings.RmvList = {u"new"};
    return settings;
}

std::string u8(std::u16string_view text) {
    return TextCodec::toUtf8(text);
}

std::error_code failure(std::errc code) {
    return std::make_error_code(code);
}

// The members are initialized in declared order: temp must come before file, whose path is built
// from it. The constructor body then writes the old file, so each test starts with one to replace.
class DurableSave : public testing::Test {
protected:
    DurableSave() { writeBytes(file, OldFile); }

    // Gives the error text of the save as UTF-8; an empty string means success.
    std::string save() { return u8(SettingsFile::save(file, newSettings(), u"", ops)); }

    TempFolder temp;
    fs::path file = temp / "Hovra.INI";
    RecordingFileSystemOps ops;
};

TEST_F(DurableSave, WritesFlushesRenamesAndFlushesTheFolderInThatOrder) {
    ASSERT_EQ(save(), "");
    EXPECT_EQ(ops.steps(), (std::vector<Step>{Step::CreateExclusive, Step::Write, Step::FlushToDisk,
                                              Step::Close, Step::Rename, Step::FlushFolder}));
    const auto& calls = ops.calls();
    // The first call is the exclusive creation, so its path is the temporary name that the later
    // rename must start from.
    const fs::path made = calls[0].path;
    // A rename can only replace a file within one file system, which the shared folder ensures.
    EXPECT_EQ(made.parent_path(), temp.path()) << "made beside the old file";
    EXPECT_NE(made, file);
    EXPECT_EQ(calls[4].from, made);
    EXPECT_EQ(calls[4].path, file);
    EXPECT_EQ(calls[5].path, temp.path());
    EXPECT_EQ(SettingsFile::read(file).settings, newSettings());
    // No temporary file is left beside the saved one.
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"Hovra.INI"});
}

// With no old file to replace, the save still goes through a temporary name and a rename rather
// than writing to the final name directly.
TEST_F(DurableSave, ANewFileIsMadeTheSameWay) {
    fs::remove(file);
    ASSERT_EQ(save(), "");
    EXPECT_EQ(ops.steps(), (std::vector<Step>{Step::CreateExclusive, Step::Write, Step::FlushToDisk,
                                              Step::Close, Step::Rename, Step::FlushFolder}));
    EXPECT_EQ(SettingsFile::read(file).settings, newSettings());
}

TEST_F(DurableSave, ATakenNameIsNeverOpenedAnotherIsTried) {
    // The count defaults to 1, so only the first creation fails; the second call reaches the real
    // file system and the save completes.
    ops.failAt(Step::CreateExclusive, failure(std::errc::file_exists));
    ASSERT_EQ(save(), "");
    const auto& calls = ops.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].step, Step::CreateExclusive);
    EXPECT_EQ(calls[1].step, Step::CreateExclusive);
    EXPECT_NE(calls[0].path, calls[1].path);
    EXPECT_EQ(SettingsFile::read(file).settings, newSettings());
}

// One row of the failure table: the step made to fail, its error, the text the message must
// contain and the calls expected up to the end of the save.
struct StepFailure {
    Step step;
    std::errc error;
    const char* reason;
    std::vector<Step> steps; // what ran, the failed step included
};

TEST_F(DurableSave, AFailureBeforeTheRenameKeepsTheOldFileAndSaysWhereAndWhy) {
    const StepFailure cases[] = {
        {Step::CreateExclusive,
         std::errc::permission_denied,
         "Permission denied",
         {Step::CreateExclusive}},
        {Step::Write,
         std::errc::no_space_on_device,
         "No space left on device",
         {Step::CreateExclusive, Step::Write, Step::Close}},
        {Step::FlushToDisk,
         std::errc::io_error,
         "Input/output error",
         {Step::CreateExclusive, Step::Write, Step::FlushToDisk, Step::Close}},
        {Step::Close,
         std::errc::no_space_on_device,
         "No space left on device",
         {Step::CreateExclusive, Step::Write, Step::FlushToDisk, Step::Close}},
        {Step::Rename,
         std::errc::device_or_resource_busy,
         "Device or resource busy",
         {Step::CreateExclusive, Step::Write, Step::FlushToDisk, Step::Close, Step::Rename}},
    };
    for (const StepFailure& c : cases) {
        // A fresh recorder for each case, since recorded calls add up and would spoil the
        // comparison of steps.
        RecordingFileSystemOps failing;
        failing.failAt(c.step, failure(c.error));
        const std::string error = u8(SettingsFile::save(file, newSettings(), u"", failing));
        EXPECT_THAT(error, HasSubstr(file.string())) << c.reason;
        EXPECT_THAT(error, HasSubstr(c.reason));
        EXPECT_THAT(error, HasSubstr("Cannot save"));
        // Once the file is created, its handle is closed even after a failed write or flush, and a
        // failed close is not tried again. A failed creation leaves no handle, so no close follows
        // it. No list reaches FlushFolder, because nothing was renamed.
        EXPECT_EQ(failing.steps(), c.steps) << c.reason;
        EXPECT_EQ(readBytes(file), OldFile) << c.reason;
        // The removal of the temporary file is no recorded step, so only the folder's entries show
        // that it happened.
        EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"Hovra.INI"}) << c.reason;
    }
}

// After the rename the new file stands; a folder that cannot be forced to the disk is told,
// since a power cut may still bring the old file back.
TEST_F(DurableSave, AFolderThatCannotBeFlushedIsToldWithTheNewFileInPlace) {
    // The rename has already happened at this point, so unlike the earlier failures this one
    // returns an error while the new settings can be read back.
    ops.failAt(Step::FlushFolder, failure(std::errc::io_error));
    const std::string error = save();
    EXPECT_THAT(error, HasSubstr(file.string()));
    EXPECT_THAT(error, HasSubstr("Input/output error"));
    EXPECT_THAT(error, HasSubstr("replaced the old ones"));
    EXPECT_EQ(SettingsFile::read(file).settings, newSettings());
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"Hovra.INI"});
}

TEST_F(DurableSave, TheThreeArgumentSaveUsesTheInstalledOperations) {
    // The recorder belongs to the fixture and dies with the test, so the nullptr call below must
    // take it out again before later saves use it.
    SettingsFile::installFileSystemOps(&ops);
    const std::u16string error = SettingsFile::save(file, newSettings(), u"");
    SettingsFile::installFileSystemOps(nullptr);
    EXPECT_EQ(error, u"");
    EXPECT_EQ(ops.steps().size(), 6u);
    // RecordingFileSystemOps does not derive from StandardFileSystemOps, so the cast would give
    // null if the recorder were still installed.
    EXPECT_NE(dynamic_cast<StandardFileSystemOps*>(&SettingsFile::fileSystemOps()), nullptr)
        << "uninstalled: the standard operations again";
}

// The standard stand-in makes its file exclusively too: an existing file at the name is
// neither opened nor changed (a link there: SettingsFilePosixTest.cpp).
TEST(StandardFileSystemOps, CreatesOnlyWhereNoEntryIsYet) {
    TempFolder temp;
    writeBytes(temp / "taken", "kept");
    StandardFileSystemOps ops;
    FileSystemOps::Handle handle{};
    EXPECT_EQ(ops.createExclusive(temp / "taken", handle), std::errc::file_exists);
    EXPECT_EQ(readBytes(temp / "taken"), "kept");

    // An error code converts to true when it holds an error, so false means success here. The
    // assertion stops the test on failure because the next calls need a valid handle.
    ASSERT_FALSE(ops.createExclusive(temp / "new", handle));
    EXPECT_FALSE(ops.write(handle, "bytes"));
    EXPECT_FALSE(ops.flushToDisk(handle));
    EXPECT_FALSE(ops.close(handle));
    // The target exists already, so this also shows that rename replaces a file, as a save over
    // old settings requires.
    EXPECT_FALSE(ops.rename(temp / "new", temp / "taken"));
    EXPECT_EQ(readBytes(temp / "taken"), "bytes");
}

} // namespace
