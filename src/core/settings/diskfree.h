#pragma once

#include <cstdint>
#include <filesystem>

// Bytes of the file system holding `path`: its size when `total` is set, else its free
// space; -1 when it cannot be queried.
double DriveBytes(const std::filesystem::path& path, bool total);

// The same for a drive number: 0 is the current folder's file system, 1 the root "A:\",
// 2 "B:\", 3 "C:\" and so on. Where there are no drive letters (Linux), every letter
// gives -1.
double DriveBytes(std::uint8_t drive, bool total);
