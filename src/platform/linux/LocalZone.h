#pragma once

#include "core/app/ZoneRules.h"
#include "core/settings/LocalTime.h"
#include "platform/linux/ZoneFileWatch.h"

#include <chrono>
#include <cstdint>
#include <string>

// The system's local time zone, read by the program itself as the C library would find it:
// without TZ /etc/localtime; TZ ":path" or "/path" that file; a name the file of that name
// under $TZDIR (default /usr/share/zoneinfo), else the name read as a POSIX TZ text; an empty
// TZ or a zone that cannot be read is UTC.
//
// The zone is read again when TZ or the zone file changes (a new system time zone shows at the
// next tick). The C library would re-read it only after a change of the environment, and
// writing the environment races the other threads of the program that read it.
class LocalZone {
public:
    // `when` on the local wall clock. Costs a look at TZ and, unless an event loop watches the
    // file events, one read of them when nothing changed. One thread at a time.
    LocalTime toLocalTime(std::chrono::system_clock::time_point when);

    // The zone file watch's descriptor for an event loop to watch; -1 without one.
    int eventDescriptor() const { return FWatch.descriptor(); }
    // Takes what arrived on it, without waiting; true when the zone may have changed, which
    // the next toLocalTime() then reads.
    bool dispatchEvents() { return FWatch.dispatchEvents(); }
    // While an event loop watches eventDescriptor() and calls dispatchEvents() when it is
    // readable, toLocalTime() makes no system call at rest.
    void setWatchedByLoop(bool watched) { FWatch.setWatchedByLoop(watched); }

    // How often the zone file's identity was checked: only when TZ changed, the file may have
    // changed, or its folders cannot be watched.
    std::uint64_t fullChecks() const { return FFullChecks; }

private:
    // What tells one version of a file from another: where a link leads and the file it
    // reaches.
    struct FileIdentity {
        std::string linkTarget;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool exists = false;

        bool operator==(const FileIdentity&) const = default;
    };

    static std::string zoneFilePath(const char* tz);
    static FileIdentity identify(const std::string& path);
    static ZoneRules load(const std::string& path, const char* tz);
    bool sameTz(const char* tz) const;
    void refresh();

    bool FLoaded = false;
    bool FTzSet = false;
    std::string FTz;
    std::string FPath;
    FileIdentity FIdentity;
    ZoneRules FRules;
    ZoneFileWatch FWatch;
    std::uint64_t FFullChecks = 0;
};
