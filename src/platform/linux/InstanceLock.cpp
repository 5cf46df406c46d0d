/*
 * Keeps a second instance from running by holding an flock on a file whose name is derived from
 * the lock's name. Candidate folders are worked out from the environment, then acquire walks them
 * in order: prepareFolder makes or checks a folder, lockIn opens and locks the file, and
 * heldInAnotherCandidate looks for a holder in the other folders. The open descriptor in FFd is
 * the lock itself, and FFolder is set and cleared along with it. A failing step leaves its reason
 * in FError, which acquire gathers into one message.
 */
#include "platform/linux/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ASCII ranges are spelled out, so the result does not depend on the locale and the narrowing to
// char in fileNameFor loses nothing.
bool isSafeChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_' || c == u'.';
}

// The mask 0077 covers the group and other bits: mode 0700 passes, 0750 leaves 0050 and fails.
bool isPrivate(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

bool isPrivateFolder(const fs::path& folder) {
    struct stat info {};
    // lstat looks at a link itself, so a link to a folder is not taken for a folder.
    return ::lstat(folder.c_str(), &info) == 0 && isPrivate(info);
}

// Reads errno, so it must be called before another call can change it.
std::string systemError(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// An unset variable and an empty one look the same to the callers.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string homeOfThisUser() {
    if (std::string home = environment("HOME"); !home.empty()) {
        return home;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // The call can return 0 and still find no entry, hence the check of `found`. The strings of
    // the entry lie in `buffer`, so the folder is copied into the returned string before the
    // buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// An XDG base folder: its variable when that is absolute, else its default under the home.
std::optional<fs::path> baseFolder(const std::string& variable, const std::string& home,
                                   const char* underHome) {
    if (isAbsolute(variable)) {
        return fs::path(variable);
    }
    if (isAbsolute(home)) {
        return fs::path(home) / underHome;
    }
    // Without an absolute home there is no default either, and candidateFolders leaves this folder
    // out.
    return std::nullopt;
}

// Missing folders on the way are made 0700, as the base-directory rules ask.
void createParents(const fs::path& folder) {
    fs::path partial;
    // Goes from the root downwards. Results are ignored, since most parents normally exist
    // already; a real obstacle shows when the folder itself is created.
    for (const fs::path& part : folder.parent_path()) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);
    }
}

// The folder opened without following a link, when it is a private folder of this user.
int openPrivateFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // The check is repeated on the open descriptor, because the path could have come to mean
    // something else since prepareFolder looked at it. The caller owns the returned descriptor and
    // must close it.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !isPrivate(info))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

InstanceLock::Places InstanceLock::Places::fromEnvironment() {
    Places places;
    places.runtimeDir = environment("XDG_RUNTIME_DIR");
    places.stateHome = environment("XDG_STATE_HOME");
    places.cacheHome = environment("XDG_CACHE_HOME");
    places.home = homeOfThisUser();
    return places;
}

InstanceLock::InstanceLock(std::vector<fs::path> candidates) : FCandidates(std::move(candidates)) {}

InstanceLock::InstanceLock(fs::path folder) : FCandidates{std::move(folder)} {}

InstanceLock::~InstanceLock() {
    release();
}

std::vector<fs::path> InstanceLock::candidateFolders(const Places& places) {
    std::vector<fs::path> folders;
    // Checked here already, so that a runtime folder that is absent is left out and not created by
    // prepareFolder later.
    if (isAbsolute(places.runtimeDir) && isPrivateFolder(places.runtimeDir)) {
        folders.emplace_back(places.runtimeDir);
    }
    // The user id in the name gives each user a separate folder in the shared temporary folder.
    folders.push_back(places.temp / ("hovra-" + std::to_string(::getuid())));
    if (const auto state = baseFolder(places.stateHome, places.home, ".local/state")) {
        folders.push_back(*state / "hovra");
    }
    if (const auto cache = baseFolder(places.cacheHome, places.home, ".cache")) {
        folders.push_back(*cache / "hovra");
    }
    return folders;
}

std::vector<fs::path> InstanceLock::candidateFolders() {
    return candidateFolders(Places::fromEnvironment());
}

// "a/b" becomes "a_b.lock" and an empty name "_.lock". Different names can meet on one file, as
// "a/b" and "a:b" do, and then share one lock. A character outside the basic plane is two units
// and gives two underscores.
std::string InstanceLock::fileNameFor(std::u16string_view name) {
    std::string file;
    for (const char16_t c : name) {
        file.push_back(isSafeChar(c) ? static_cast<char>(c) : '_');
    }
    if (file.empty() || file.front() == '.') {
        file.insert(file.begin(), '_');
    }
    return file + ".lock";
}

// Closing the descriptor drops the lock. The file stays behind on purpose of the scheme: if it
// were deleted, one instance could hold the old file while another locks a new one. Calling this
// without a lock does no harm.
void InstanceLock::release() {
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    FFolder.clear();
}

// The folder must be ours alone: a real folder (not a link), owned by us, closed to others.
bool InstanceLock::prepareFolder(const fs::path& folder) {
    createParents(folder);
    // EEXIST also comes back for a link or a plain file at that path, so the check below decides.
    // An existing folder with wider permissions is refused, not changed.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        FError = systemError("cannot create", folder);
        return false;
    }
    if (!isPrivateFolder(folder)) {
        FError = folder.string() + " is not a private folder of this user";
        return false;
    }
    return true;
}

InstanceLock::Result InstanceLock::lockIn(const fs::path& folder, const std::string& file) {
    const fs::path path = folder / file;
    const int dir = openPrivateFolder(folder);
    if (dir < 0) {
        FError = folder.string() + " is not a private folder of this user";
        return Result::Failed;
    }
    // Opening relative to `dir` ties the file to the folder just checked, whatever the path leads
    // to by now. O_NONBLOCK keeps the open from waiting on a special file, which the type check
    // below then refuses.
    const int fd =
        ::openat(dir, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    ::close(dir);
    if (fd < 0) {
        FError = systemError("cannot open", path);
        return Result::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        FError = path.string() + " is not a regular file";
        ::close(fd);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved at once, as the calls that follow may change it.
        const bool busy = errno == EWOULDBLOCK;
        if (!busy) {
            FError = systemError("cannot lock", path);
        }
        ::close(fd);
        return busy ? Result::HeldElsewhere : Result::Failed;
    }
    // From here on the object owns the descriptor, and release() closes it.
    FFd = fd;
    FFolder = folder;
    return Result::Acquired;
}

// An instance that found an earlier folder blocked holds its lock in a later one; when the
// block is gone, a new start picks the earlier folder and must still see that holder. Only
// existing private folders are looked at, and nothing is created there.
bool InstanceLock::heldInAnotherCandidate(const std::string& file) const {
    for (const fs::path& other : FCandidates) {
        // The own folder must be skipped: flock treats a second open of the same file as another
        // holder, so our own lock would look busy.
        if (other == FFolder) {
            continue;
        }
        const int dir = openPrivateFolder(other);
        if (dir < 0) {
            continue;
        }
        const int fd = ::openat(dir, file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        ::close(dir);
        struct stat info {};
        // The order matters: errno is read directly after flock, and only when flock failed. A
        // lock won by this probe ends with the close below. A file that is absent or cannot be
        // opened counts as not held.
        const bool busy = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                          ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0) {
            ::close(fd);
        }
        if (busy) {
            return true;
        }
    }
    return false;
}

InstanceLock::Result InstanceLock::acquire(std::u16string_view name) {
    FError.clear();
    // A lock held from an earlier call must go first, or lockIn would find it busy and report
    // another holder.
    release();
    const std::string file = fileNameFor(name);
    std::string problems;
    for (const fs::path& folder : FCandidates) {
        const Result result = prepareFolder(folder) ? lockIn(folder, file) : Result::Failed;
        // Stops the search at once; trying the next folder could succeed there and let two
        // instances run.
        if (result == Result::HeldElsewhere) {
            return result;
        }
        if (result == Result::Acquired) {
            if (heldInAnotherCandidate(file)) {
                // Gives back the lock just taken, so this object holds nothing when it reports
                // another holder.
                release();
                return Result::HeldElsewhere;
            }
            // Drops the reasons left by earlier folders, since a later one worked.
            FError.clear();
            return result;
        }
        // Reasons are joined in the order tried, as in "first; second".
        problems += (problems.empty() ? "" : "; ") + FError;
    }
    FError = problems.empty() ? "no folder to try" : problems;
    return Result::Failed;
}

bool InstanceLock::acquireOrRunWithout(std::u16string_view name) {
    const Result result = acquire(name);
    if (result == Result::Failed) {
        std::cerr << "hovra: no private folder for the single-instance lock, running without it ("
                  << FError << ")\n";
    }
    // Failed also gives true, so a caller that needs to know whether the lock is really there must
    // ask held().
    return result != Result::HeldElsewhere;
}
