// Loaded into a program under test with LD_PRELOAD: writes each fsync and fdatasync the process
// makes, with the path of its descriptor, as one line to the file named by HOVRA_SYNC_LOG
// ("fsync /tmp/x/INI/Hovra.INI.new"). The tests read it to see that a save really forces its
// file and its folder to the disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

using SyncCall = int (*)(int);

SyncCall nextDefinition(const char* name) {
    return reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name));
}

void logSync(const char* call, int descriptor) {
    const char* log = std::getenv("HOVRA_SYNC_LOG");
    if (log == nullptr) {
        return;
    }
    const int savedErrno = errno;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length >= 0) {
        path[length] = '\0';
        char line[PATH_MAX + 32];
        const int size = std::snprintf(line, sizeof line, "%s %s\n", call, path);
        const int out = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (out >= 0) {
            if (write(out, line, static_cast<std::size_t>(size)) < 0) {
                // Nothing to do: the test sees the line missing.
            }
            close(out);
        }
    }
    errno = savedErrno;
}

} // namespace

extern "C" int fsync(int descriptor) {
    static const SyncCall real = nextDefinition("fsync");
    const int result = real(descriptor);
    logSync("fsync", descriptor);
    return result;
}

extern "C" int fdatasync(int descriptor) {
    static const SyncCall real = nextDefinition("fdatasync");
    const int result = real(descriptor);
    logSync("fdatasync", descriptor);
    return result;
}
