#pragma once

#include "core/app/WindowFacts.h"

#include <dirent.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Mains and battery state from the kernel's power-supply folders (one folder per supply,
// each holding one small text file per attribute). A machine without supplies, such as a
// desktop or a container, reads as on mains with no battery.
//
// The clock reads it every second, so the folder stays open between reads: each read lists
// it again from the kept handle (a supply plugged in or removed counts at the next read) and
// opens the attributes relative to it, without walking the full path each time.
class SysfsPower {
public:
    explicit SysfsPower(std::filesystem::path root = "/sys/class/power_supply");

    PowerStatus read();

private:
    struct FolderCloser {
        void operator()(DIR* folder) const { ::closedir(folder); }
    };

    bool listKeptFolder();
    void listSupplies();

    std::filesystem::path FRoot;
    std::unique_ptr<DIR, FolderCloser> FFolder;
    // The supplies' names at the last read; kept to reuse its storage.
    std::vector<std::string> FNames;
};
