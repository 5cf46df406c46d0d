#include "core/settings/StandardFileSystemOps.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <type_traits>

namespace {

std::FILE* fileOf(FileSystemOps::Handle handle) {
    return reinterpret_cast<std::FILE*>(handle);
}

// The C library's reason for the last failure; some libraries leave errno at 0.
std::error_code lastError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

// The name to open `file` by: its own bytes where paths are narrow; where they are wide, its
// narrow form (such platforms install their own ops).
template <typename Path> const char* narrowName(const Path& file, std::string& buffer) {
    if constexpr (std::is_same_v<typename Path::value_type, char>) {
        return file.c_str();
    } else {
        buffer = file.string();
        return buffer.c_str();
    }
}

} // namespace

std::error_code StandardFileSystemOps::createExclusive(const std::filesystem::path& file,
                                                       Handle& handle) {
    // "x" fails when the name exists (C11); C libraries that ignore it (Windows' msvcrt) would
    // truncate the file, so an entry at the name is refused first.
    std::error_code status;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, status)))
        return std::make_error_code(std::errc::file_exists);
    errno = 0;
    std::string buffer;
    std::FILE* opened = std::fopen(narrowName(file, buffer), "wbx");
    if (opened == nullptr)
        return lastError();
    handle = reinterpret_cast<Handle>(opened);
    return {};
}

std::error_code StandardFileSystemOps::write(Handle handle, std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), fileOf(handle)) != bytes.size())
        return lastError();
    return {};
}

std::error_code StandardFileSystemOps::flushToDisk(Handle handle) {
    errno = 0;
    if (std::fflush(fileOf(handle)) != 0)
        return lastError();
    return {};
}

std::error_code StandardFileSystemOps::close(Handle handle) {
    errno = 0;
    if (std::fclose(fileOf(handle)) != 0)
        return lastError();
    return {};
}

std::error_code StandardFileSystemOps::rename(const std::filesystem::path& from,
                                              const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}

std::error_code StandardFileSystemOps::flushFolder(const std::filesystem::path&) {
    return {};
}
