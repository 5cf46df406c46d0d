#pragma once

#include "core/settings/FileSystemOps.h"

// Durable file operations on a POSIX system: O_EXCL creation, fsync of the new file before
// the rename and of its folder after it.
class PosixFileSystemOps final : public FileSystemOps {
public:
    std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) override;
    std::error_code write(Handle handle, std::string_view bytes) override;
    std::error_code flushToDisk(Handle handle) override;
    std::error_code close(Handle handle) override;
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override;
    // A file system that cannot sync a folder (EINVAL) has nothing more to force: success.
    std::error_code flushFolder(const std::filesystem::path& folder) override;
};
