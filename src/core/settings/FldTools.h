#pragma once

#include <concepts>
#include <filesystem>
#include <string_view>

// Whether an entry of `kind` exists at `path`: 0 = a folder (hidden ones, whose names begin
// with ".", count as missing), 1 = a file, anything else = either. Wildcards are not
// expanded: "*" and "?" are ordinary characters of a name.
bool PathExists(std::u16string_view path, int kind);
// The same for a path as the file system names it, whatever the encoding of its bytes. Only a
// path itself selects it (a text converts to either kind of argument).
bool PathExistsOnDisk(const std::filesystem::path& path, int kind);
template <typename Path>
requires std::same_as<Path, std::filesystem::path>
bool PathExists(const Path& path, int kind) {
    return PathExistsOnDisk(path, kind);
}
