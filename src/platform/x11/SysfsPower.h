#pragma once

#include "core/app/WindowFacts.h"

#include <dirent.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Mains and battery state from the kernel's power-supply folders (one folder per supply,
// each holding one small text file per attribute). A machine without supplies, such as a
// desktop or a container, reads as on mains with no battery.
//
// The clock reads it every second, so the folder stays open between reads and the attributes
// are opened relative to it, without walking the full path each time. The known supplies'
// attributes are read every time; the folder is listed again from the kept handle only every
// ListInterval (listing a folder of the kernel's costs more than the rest of a tick at rest),
// and at once when a known supply has gone. So a supply removed and a charger plugged into a
// known supply count at the next read, a new supply within ListInterval.
class SysfsPower {
public:
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds ListInterval{5};

    explicit SysfsPower(std::filesystem::path root = "/sys/class/power_supply",
                        SteadyClock clock = std::chrono::steady_clock::now);

    PowerStatus read();

private:
    struct FolderCloser {
        void operator()(DIR* folder) const { ::closedir(folder); }
    };

    bool listKeptFolder();
    void listSupplies();
    bool readSupplies(PowerStatus& status);

    std::filesystem::path FRoot;
    SteadyClock FClock;
    std::optional<std::chrono::steady_clock::time_point> FListedAt;
    std::unique_ptr<DIR, FolderCloser> FFolder;
    // The supplies' names at the last read; kept to reuse its storage.
    std::vector<std::string> FNames;
};
