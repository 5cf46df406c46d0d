/*
 * Checks the lock that lets one clock run per user: who gets it, when it is free again, and which
 * files and folders it refuses. The fixtures work in a temporary folder of their own, and forked
 * children play the other instances, reporting through an exit status or a pipe. The children
 * leave with _exit, which skips the fixture's destructor; otherwise a child would delete the
 * folder its parent is still using. Further down, candidateFolders turns a set of places into an
 * ordered list, and the lock settles in the first usable folder while still noticing a holder in a
 * later one.
 */
#include "platform/linux/InstanceLock.h"
#include "platform/x11/X11Platform.h"
#include "support/SkipOutsideCi.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view Name = u"Vantrel TitleBar Clock";

// Gives each test a fresh folder. mkdtemp creates it with mode 0700, which matters because the
// lock refuses a folder that others may enter.
class InstanceLockTest : public ::testing::Test {
protected:
    InstanceLockTest() {
        // A named, writable string, because mkdtemp replaces the X characters in place.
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
        // A child killed by a signal gives 128 plus the signal number, such as 137 for SIGKILL, so
        // it cannot pass for one of the small results the callers expect.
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
        // The inner block sets the lifetime: the lock is let go when first is destroyed at its
        // end, and the call after the block relies on that.
        InstanceLock first(folder);
        ASSERT_EQ(first.acquire(Name), InstanceLock::Result::Acquired);
        EXPECT_TRUE(first.held());
        EXPECT_EQ(acquireInOtherProcess(), 1);
        // Another name has a lock file of its own, so it is free while the first is held.
        EXPECT_EQ(InstanceLock(folder).acquire(u"Another name"), InstanceLock::Result::Acquired);
    }
    EXPECT_EQ(acquireInOtherProcess(), 0);
}

TEST_F(InstanceLockTest, LockOfAKilledHolderIsFreeAgain) {
    // The pipe tells the parent when the child has made its attempt. Without it the parent could
    // try first and take the lock itself.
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
    // Blocks until the child has written its byte. The child then stays in pause, still holding
    // the lock.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(held, '1');
    EXPECT_EQ(InstanceLock(folder).acquire(Name), InstanceLock::Result::HeldElsewhere);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // SIGKILL runs no destructor, so the lock has to end with the process and not depend on a file
    // being deleted. Waiting for the child first makes sure that it is really gone.
    EXPECT_EQ(InstanceLock(folder).acquire(Name), InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockTest, LinkAtTheLockPathIsNotFollowed) {
    // The target is never created, so a lock that followed the link would make this file, and the
    // last check would find it.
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
    // The folder was private until the chmod. With mode 0777 the lock has to fail before it leaves
    // a file there.
    InstanceLock lock(folder);
    EXPECT_EQ(lock.acquire(Name), InstanceLock::Result::Failed);
    EXPECT_FALSE(fs::exists(folder / InstanceLock::fileNameFor(Name)));
}

TEST_F(InstanceLockTest, MissingFolderIsCreatedPrivate) {
    const fs::path inner = folder / "runtime";
    InstanceLock lock(inner);
    ASSERT_EQ(lock.acquire(Name), InstanceLock::Result::Acquired);
    // Compares the permission bits exactly, so any access for group or others fails the test.
    EXPECT_EQ(fs::status(inner).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(inner / InstanceLock::fileNameFor(Name)));
}

TEST(InstanceLockName, BecomesASafeFileName) {
    EXPECT_EQ(InstanceLock::fileNameFor(u"Vantrel TitleBar Clock"), "Vantrel_TitleBar_Clock.lock");
    // Each slash becomes an underscore, and one more is put in front so that the name does not
    // start with a dot: "../etc/passwd" turns into "_.._etc_passwd".
    EXPECT_EQ(InstanceLock::fileNameFor(u"../etc/passwd"), "_.._etc_passwd.lock");
    // Each of the two characters outside the accepted set becomes one underscore; an empty name
    // still gives a single one.
    EXPECT_EQ(InstanceLock::fileNameFor(u"時計"), "__.lock");
    EXPECT_EQ(InstanceLock::fileNameFor(u""), "_.lock");
}

// Another user's folder in the way of /tmp/hovra-<uid>, made here by root with another owner.
constexpr uid_t Nobody = 65534;

// Hands `path` to another user; without root it is removed again, and the test is skipped.
void giveToNobody(const fs::path& path) {
    // Only root may give a file away. On failure the path is removed, and its absence is how the
    // calling test learns that it has to skip.
    if (::chown(path.c_str(), Nobody, Nobody) != 0) {
        fs::remove(path);
    }
}

// A small world of folders for the candidate list: a shared temporary folder and a home.
class InstanceLockPlaces : public InstanceLockTest {
protected:
    InstanceLockPlaces() {
        fs::create_directories(folder / "tmp");
        fs::create_directories(folder / "home");
        // A temp folder inside the fixture's own folder keeps these tests away from the real /tmp.
        places.temp = folder / "tmp";
        places.home = (folder / "home").string();
    }

    fs::path tmpFolder() const { return places.temp / ("hovra-" + std::to_string(::getuid())); }
    fs::path stateFolder() const { return folder / "home/.local/state/hovra"; }

    // 0 when the lock is acquired in another process, 1 when it is held elsewhere, 2 failed.
    int acquireElsewhere() {
        return inChild([&] {
            // The candidate list is built again in the child, as a fresh start would do, so it
            // reflects the folders as they are at that moment.
            InstanceLock lock(InstanceLock::candidateFolders(places));
            switch (lock.acquire(Name)) {
            case InstanceLock::Result::Acquired:
                return 0;
            case InstanceLock::Result::HeldElsewhere:
                return 1;
            default:
                return 2;
            }
        });
    }

    // Tests change these fields before they build a candidate list from them.
    InstanceLock::Places places;
};

// Private, but owned by someone else. The test runs this case as root, which could enter the
// folder anyway, so the refusal has to come from the owner and not from a failed access.
void foreignPrivateFolder(const fs::path& at) {
    fs::create_directory(at);
    ::chmod(at.c_str(), 0700);
    giveToNobody(at);
}

// Anyone could create a lock file in here, so being able to write is not enough to accept the
// folder.
void foreignOpenFolder(const fs::path& at) {
    fs::create_directory(at);
    ::chmod(at.c_str(), 0777);
    giveToNobody(at);
}

void foreignFile(const fs::path& at) {
    std::ofstream(at) << "in the way";
    giveToNobody(at);
}

// Needs no root, so this case runs for any user. The target is ours and has mode 0700 and would be
// accepted by itself; only the link in the path speaks against it.
void linkToAFolderOfOurs(const fs::path& at) {
    const fs::path target = at.string() + "-target";
    fs::create_directory(target);
    ::chmod(target.c_str(), 0700);
    fs::create_symlink(target, at);
}

// One kind of obstacle. The text becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct Blocker {
    const char* what;
    void (*place)(const fs::path& at);
};

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from
// testing::Test and a second copy of that base would make the class ambiguous.
class InstanceLockBlocked : public InstanceLockPlaces,
                            public ::testing::WithParamInterface<Blocker> {};

// Whatever another user leaves at /tmp/hovra-<uid>, the clock starts with its lock in the
// state folder of its home, and a second start meets it there.
TEST_P(InstanceLockBlocked, LockMovesToAPrivateFolderInTheHome) {
    GetParam().place(tmpFolder());
    // Looks at the path itself without following a link, so the link case counts as present.
    // Nothing there means that the ownership could not be changed.
    if (!fs::exists(fs::symlink_status(tmpFolder()))) {
        HOVRA_SKIP_OUTSIDE_CI("giving a file to another user needs root");
    }

    {
        InstanceLock first(InstanceLock::candidateFolders(places));
        ASSERT_EQ(first.acquire(Name), InstanceLock::Result::Acquired) << first.error();
        EXPECT_EQ(first.folder(), stateFolder());
        struct stat info {};
        // lstat does not follow links, so a link to a folder would fail the check for a real
        // directory.
        ASSERT_EQ(::lstat(stateFolder().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // The second process meets the same obstacle, moves on to the same state folder and finds
        // the lock taken there.
        EXPECT_EQ(acquireElsewhere(), 1);
    }
    EXPECT_EQ(acquireElsewhere(), 0);
}

INSTANTIATE_TEST_SUITE_P(Blockers, InstanceLockBlocked,
                         ::testing::Values(Blocker{"ForeignPrivateFolder", foreignPrivateFolder},
                                           Blocker{"ForeignOpenFolder", foreignOpenFolder},
                                           Blocker{"ForeignFile", foreignFile},
                                           Blocker{"LinkToAFolderOfOurs", linkToAFolderOfOurs}),
                         [](const auto& info) { return std::string(info.param.what); });

// The block goes away while the first instance runs in the later folder: a new start takes the
// earlier folder, and still finds the running one.
TEST_F(InstanceLockPlaces, HolderInALaterFolderIsSeenWhenTheBlockIsGone) {
    // A plain file where the folder should be blocks it without needing root.
    std::ofstream(tmpFolder()) << "in the way";
    InstanceLock first(InstanceLock::candidateFolders(places));
    ASSERT_EQ(first.acquire(Name), InstanceLock::Result::Acquired) << first.error();
    ASSERT_EQ(first.folder(), stateFolder());

    fs::remove(tmpFolder());
    // The child can now use the temporary folder, where nobody holds the lock, yet it must still
    // report the holder in the state folder. Stopping at the first lock it gets would let two
    // clocks run.
    EXPECT_EQ(acquireElsewhere(), 1);
    EXPECT_TRUE(fs::is_directory(tmpFolder())); // the second start did take the earlier folder
    // The search through the later folders goes by name too, so a different name is not held up by
    // the running clock.
    EXPECT_EQ(InstanceLock(InstanceLock::candidateFolders(places)).acquire(u"Another name"),
              InstanceLock::Result::Acquired);
}

TEST_F(InstanceLockPlaces, WithoutAnyPrivateFolderTheLockFailsWithOneLine) {
    std::ofstream(tmpFolder()) << "in the way";
    // With a file as the home, neither the state nor the cache folder can be created below it, so
    // no candidate is left.
    places.home = (folder / "home-is-a-file").string();
    std::ofstream(places.home) << "no folder";
    InstanceLock lock(InstanceLock::candidateFolders(places));
    EXPECT_EQ(lock.acquire(Name), InstanceLock::Result::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(lock.error().find('\n'), std::string::npos);
    // The message names the first and the last folder tried, so it has to collect the failures and
    // not keep just one of them.
    EXPECT_NE(lock.error().find(tmpFolder().string()), std::string::npos) << lock.error();
    EXPECT_NE(lock.error().find("home-is-a-file/.cache/hovra"), std::string::npos) << lock.error();
}

TEST_F(InstanceLockPlaces, CandidatesComeInAFixedOrder) {
    const fs::path runtime = folder / "run";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const fs::path home = places.home;
    const fs::path tmp = tmpFolder();
    using Paths = std::vector<fs::path>;

    places.runtimeDir = runtime.string();
    // The runtime folder is used as it stands, while the other places get a folder for the program
    // below them.
    EXPECT_EQ(InstanceLock::candidateFolders(places),
              (Paths{runtime, tmp, home / ".local/state/hovra", home / ".cache/hovra"}));

    // A runtime folder others may enter is passed over, a relative one too.
    ::chmod(runtime.c_str(), 0755);
    EXPECT_EQ(InstanceLock::candidateFolders(places).front(), tmp);
    places.runtimeDir = "run";
    EXPECT_EQ(InstanceLock::candidateFolders(places).front(), tmp);

    // An absolute state folder replaces the default below the home. The relative cache folder is
    // ignored, and the default below the home is used in its place.
    places.stateHome = (folder / "state").string();
    places.cacheHome = "relative/cache";
    EXPECT_EQ(InstanceLock::candidateFolders(places),
              (Paths{tmp, folder / "state/hovra", home / ".cache/hovra"}));

    // Without a home the cache candidate disappears, since its own setting is relative and there
    // is nothing to fall back on. The state folder stays because it does not depend on the home.
    places.home.clear();
    EXPECT_EQ(InstanceLock::candidateFolders(places), (Paths{tmp, folder / "state/hovra"}));
}

TEST(InstanceLockFolder, DefaultCandidatesFollowTheEnvironment) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv and unsetenv below may make the pointer from getenv invalid.
    const std::string previous = saved != nullptr ? saved : "";
    std::string pattern = (fs::temp_directory_path() / "hovra-run-XXXXXX").string();
    const fs::path runtime = ::mkdtemp(pattern.data());
    const fs::path tmp = "/tmp/hovra-" + std::to_string(::getuid());

    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(InstanceLock::candidateFolders().front(), runtime);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLock::candidateFolders().front(), tmp);

    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    }
    fs::remove_all(runtime);
}

// The whole start as a user without a runtime folder, with the real /tmp: another user made
// /tmp/hovra-<uid> first. The clock's platform still takes the lock, and a second start of the
// same user is refused until the first one ends.
TEST(InstanceLockAsAnotherUser, TmpFolderOfAnotherUserDoesNotStopTheClock) {
    if (::getuid() != 0) {
        HOVRA_SKIP_OUTSIDE_CI("running as a second user needs root");
    }
    // Gives a user number from 61000 to 61999; process 12345 becomes user 61345. This makes it
    // unlikely that two runs at the same time share a folder in /tmp.
    const uid_t user = 61000 + static_cast<uid_t>(::getpid() % 1000);
    const fs::path blocked = "/tmp/hovra-" + std::to_string(user);
    // Clears what an interrupted earlier run with the same number may have left.
    fs::remove_all(blocked);
    fs::create_directory(blocked);
    ASSERT_EQ(::chown(blocked.c_str(), Nobody, Nobody), 0);
    std::string pattern = (fs::temp_directory_path() / "hovra-home-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    // The lock creates its state folder below this home while running as that user, so the user
    // has to own it.
    ASSERT_EQ(::chown(home.c_str(), user, user), 0);

    // Runs `body` as that user, in the environment of a session without a runtime folder.
    const auto asUser = [&](auto body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::unsetenv("XDG_RUNTIME_DIR");
            ::unsetenv("XDG_STATE_HOME");
            ::unsetenv("XDG_CACHE_HOME");
            ::setenv("HOME", home.c_str(), 1);
            // The group comes first: after setuid the process is no longer root and could not
            // change it. Status 99 keeps a failure here apart from the results 0 and 1.
            if (::setgid(user) != 0 || ::setuid(user) != 0) {
                ::_exit(99);
            }
            // The body has to end in _exit. If it returned, the child would leave the lambda and
            // run the rest of the test as a second copy.
            body();
        }
        return pid;
    };
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = asUser([&] {
        // No such display exists, so the lock has to work without a connection to an X server.
        X11Platform platform(":no-such-display");
        const char started = platform.acquireSingleInstance(Name) ? '1' : '0';
        (void)!::write(ready[1], &started, 1);
        ::pause();
        ::_exit(0);
    });
    ::close(ready[1]);
    char started = 0;
    // The parent has closed its own writing end, so if the child dies early the read returns 0 and
    // the test fails instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &started, 1), 1);
    EXPECT_EQ(started, '1');
    const auto secondStart = [&] {
        const pid_t second = asUser([&] {
            X11Platform platform(":no-such-display");
            ::_exit(platform.acquireSingleInstance(Name) ? 0 : 1);
        });
        int status = 0;
        ::waitpid(second, &status, 0);
        // A start that was ended by a signal gives -1, which matches neither expected result.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(secondStart(), 1);
    // Shows where the first instance went: the lock file is in the home, not in the blocked
    // folder.
    EXPECT_TRUE(fs::exists(home / ".local/state/hovra" / InstanceLock::fileNameFor(Name)));

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The holder has been killed and waited for, so the lock file it left behind must not stop a
    // new start.
    EXPECT_EQ(secondStart(), 0);
    ::close(ready[0]);
    fs::remove_all(blocked);
    fs::remove_all(home);
}

} // namespace
