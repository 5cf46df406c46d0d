#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// The bytes of a picture file, read by the path as the file system names it (its bytes are
// kept whatever their encoding), for a toolkit to decode.
namespace PictureFile {
// Larger files are refused: no glyph strip comes near this.
inline constexpr std::size_t MaxFileBytes = 64 * 1024 * 1024;

// The whole file; nothing, and `why` set, when it is missing, unreadable, larger than
// MaxFileBytes, or anything but a plain file (a FIFO or a device is never opened, so the
// read cannot wait for a writer).
std::optional<std::string> read(const std::filesystem::path& file, std::u16string& why);
} // namespace PictureFile
