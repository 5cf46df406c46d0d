/*
 * Carries out the file steps of a durable save with direct POSIX calls, reporting success as an
 * empty std::error_code and failure as one built from errno. A caller gets a descriptor from
 * createExclusive, hands it to write and flushToDisk, and gives it up with close, while rename and
 * flushFolder work on paths. Nothing is remembered between calls, so the order that makes a save
 * durable is the caller's to keep.
 */
#include "platform/linux/PosixFileSystemOps.h"

#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads errno, so it must run before any other call that could change it: flushFolder takes its
// error before closing the descriptor.
std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

int descriptorOf(FileSystemOps::Handle handle) {
    return static_cast<int>(handle);
}

} // namespace

std::error_code PosixFileSystemOps::createExclusive(const std::filesystem::path& file,
                                                    Handle& handle) {
    // O_EXCL also refuses a link at the name, even one that points nowhere.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return lastError();
    handle = descriptor;
    return {};
}

// The kernel may take part of the bytes: if 4096 of 10000 are written, the loop goes on with the
// other 5904.
std::error_code PosixFileSystemOps::write(Handle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptorOf(handle), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return lastError();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code PosixFileSystemOps::flushToDisk(Handle handle) {
    if (::fsync(descriptorOf(handle)) != 0)
        return lastError();
    return {};
}

std::error_code PosixFileSystemOps::close(Handle handle) {
    // Linux frees the descriptor even when close fails, so it is never retried.
    if (::close(descriptorOf(handle)) != 0 && errno != EINTR)
        return lastError();
    return {};
}

std::error_code PosixFileSystemOps::rename(const std::filesystem::path& from,
                                           const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return lastError();
    return {};
}

std::error_code PosixFileSystemOps::flushFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return lastError();
    std::error_code error;
    if (::fsync(descriptor) != 0 && errno != EINVAL)
        error = lastError();
    ::close(descriptor);
    return error;
}

FileSystemOps& durableFileSystemOps() {
    static PosixFileSystemOps ops;
    return ops;
}
