#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Tells whether a zone file may have changed, from inotify, without a file-status call when
// nothing happened. The folders along the file's path and its chain of links are watched for
// the names that lead to the file; events for other names in those folders are dropped.
//
// When a folder cannot be watched (no inotify, a missing folder, the watch limit reached) the
// watch is incomplete and every question answers "changed", so nothing is ever missed.
class ZoneFileWatch {
public:
    ZoneFileWatch();
    ~ZoneFileWatch();
    ZoneFileWatch(const ZoneFileWatch&) = delete;
    ZoneFileWatch& operator=(const ZoneFileWatch&) = delete;

    // Watches `path` (no path: nothing to watch) in place of what was watched before. Called
    // before the file is read, so a change while reading it is reported by the next changed().
    void follow(const std::string& path);

    // Whether anything that leads to the file changed since the last call (always true while
    // the watch is incomplete). Reads the pending events: one read call when nothing happened,
    // none while an event loop watches the descriptor.
    bool changed();

    bool complete() const { return FComplete; }

    // The inotify descriptor for an event loop to watch; -1 without inotify.
    int descriptor() const { return FInotify; }
    // Takes the pending events, without waiting; true when one concerns the file, which the
    // next changed() reports too.
    bool dispatchEvents();
    // While an event loop watches descriptor() and calls dispatchEvents() when it is readable,
    // changed() reads nothing itself.
    void setWatchedByLoop(bool watched) { FWatchedByLoop = watched; }

private:
    struct Folder {
        int descriptor = -1;
        std::vector<std::string> names;
    };

    void clear();
    bool watchEntry(const std::string& path);
    bool concerns(int descriptor, std::uint32_t mask, const char* name) const;
    bool takeEvents();

    int FInotify = -1;
    bool FComplete = false;
    bool FWatchedByLoop = false;
    bool FPending = false; // a change taken from the descriptor, not yet reported by changed()
    std::vector<Folder> FFolders;
};
