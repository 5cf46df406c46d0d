#include "app/LocalZone.h"

#include <QByteArray>
#include <QtGlobal>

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
    if (!qEnvironmentVariableIsSet("TZ"))
        return "/etc/localtime";
    std::string name = qgetenv("TZ").toStdString();
    if (!name.empty() && name.front() == ':')
        name.erase(0, 1);
    if (name.empty() || name.front() == '/')
        return name;
    const QByteArray folder = qgetenv("TZDIR");
    return (folder.isEmpty() ? std::string("/usr/share/zoneinfo") : folder.toStdString()) + "/" +
           name;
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
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "UTC0");
    ::tzset();
    if (wasSet)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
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

} // namespace LocalZone
