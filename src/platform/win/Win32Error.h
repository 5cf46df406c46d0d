#pragma once

#include <system_error>

#include <windows.h>

// Win32 error codes (GetLastError) as std::error_code: their text is the system's own message,
// and the common ones compare equal to their std::errc condition.
namespace Win32Error {
const std::error_category& category();
std::error_code make(DWORD code);
// The calling thread's last error.
std::error_code last();
} // namespace Win32Error
