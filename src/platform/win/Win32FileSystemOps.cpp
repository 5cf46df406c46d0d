/*
 * Carries out the steps of a durable file save as thin wrappers over Win32 calls, each returning
 * an empty error code on success. The handle from createExclusive passes through write and
 * flushToDisk to close, and rename comes after that. No state is kept between calls, so the caller
 * owns the handle and the order.
 */
#include "platform/win/Win32FileSystemOps.h"

#include "platform/Platform.h"
#include "platform/win/Win32Error.h"

#include <windows.h>

#include <algorithm>

namespace {

// WriteFile takes at most this many bytes a call.
constexpr std::size_t MaxChunk = 1u << 30;

HANDLE fileOf(FileSystemOps::Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::error_code Win32FileSystemOps::createExclusive(const std::filesystem::path& file,
                                                    Handle& handle) {
    // Share mode 0 keeps the file from being opened again or moved until it is closed. An existing
    // file fails with a code equal to std::errc::file_exists.
    const HANDLE created = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        return Win32Error::last();
    }
    handle = reinterpret_cast<Handle>(created);
    return {};
}

std::error_code Win32FileSystemOps::write(Handle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        // The limit is applied before narrowing to DWORD: 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), MaxChunk));
        DWORD written = 0;
        if (!WriteFile(fileOf(handle), bytes.data(), chunk, &written, nullptr)) {
            return Win32Error::last();
        }
        // Advances by what was really written, so a short write resumes at the first unwritten
        // byte.
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code Win32FileSystemOps::flushToDisk(Handle handle) {
    if (!FlushFileBuffers(fileOf(handle))) {
        return Win32Error::last();
    }
    return {};
}

std::error_code Win32FileSystemOps::close(Handle handle) {
    if (!CloseHandle(fileOf(handle))) {
        return Win32Error::last();
    }
    return {};
}

std::error_code Win32FileSystemOps::rename(const std::filesystem::path& from,
                                           const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Win32Error::last();
    }
    return {};
}

std::error_code Win32FileSystemOps::flushFolder(const std::filesystem::path&) {
    return {};
}

FileSystemOps& durableFileSystemOps() {
    static Win32FileSystemOps ops;
    return ops;
}
