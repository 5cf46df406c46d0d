/*
 * Reads a whole small file into a string, checking its type on the open descriptor so that the
 * file checked is the file read.
 */
#include "platform/linux/ZoneFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> readZoneFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here, before S_ISREG can
    // reject it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.emplace();
        char buffer[8192];
        ssize_t got = 0;
        while (bytes->size() <= MaxZoneFileBytes && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
            bytes->append(buffer, static_cast<std::size_t>(got));
        }
        if (got < 0 || bytes->size() > MaxZoneFileBytes) {
            bytes.reset();
        }
    }
    ::close(fd);
    return bytes;
}
