/*
 * Gives one holder at a time a named lock by taking an exclusive flock on a file in a folder
 * private to the user. acquire() drops any earlier lock, has prepareFolder() create and check the
 * folder, opens the file that fileNameFor() names, and stores the descriptor in fd_ only once
 * flock succeeds. That open descriptor is the lock, so closing it releases the name.
 */
#include "platform/x11/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isSafeChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_' || c == u'.';
}

bool isPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    // lstat reports a link itself, so a link to a folder fails S_ISDIR; mode 0750 leaves 0050
    // under the mask and fails too.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

std::string systemError(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

} // namespace

InstanceLock::InstanceLock(std::filesystem::path folder) : folder_(std::move(folder)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::filesystem::path InstanceLock::defaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isPrivateFolder(runtime)) {
        return runtime;
    }
    return "/tmp/hovra-" + std::to_string(::getuid());
}

std::string InstanceLock::fileNameFor(std::u16string_view name) {
    std::string file;
    for (const char16_t c : name) {
        file.push_back(isSafeChar(c) ? static_cast<char>(c) : '_');
    }
    // An empty name gives "_.lock", and ".a/b" gives "_.a_b.lock".
    if (file.empty() || file.front() == '.') {
        file.insert(file.begin(), '_');
    }
    return file + ".lock";
}

// The folder must be ours alone: a real folder (not a link), owned by us, closed to others.
bool InstanceLock::prepareFolder() {
    // EEXIST passes here because the check below judges an existing folder.
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        error_ = systemError("cannot create", folder_);
        return false;
    }
    if (!isPrivateFolder(folder_)) {
        error_ = folder_.string() + " is not a private folder of this user";
        return false;
    }
    return true;
}

InstanceLock::Result InstanceLock::acquire(std::u16string_view name) {
    error_.clear();
    // Released first: flock would treat a second open of the same file as a rival, and a failed
    // call leaves nothing held.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!prepareFolder()) {
        return Result::Failed;
    }
    const std::filesystem::path path = folder_ / fileNameFor(name);
    // O_NONBLOCK keeps a FIFO from stalling the open before fstat can reject it; O_CLOEXEC stops
    // an exec'd child from keeping the lock alive.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        error_ = systemError("cannot open", path);
        return Result::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = path.string() + " is not a regular file";
        ::close(fd);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may change errno.
        const bool busy = errno == EWOULDBLOCK;
        if (!busy) {
            error_ = systemError("cannot lock", path);
        }
        ::close(fd);
        return busy ? Result::HeldElsewhere : Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}
