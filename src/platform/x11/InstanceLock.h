#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A system-wide lock named by a text: an flock on a file in a private folder. The kernel drops
// it when the holder ends in any way, so a crash never blocks the next start.
class InstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    explicit InstanceLock(std::filesystem::path folder = defaultFolder());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Holds the lock named `name` until this object ends. The lock file is opened without
    // following a link; a link, a non-regular file or a folder that cannot be used is Failed.
    Result acquire(std::u16string_view name);
    bool held() const { return fd_ >= 0; }
    // Why the last acquire failed, for a message to the user.
    const std::string& error() const { return error_; }

    // $XDG_RUNTIME_DIR when it is a private folder of this user, else /tmp/hovra-<uid>.
    static std::filesystem::path defaultFolder();
    // The name reduced to a safe file name: letters, digits, '-', '_' and '.' kept, every
    // other UTF-16 unit written as '_', never starting with '.', ending in ".lock".
    static std::string fileNameFor(std::u16string_view name);

private:
    bool prepareFolder();

    std::filesystem::path folder_;
    std::string error_;
    int fd_ = -1;
};
