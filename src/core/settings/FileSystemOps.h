#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

// The file operations of a save that must survive a crash of the machine: a new file made
// beside the old one, its bytes forced to the disk, then renamed over the old one, and the
// folder's new entry forced to the disk too. Each platform provides them (forcing data to the
// disk needs the operating system); StandardFileSystemOps is the portable stand-in.
//
// A Windows implementation opens the new file with write-through (or flushes it with
// FlushFileBuffers) and replaces the old one with MoveFileExW(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH); its flushFolder has nothing left to do.
class FileSystemOps {
public:
    // An open file made by createExclusive; its value means something only to the ops.
    using Handle = std::intptr_t;

    virtual ~FileSystemOps();

    // Creates `file` for writing. Fails with std::errc::file_exists when any entry, a link
    // included, already has that name: an existing file is never opened or truncated.
    virtual std::error_code createExclusive(const std::filesystem::path& file, Handle& handle) = 0;
    // Writes all of `bytes` at the end of the file.
    virtual std::error_code write(Handle handle, std::string_view bytes) = 0;
    // Returns once the file's bytes and size are on the disk.
    virtual std::error_code flushToDisk(Handle handle) = 0;
    // Closes the file, also after a failure; the handle is gone either way.
    virtual std::error_code close(Handle handle) = 0;
    // Puts `from` in the place of `to` in one step, replacing `to`.
    virtual std::error_code rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) = 0;
    // Returns once the entries of `folder` (a rename in it) are on the disk.
    virtual std::error_code flushFolder(const std::filesystem::path& folder) = 0;
};
