// Settings-file behaviour that rests on POSIX file systems: permission bits, symbolic links,
// FIFOs, the immutable attribute, file-size limits and $XDG_CONFIG_HOME.
#include "core/settings/SettingsFile.h"
#include "core/settings/StandardFileSystemOps.h"

#include "SettingsSamples.h"
#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// A link at the name, even one that points nowhere, is neither followed nor replaced.
TEST(StandardFileSystemOps, NeverCreatesThroughALink) {
    TempFolder temp;
    fs::create_symlink(temp / "nowhere", temp / "dangling");
    StandardFileSystemOps ops;
    FileSystemOps::Handle handle{};
    EXPECT_EQ(ops.createExclusive(temp / "dangling", handle), std::errc::file_exists);
    EXPECT_FALSE(fs::exists(temp / "nowhere"));
}

// Mode 0604 is one that common umasks do not give a new file (022 gives 0644, 077 gives 0600), so
// it survives only if the save carries it over.
TEST(SettingsFile, SaveKeepsPermissions) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, ExampleFile);
    const fs::perms chosen =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(file, chosen);
    EXPECT_EQ(SettingsFile::save(file, withList({u"x"}), u""), u"");
    EXPECT_EQ(fs::status(file).permissions(), chosen);
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"Hovra.INI"});
}

// is_symlink looks at the link itself, and the last read goes to the target's own path, so a
// regular file put in the link's place would fail both checks.
TEST(SettingsFile, SaveThroughALinkReplacesItsTarget) {
    TempFolder temp;
    fs::create_directory(temp / "real");
    writeBytes(temp / "real" / "Hovra.INI", ExampleFile);
    fs::create_symlink(temp / "real" / "Hovra.INI", temp / "Hovra.INI");
    EXPECT_EQ(SettingsFile::save(temp / "Hovra.INI", withList({u"x"}), u""), u"");
    EXPECT_TRUE(fs::is_symlink(temp / "Hovra.INI"));
    EXPECT_EQ(SettingsFile::read(temp / "real" / "Hovra.INI").settings.RmvList,
              std::vector<std::u16string>{u"x"});
}

// Points XDG_CONFIG_HOME elsewhere for the length of a test.
class ConfigHome {
public:
    explicit ConfigHome(const fs::path& home) {
        // The old value is copied into a string because setenv may invalidate the pointer getenv
        // returned. The optional tells unset from set but empty, and the destructor restores each
        // as it was.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            FOld = old;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    ~ConfigHome() {
        if (FOld)
            setenv("XDG_CONFIG_HOME", FOld->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> FOld;
};

// A regular file stands where the program folder should be, so making INI under it fails even for
// root. A load that finds no file in the fallback folder is not an error.
TEST(SettingsFile, FallsBackToTheUserConfigFolderWhenINICannotBeMade) {
    TempFolder temp;
    const ConfigHome home(temp / "config");
    writeBytes(temp / "program", "a file, so no folder can be made in it");
    EXPECT_EQ(SettingsFile::settingsFolder(temp / "program"), temp / "config" / "hovra" / "INI");
    EXPECT_TRUE(fs::is_directory(temp / "config" / "hovra" / "INI"));
    EXPECT_EQ(SettingsFile::load(temp / "program").error, u"");
}

// The bin folder can be written here, so the fallback is chosen for the folder's name and not
// because creating INI failed.
TEST(SettingsFile, InstalledProgramKeepsItsSettingsInTheUserConfigFolder) {
    TempFolder temp;
    const ConfigHome home(temp / "config");
    fs::create_directories(temp / "usr" / "bin");
    EXPECT_EQ(SettingsFile::settingsFilePath(temp / "usr" / "bin"),
              temp / "config" / "hovra" / "INI" / "Hovra.INI");
    EXPECT_FALSE(fs::exists(temp / "usr" / "bin" / "INI")) << "the bin folder is writable here";
    EXPECT_TRUE(fs::is_directory(temp / "config" / "hovra" / "INI"));
}

TEST(SettingsFile, InstalledProgramStillUsesAnINIFolderPutBesideIt) {
    TempFolder temp;
    const ConfigHome home(temp / "config");
    fs::create_directories(temp / "bin" / "INI");
    EXPECT_EQ(SettingsFile::settingsFolder(temp / "bin"), temp / "bin" / "INI");
    EXPECT_FALSE(fs::exists(temp / "config" / "hovra"));
}

// The last path component decides. `/usr/local/bin/` ends in a slash, for which path::filename()
// is empty, so that form has its own check; `/usr/binary` rules out a match on the prefix.
TEST(SettingsFile, OnlyAFolderNamedBinIsAnInstalledProgramFolder) {
    EXPECT_TRUE(SettingsFile::isInstalledProgramFolder("/usr/bin"));
    EXPECT_TRUE(SettingsFile::isInstalledProgramFolder("/usr/local/bin/"));
    EXPECT_TRUE(SettingsFile::isInstalledProgramFolder("/home/u/.local/bin"));
    EXPECT_FALSE(SettingsFile::isInstalledProgramFolder("/opt/hovra"));
    EXPECT_FALSE(SettingsFile::isInstalledProgramFolder("/home/u/src/hovra/build/debug"));
    EXPECT_FALSE(SettingsFile::isInstalledProgramFolder("/usr/binary"));
}

// The program folder's name is kept as the file system's bytes: one in Latin-1, which is no
// valid UTF-8, still holds the settings, and the fallback folder is not used.
TEST(SettingsFile, AProgramFolderNamedInAnotherEncodingKeepsItsSettingsBesideIt) {
    TempFolder temp;
    const ConfigHome home(temp / "config");
    // 0xE9 announces a three-byte UTF-8 sequence, but `t` is no continuation byte, so reading this
    // name as UTF-8 fails or alters it.
    const fs::path program = temp / fs::path(std::string("\xE9t\xE9"));
    fs::create_directory(program);
    EXPECT_EQ(SettingsFile::settingsFolder(program), program / "INI");
    EXPECT_TRUE(fs::is_directory(program / "INI"));

    ClockSettings settings = withList({u"x"});
    settings.SecDisp = false;
    EXPECT_EQ(SettingsFile::save(SettingsFile::settingsFilePath(program), settings, u"glyphs.bmp"),
              u"");
    const LoadedSettings loaded = SettingsFile::load(program);
    EXPECT_EQ(loaded.settings, settings);
    EXPECT_EQ(loaded.digitalFile, u"glyphs.bmp");
    EXPECT_EQ(loaded.error, u"");
    EXPECT_FALSE(fs::exists(temp / "config")) << "the fallback folder is not used";
}

// Opening a FIFO to read blocks until a writer appears, so a read that opened it would hang here.
// Save must refuse too, and not put a regular file in its place.
TEST(SettingsFile, FifoAtTheFilesPathIsNotOpened) {
    TempFolder temp;
    const fs::path fifo = temp / "Hovra.INI";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const LoadedSettings loaded = SettingsFile::read(fifo);
    EXPECT_EQ(loaded.settings, ClockSettings{});
    EXPECT_THAT(u8(loaded.error), HasSubstr("not a regular file"));
    EXPECT_THAT(u8(SettingsFile::save(fifo, ClockSettings{}, u"")), HasSubstr("not a regular"));
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

// Makes a folder refuse new entries, even to root: no write permission and, where a
// permission does not stop the caller, the immutable attribute.
class UnwritableFolder {
public:
    // Tries three means, each only if the one before did not work: permissions, the immutable
    // flag, a read-only mount. Success is judged by creating a file, since root passes permission
    // checks.
    explicit UnwritableFolder(const fs::path& folder) : folder_(folder) {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        if (refusesNewFiles())
            return;
        descriptor_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // SETFLAGS replaces the whole set, so the current flags are read first and one bit is
        // added. immutable_ stays false if either call fails, and the destructor then leaves the
        // flags alone.
        if (descriptor_ >= 0 && ioctl(descriptor_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ioctl(descriptor_, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!refusesNewFiles())
            readOnly_ = mountReadOnly();
    }
    ~UnwritableFolder() {
        // Undone in reverse: a mode change fails on a read-only mount and on an immutable folder,
        // so both go before the permissions are given back.
        if (readOnly_)
            umount2(folder_.c_str(), MNT_DETACH);
        if (immutable_) {
            int flags = 0;
            ioctl(descriptor_, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(descriptor_, FS_IOC_SETFLAGS, &flags);
        }
        if (descriptor_ >= 0)
            close(descriptor_);
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool refusesNewFiles() const {
        // The probe is deleted at once if it could be made, because the test later expects the INI
        // file to be the folder's only entry.
        const fs::path probe = folder_ / "probe";
        const int created = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (created < 0)
            return true;
        close(created);
        unlink(probe.c_str());
        return false;
    }

private:
    // Root without the right to mark a file immutable (a container) still meets a read-only
    // file system: the folder bound read-only over itself, in a mount namespace of this
    // process alone (each test runs in a process of its own).
    bool mountReadOnly() const {
        // && stops at the first step that fails. Mounts are made private so that none spreads to
        // the parent namespace; the bind turns the folder into a mount point; the remount then
        // applies read-only, a flag the kernel ignores on the first bind.
        return unshare(CLONE_NEWNS) == 0 &&
               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                     nullptr) == 0;
    }

    fs::path folder_;
    int descriptor_ = -1;
    bool immutable_ = false;
    bool readOnly_ = false;
};

TEST(SettingsFile, SaveIntoAnUnwritableFolderFailsAndLeavesTheFile) {
    TempFolder temp;
    const fs::path folder = temp / "INI";
    fs::create_directory(folder);
    writeBytes(folder / "Hovra.INI", ExampleFile);
    const UnwritableFolder unwritable(folder);
    ASSERT_TRUE(unwritable.refusesNewFiles())
        << "no way to make a folder unwritable here: not a permission, the immutable flag, "
           "nor a read-only mount";

    const std::string error = u8(SettingsFile::save(folder / "Hovra.INI", ClockSettings{}, u""));
    EXPECT_THAT(error, HasSubstr((folder / "Hovra.INI").string()));
    // One text for each means: missing permission gives EACCES, the immutable flag EPERM, a
    // read-only mount EROFS.
    EXPECT_THAT(error,
                testing::AnyOf(HasSubstr("Permission denied"), HasSubstr("Operation not permitted"),
                               HasSubstr("Read-only file system")));
    EXPECT_EQ(readBytes(folder / "Hovra.INI"), ExampleFile);
    EXPECT_EQ(entryNames(folder), std::vector<std::string>{"Hovra.INI"});
}

// Lets no file grow beyond `bytes`, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process when a write crosses the limit; with the signal
        // ignored the write fails with EFBIG and the save can report it.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard one stays, so an unprivileged process can raise
        // the soft limit again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(SettingsFile, SaveThatRunsOutOfSpaceFailsAndLeavesTheFile) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, ExampleFile);
    // Each entry takes 47 bytes: `RMV0001=` is 8, the title 37 and the line end 2. The 2000
    // entries need about 94,000 bytes, far over the 4096 allowed.
    const std::vector<std::u16string> longList(2000, u"a title long enough to fill the space");
    std::string error;
    {
        // The limit holds for the whole process, so it ends with this block, before the checks
        // below report or read anything.
        const FileSizeLimit limit(4096);
        error = u8(SettingsFile::save(file, withList(longList), u""));
    }
    EXPECT_THAT(error, HasSubstr(file.string()));
    EXPECT_THAT(error, HasSubstr("File too large"));
    EXPECT_EQ(readBytes(file), ExampleFile);
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"Hovra.INI"});
}

} // namespace
