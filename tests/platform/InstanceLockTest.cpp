#include "platform/x11/InstanceLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view Name = u"Vantrel TitleBar Clock";

class InstanceLockTest : public ::testing::Test {
protected:
    InstanceLockTest() {
        std::string pattern = (fs::temp_directory_path() / "hovra-lock-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    ~InstanceLockTest() override { fs::remove_all(folder); }

    // Runs `body` in a child process and returns its exit status.
    template <typename Body> int inChild(Body body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // 0 when a lock taken in another process is acquired there, 1 when it is held elsewhere.
    int acquireInOtherProcess() {
        return inChild([&] {
            InstanceLock lock(folder);
            return lock.acquire(Name) == InstanceLock::Result::Acquired ? 0 : 1;
        });
    }

    fs::path folder;
};

TEST_F(InstanceLockTest, SecondHolderInAnotherProcessIsRefusedUntilTheFirstLetsGo) {
    {
        InstanceLock first(folder);
        ASSERT_EQ(first.acquire(Name), InstanceLock::Result::Acquired);
        EXPECT_TRUE(first.held());
        EXPECT_EQ(acquireInOtherProcess(), 1);
        EXPECT_EQ(InstanceLock(folder).acquire(u"Another name"), InstanceLock::Result::Acquired);
    }
    EXPECT_EQ(acquireInOtherProcess(), 0);
}

TEST_F(InstanceLockTest, LockOfAKilledHolderIsFreeAgain) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        InstanceLock lock(folder);
        const char held = lock.acquire(Name) == InstanceLock::Result::Acquired ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(held, '1');
    EXPECT_EQ(InstanceLock(folder).acquire(Name), InstanceLock::Result::HeldElsewhere);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(InstanceLock(folder).acquire(Name), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, LinkAtTheLockPathIsNotFollowed) {
    const fs::path target = folder / "victim";
    fs::create_symlink(target, folder / InstanceLock::fileNameFor(Name));
    InstanceLock lock(folder);
    EXPECT_EQ(lock.acquire(Name), InstanceLock::Result::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.error().empty());
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(InstanceLockTest, FolderOpenToOthersIsRefused) {
    ::chmod(folder.c_str(), 0777);
    InstanceLock lock(folder);
    EXPECT_EQ(lock.acquire(Name), InstanceLock::Result::Failed);
    EXPECT_FALSE(fs::exists(folder / InstanceLock::fileNameFor(Name)));
}

TEST_F(InstanceLockTest, MissingFolderIsCreatedPrivate) {
    const fs::path inner = folder / "runtime";
    InstanceLock lock(inner);
    ASSERT_EQ(lock.acquire(Name), InstanceLock::Result::Acquired);
    EXPECT_EQ(fs::status(inner).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(inner / InstanceLock::fileNameFor(Name)));
}

TEST(InstanceLockName, BecomesASafeFileName) {
    EXPECT_EQ(InstanceLock::fileNameFor(u"Vantrel TitleBar Clock"), "Vantrel_TitleBar_Clock.lock");
    EXPECT_EQ(InstanceLock::fileNameFor(u"../etc/passwd"), "_.._etc_passwd.lock");
    EXPECT_EQ(InstanceLock::fileNameFor(u"時計"), "__.lock");
    EXPECT_EQ(InstanceLock::fileNameFor(u""), "_.lock");
}

TEST(InstanceLockFolder, RuntimeFolderWhenPrivateElseOwnTmpFolder) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string previous = saved != nullptr ? saved : "";
    std::string pattern = (fs::temp_directory_path() / "hovra-run-XXXXXX").string();
    const fs::path runtime = ::mkdtemp(pattern.data());

    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(InstanceLock::defaultFolder(), runtime);
    ::chmod(runtime.c_str(), 0755);
    const fs::path fallback = "/tmp/hovra-" + std::to_string(::getuid());
    EXPECT_EQ(InstanceLock::defaultFolder(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLock::defaultFolder(), fallback);

    if (saved != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    }
    fs::remove_all(runtime);
}

} // namespace
