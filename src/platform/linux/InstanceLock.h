#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A system-wide lock named by a text: an flock on a file in a private folder. The kernel drops
// it when the holder ends in any way, so a crash never blocks the next start.
//
// The lock lives in the first of its candidate folders that is, or can be made, a private
// folder of this user, so two instances started in the same situation meet on one file, and
// another user who puts something in the way of one folder only moves the lock to the next.
class InstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    // The environment the candidate folders are taken from.
    struct Places {
        std::string runtimeDir; // $XDG_RUNTIME_DIR
        std::string stateHome;  // $XDG_STATE_HOME
        std::string cacheHome;  // $XDG_CACHE_HOME
        std::string home;       // $HOME, else the home of the password database
        std::filesystem::path temp = "/tmp";

        static Places fromEnvironment();
    };

    explicit InstanceLock(std::vector<std::filesystem::path> candidates = candidateFolders());
    explicit InstanceLock(std::filesystem::path folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Holds the lock named `name` until this object ends, in the first candidate folder that
    // is private or can be made so (created 0700). A lock of the same name held in another
    // candidate folder counts as held too, so an instance that had to move on to a later
    // folder still keeps a later start out. The lock file is opened without following a link.
    // Failed: no candidate folder is usable, or the lock file there is a link or no regular
    // file.
    Result acquire(std::u16string_view name);
    // The clock's start: acquire, and with no private folder anywhere say so on stderr and run
    // without the lock (a missing lock must not keep the user from their clock, only from a
    // second one). False only when another instance holds it.
    bool acquireOrRunWithout(std::u16string_view name);
    bool held() const { return FFd >= 0; }
    // The folder of the held lock.
    const std::filesystem::path& folder() const { return FFolder; }
    // Why the last acquire failed, one line for a message to the user.
    const std::string& error() const { return FError; }

    // In the order they are tried: $XDG_RUNTIME_DIR when it is already a private folder of this
    // user, <temp>/hovra-<uid>, then under the home: $XDG_STATE_HOME/hovra (default
    // ~/.local/state/hovra) and $XDG_CACHE_HOME/hovra (default ~/.cache/hovra). Relative XDG
    // folders are ignored, as the base-directory rules say.
    static std::vector<std::filesystem::path> candidateFolders(const Places& places);
    static std::vector<std::filesystem::path> candidateFolders();
    // The name reduced to a safe file name: letters, digits, '-', '_' and '.' kept, every
    // other UTF-16 unit written as '_', never starting with '.', ending in ".lock".
    static std::string fileNameFor(std::u16string_view name);

private:
    bool prepareFolder(const std::filesystem::path& folder);
    Result lockIn(const std::filesystem::path& folder, const std::string& file);
    bool heldInAnotherCandidate(const std::string& file) const;
    void release();

    std::vector<std::filesystem::path> FCandidates;
    std::filesystem::path FFolder;
    std::string FError;
    int FFd = -1;
};
