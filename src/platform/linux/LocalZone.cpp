/*
 * Converts times to the local wall clock with zone rules cached between calls. Each conversion
 * first runs refresh, which compares TZ and the resulting path with the remembered ones and asks
 * the watch about changes. If something may have changed, it compares the file's identity and,
 * where needed, loads new rules. The remembered TZ, path, identity and rules are replaced
 * together, so they describe the same load.
 */
#include "platform/linux/LocalZone.h"

#include "platform/linux/ZoneFileBytes.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

std::string LocalZone::zoneFilePath(const char* tz) {
    // Null and empty differ: an unset TZ means the system's file, while "" or ":" gives an empty
    // path, for which no file is read.
    if (tz == nullptr) {
        return "/etc/localtime";
    }
    std::string name = tz;
    if (!name.empty() && name.front() == ':') {
        name.erase(0, 1);
    }
    // A relative name goes under the zone folder: ":Europe/Paris" becomes
    // "/usr/share/zoneinfo/Europe/Paris" when TZDIR is unset or empty.
    if (name.empty() || name.front() == '/') {
        return name;
    }
    const char* folder = std::getenv("TZDIR");
    return (folder == nullptr || *folder == '\0' ? std::string("/usr/share/zoneinfo")
                                                 : std::string(folder)) +
           "/" + name;
}

LocalZone::FileIdentity LocalZone::identify(const std::string& path) {
    FileIdentity identity;
    if (path.empty()) {
        return identity;
    }
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the length is needed. It fails for a path that is no
    // link, and the target stays empty.
    if (length > 0) {
        identity.linkTarget.assign(target, static_cast<std::size_t>(length));
    }
    struct stat status {};
    // stat follows the link. When it fails, the link target is still returned, so a dangling link
    // differs from no file at all.
    if (::stat(path.c_str(), &status) != 0) {
        return identity;
    }
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = status.st_size;
    identity.modifiedNs =
        std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
    return identity;
}

ZoneRules LocalZone::load(const std::string& path, const char* tz) {
    if (!path.empty()) {
        if (const std::optional<std::string> bytes = readZoneFile(path)) {
            if (std::optional<ZoneRules> rules = ZoneRules::fromTzif(*bytes)) {
                return *rules;
            }
        }
    }
    // As the C library does: a leading ':' is dropped, and what no file holds is a TZ text.
    std::string_view text = tz == nullptr ? "" : tz;
    if (!text.empty() && text.front() == ':') {
        text.remove_prefix(1);
    }
    if (!text.empty()) {
        if (std::optional<ZoneRules> rules = ZoneRules::fromPosix(text)) {
            return *rules;
        }
    }
    return ZoneRules();
}

bool LocalZone::sameTz(const char* tz) const {
    // Whether TZ is set is compared first, so unset and empty are not confused, and the text is
    // compared only when there is one.
    return FTzSet == (tz != nullptr) && (tz == nullptr || FTz == tz);
}

void LocalZone::refresh() {
    const char* tz = std::getenv("TZ");
    std::string path = zoneFilePath(tz);
    // The path is compared as well, because TZDIR can change while TZ stays the same.
    const bool sameZone = FLoaded && sameTz(tz) && path == FPath;
    if (sameZone && !FWatch.changed()) {
        return;
    }
    ++FFullChecks;
    // The watch is set before the file is looked at, so a change meanwhile shows next time.
    // An incomplete watch is set again only once the file changed: it is not cheap to retry.
    const bool watchedFirst = !sameZone || FWatch.complete();
    if (watchedFirst) {
        FWatch.follow(path);
    }
    FileIdentity identity = identify(path);
    // The file is the same after all, so the loaded rules stay in use.
    if (sameZone && identity == FIdentity) {
        return;
    }
    if (!watchedFirst) {
        FWatch.follow(path);
        // The identity is taken again after the late watch, so that it describes the file as it
        // stood once watching began.
        identity = identify(path);
    }
    FRules = load(path, tz);
    FLoaded = true;
    FTzSet = tz != nullptr;
    // A copy is kept because the pointer from getenv may become invalid when the environment
    // changes.
    FTz = tz != nullptr ? tz : "";
    FPath = std::move(path);
    FIdentity = std::move(identity);
}

LocalTime LocalZone::toLocalTime(std::chrono::system_clock::time_point when) {
    refresh();
    return FRules.localTime(when);
}
