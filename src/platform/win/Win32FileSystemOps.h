#pragma once

#include "core/settings/FileSystemOps.h"

// The settings file's durable save with the Win32 file calls: a new file made with
// CREATE_NEW (never an existing one), written through to the disk and flushed, then moved over
// the old one with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, which returns once the
// move is on the disk; the folder needs nothing more.
class Win32FileSystemOps final : public FileSystemOps {
public:
    std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) override;
    std::error_code write(Handle handle, std::string_view bytes) override;
    std::error_code flushToDisk(Handle handle) override;
    std::error_code close(Handle handle) override;
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override;
    std::error_code flushFolder(const std::filesystem::path& folder) override;
};
