#pragma once

#include "core/app/WindowFacts.h"

#include <filesystem>

// Mains and battery state from the kernel's power-supply folders (one folder per supply,
// each holding one small text file per attribute). A machine without supplies, such as a
// desktop or a container, reads as on mains with no battery.
class SysfsPower {
public:
    explicit SysfsPower(std::filesystem::path root = "/sys/class/power_supply");

    PowerStatus read() const;

private:
    std::filesystem::path FRoot;
};
