#pragma once

#include "core/app/WindowFacts.h"

#include <dirent.h>
#include <sys/types.h>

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
// Several batteries count together, as Windows counts them: the charge is the sum of their
// energies (or charges) now over the sum at full, a battery whose figures are missing left
// out; the machine is on mains when any mains supply is online.
//
// The clock reads it every second, so a read touches as little as it can. What never changes
// (a supply's type and scope, its design figures) is read once, when the supply is first
// listed, and the attributes that change stay open: reading one is one pread. Every read takes
// what the strip's charge and the machine's state rest on (the mains supplies' online, each
// battery's status, the lone battery's capacity or each battery's energy now); the rest (the
// figures at full, the rates and times, presence) is read again at each listing, and at once
// for a battery whose status changed. The folder is
// listed again from a kept handle every ListInterval (listing a folder of the kernel's costs
// more than the rest of a tick at rest), and at once when a read fails because its supply has
// gone (the kernel then answers ENODEV). So a charger plugged into a known supply counts at the
// next read, a new supply within ListInterval.
class SysfsPower {
public:
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds ListInterval{5};

    // `root` is the power-supply folder: /sys/class/power_supply, or a tree of the same shape.
    explicit SysfsPower(std::filesystem::path root = "/sys/class/power_supply",
                        SteadyClock clock = std::chrono::steady_clock::now);
    ~SysfsPower();
    SysfsPower(const SysfsPower&) = delete;
    SysfsPower& operator=(const SysfsPower&) = delete;

    PowerStatus read();

private:
    struct Supply;
    class KeptRead;
    struct FolderCloser {
        void operator()(DIR* folder) const { ::closedir(folder); }
    };

    void listSupplies();
    bool listKeptFolder();
    bool readSupplies(PowerStatus& status, bool whole);
    static void readBattery(Supply& s, bool whole, bool lone, KeptRead& read);

    std::filesystem::path FRoot;
    SteadyClock FClock;
    std::optional<std::chrono::steady_clock::time_point> FListedAt;
    std::unique_ptr<DIR, FolderCloser> FFolder;
    // The supplies as last listed, in the order of their names.
    std::vector<Supply> FSupplies;
};
