#include "platform/x11/LocalZone.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What tells one version of a file from another: where a link leads and the file it reaches.
struct FileIdentity {
    std::string linkTarget;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool exists = false;

    bool operator==(const FileIdentity&) const = default;
};

// The file the C library takes the local zone from: /etc/localtime without TZ, the file TZ
// names (":/path", "/path", or a zone name under TZDIR), nothing for an empty TZ.
std::string zoneFilePath() {
    const char* tz = std::getenv("TZ");
    if (tz == nullptr)
        return "/etc/localtime";
    std::string name = tz;
    if (!name.empty() && name.front() == ':')
        name.erase(0, 1);
    if (name.empty() || name.front() == '/')
        return name;
    const char* folder = std::getenv("TZDIR");
    return (folder == nullptr || *folder == '\0' ? std::string("/usr/share/zoneinfo")
                                                 : std::string(folder)) +
           "/" + name;
}

FileIdentity identify(const std::string& path) {
    FileIdentity identity;
    if (path.empty())
        return identity;
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length > 0)
        identity.linkTarget.assign(target, static_cast<std::size_t>(length));
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return identity;
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modifiedNs =
        std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
    return identity;
}

// The library reads the zone again only when the TZ text differs from the last it saw: a
// moment of another text, then the user's own.
void rereadZone() {
    const char* tz = std::getenv("TZ");
    const std::optional<std::string> saved = tz ? std::optional<std::string>(tz) : std::nullopt;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    if (saved)
        ::setenv("TZ", saved->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace

namespace LocalZone {

void refresh() {
    static std::optional<std::string> lastPath;
    static FileIdentity lastIdentity;
    const std::string path = zoneFilePath();
    const FileIdentity identity = identify(path);
    const bool changed = lastPath && *lastPath == path && identity != lastIdentity;
    lastPath = path;
    lastIdentity = identity;
    if (changed)
        rereadZone();
}

LocalTime toLocalTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    ::tzset(); // localtime_r alone does not look at TZ again
    ::localtime_r(&seconds, &local);
    LocalTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    result.dayOfWeek = local.tm_wday + 1; // 1 = Sunday
    return result;
}

} // namespace LocalZone
