/*
 * Hands a program the variables that make the preloaded library log its syncs, and rereads that
 * log on each query, so an answer covers what has been written so far.
 */
#include "SyncLog.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

std::vector<std::string> SyncLog::environment() const {
    return {std::string("LD_PRELOAD=") + HOVRA_SYNC_LOG_LIBRARY,
            "HOVRA_SYNC_LOG=" + FFile.string()};
}

std::vector<fs::path> SyncLog::syncedPaths() const {
    std::vector<fs::path> paths;
    std::ifstream in(FFile);
    for (std::string line; std::getline(in, line);) {
        const std::string::size_type blank = line.find(' ');
        // Only the first blank splits the line, so "fsync /tmp/a b" gives "/tmp/a b".
        if (blank != std::string::npos) {
            paths.emplace_back(line.substr(blank + 1));
        }
    }
    return paths;
}

bool SyncLog::syncedFileIn(const fs::path& folder) const {
    // Logged paths come resolved from the kernel, so the folder is resolved before comparing.
    const fs::path canonical = fs::weakly_canonical(folder);
    const std::vector<fs::path> paths = syncedPaths();
    return std::any_of(paths.begin(), paths.end(),
                       [&](const fs::path& p) { return p.parent_path() == canonical; });
}

bool SyncLog::syncedFolder(const fs::path& folder) const {
    const std::vector<fs::path> paths = syncedPaths();
    return std::find(paths.begin(), paths.end(), fs::weakly_canonical(folder)) != paths.end();
}
