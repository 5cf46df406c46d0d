#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a program forced to the disk: started with environment() among its variables, it writes
// each fsync (and fdatasync) it makes to the log file, with the path of the descriptor.
class SyncLog {
public:
    explicit SyncLog(std::filesystem::path file) : FFile(std::move(file)) {}

    // LD_PRELOAD and HOVRA_SYNC_LOG for the program under test.
    std::vector<std::string> environment() const;
    // The paths synced so far, in order.
    std::vector<std::filesystem::path> syncedPaths() const;
    // Whether a file directly inside `folder` was synced, and whether `folder` itself was.
    bool syncedFileIn(const std::filesystem::path& folder) const;
    bool syncedFolder(const std::filesystem::path& folder) const;

private:
    std::filesystem::path FFile;
};
