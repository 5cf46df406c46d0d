/*
 * Turns inotify events on folders into one answer: whether the followed file may have changed.
 * follow() walks the path and its links and notes, for each folder on the way, the names that
 * matter there. takeEvents() drains the queue and concerns() matches each event against those
 * names; a match stays in FPending until changed() hands it out. The links are walked only in
 * follow(), so after one is pointed elsewhere its new target goes unwatched until follow() runs
 * again.
 */
#include "platform/linux/ZoneFileWatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace {

// As the kernel: a chain of more links than this is a loop.
constexpr int MaxLinkHops = 40;

// What happens to a name in a watched folder, and to the folder itself.
constexpr std::uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;

// The watch of this folder ended: it was deleted, moved, unmounted.
constexpr std::uint32_t FolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// "/etc/localtime" gives "/etc", "/localtime" gives "/", and a bare "localtime" gives ".", the
// current folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which watchEntry() refuses.
std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

ZoneFileWatch::ZoneFileWatch() : FInotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

ZoneFileWatch::~ZoneFileWatch() {
    if (FInotify >= 0) {
        ::close(FInotify);
    }
}

void ZoneFileWatch::follow(const std::string& path) {
    clear();
    FPending = false;
    FComplete = FInotify >= 0;
    if (!FComplete || path.empty()) {
        return;
    }
    std::string current = path;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        // The watch comes before readlink, so a link replaced between the two calls still raises
        // an event.
        if (!watchEntry(current)) {
            FComplete = false;
            return;
        }
        char target[4096];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        // readlink fails both for a file that is no link and for a missing name. Either ends the
        // chain, and the folder's watch reports the name if it is created later.
        if (length <= 0) {
            return; // the file the links lead to, or nothing yet
        }
        // readlink cuts a long target without saying so; a full buffer may hold only part of the
        // path.
        if (static_cast<std::size_t>(length) == sizeof target) {
            FComplete = false;
            return;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        // A relative target starts from the link's own folder: "/etc/localtime" leading to
        // "../usr/share/zoneinfo/UTC" becomes "/etc/../usr/share/zoneinfo/UTC".
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
}

bool ZoneFileWatch::changed() {
    if (!FComplete) {
        return true;
    }
    if (FFolders.empty()) {
        return false;
    }
    if (!FWatchedByLoop) {
        takeEvents();
    }
    return std::exchange(FPending, false);
}

bool ZoneFileWatch::dispatchEvents() {
    return FComplete && !FFolders.empty() && takeEvents();
}

// Reads the pending events without waiting; true, and the change kept for changed(), when one
// concerns the file. A failing read counts as a change, so nothing is ever missed.
bool ZoneFileWatch::takeEvents() {
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(FInotify, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // EAGAIN only means that the queue is empty.
            any = any || got == 0 || errno != EAGAIN;
            break;
        }
        // Events vary in size: a fixed header, then event.len bytes of null-padded name, so each
        // step adds both.
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = event.len > 0 ? buffer + at + sizeof event : "";
            any = concerns(event.wd, event.mask, name) || any;
            at += sizeof event + event.len;
        }
    }
    FPending = FPending || any;
    return any;
}

void ZoneFileWatch::clear() {
    if (FFolders.empty()) {
        return;
    }
    for (const Folder& folder : FFolders) {
        ::inotify_rm_watch(FInotify, folder.descriptor);
    }
    FFolders.clear();
    // Drop what the old watches queued, their ends included.
    char buffer[4096];
    while (::read(FInotify, buffer, sizeof buffer) > 0) {
    }
}

bool ZoneFileWatch::watchEntry(const std::string& path) {
    const std::string name = nameOf(path);
    if (name.empty()) {
        return false;
    }
    const int descriptor = ::inotify_add_watch(FInotify, folderOf(path).c_str(), WatchedEvents);
    if (descriptor < 0) {
        return false;
    }
    // inotify returns the same descriptor for a folder already watched, so two links in one folder
    // share an entry that holds both names.
    auto folder = std::find_if(FFolders.begin(), FFolders.end(),
                               [&](const Folder& f) { return f.descriptor == descriptor; });
    if (folder == FFolders.end()) {
        folder = FFolders.insert(FFolders.end(), Folder{descriptor, {}});
    }
    if (std::find(folder->names.begin(), folder->names.end(), name) == folder->names.end()) {
        folder->names.push_back(name);
    }
    return true;
}

bool ZoneFileWatch::concerns(int descriptor, std::uint32_t mask, const char* name) const {
    // An overflow event carries descriptor -1, which matches no folder, so it has to be tested
    // before the search.
    if ((mask & IN_Q_OVERFLOW) != 0) {
        return true;
    }
    const auto folder = std::find_if(FFolders.begin(), FFolders.end(),
                                     [&](const Folder& f) { return f.descriptor == descriptor; });
    if (folder == FFolders.end()) {
        return false;
    }
    return (mask & FolderGone) != 0 ||
           std::find(folder->names.begin(), folder->names.end(), name) != folder->names.end();
}
