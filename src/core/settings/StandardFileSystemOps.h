#pragma once

#include "core/settings/FileSystemOps.h"

// File operations from the C and C++ standard libraries alone: the new file is made
// exclusively and the rename replaces the old one in one step, but nothing is forced to the
// disk (flushToDisk only empties the library's buffer, flushFolder does nothing). Used where
// the platform's durable operations were not installed, as in tests of the window-free code.
class StandardFileSystemOps final : public FileSystemOps {
public:
    std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) override;
    std::error_code write(Handle handle, std::string_view bytes) override;
    std::error_code flushToDisk(Handle handle) override;
    std::error_code close(Handle handle) override;
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override;
    std::error_code flushFolder(const std::filesystem::path& folder) override;
};
