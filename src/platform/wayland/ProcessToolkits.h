#pragma once

#include "core/app/ClientDecorations.h"

#include <cstdint>
#include <filesystem>
#include <unordered_map>

// Which toolkit draws a program's own title bar, told by the libraries its process maps: a
// compositor that reports no toolkit (KWin) still knows the window's process. Kept per
// process (its start time tells a reused id), so a process is read once.
class ProcessToolkits {
public:
    explicit ProcessToolkits(std::filesystem::path proc = "/proc");

    // Unknown where the process cannot be read (gone, another user's) or maps no toolkit the
    // clock knows.
    ClientToolkit of(std::int32_t pid);

private:
    struct Known {
        std::uint64_t started = 0;
        ClientToolkit toolkit = ClientToolkit::Unknown;
    };

    std::filesystem::path FProc;
    std::unordered_map<std::int32_t, Known> FKnown;
};
