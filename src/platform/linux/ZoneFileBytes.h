#pragma once

#include <optional>
#include <string>

// Zone files are a few kilobytes; anything much larger is no zone file.
inline constexpr std::size_t MaxZoneFileBytes = 1 << 20;

// The bytes of the plain file at `path` (links followed), or nothing: a FIFO or a device is
// never read from, and neither is a file larger than MaxZoneFileBytes.
std::optional<std::string> readZoneFile(const std::string& path);
