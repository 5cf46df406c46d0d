/*
 * Turns Win32 error numbers into std::error_code values and gives them their text and portable
 * meaning. The thread's last error goes through make(), which pairs the number with the one shared
 * category object. The standard library then calls back into that category when a caller asks for
 * the text or compares the code with a std::errc value.
 */
#include "platform/win/Win32Error.h"

#include <string>

namespace {

std::string toUtf8(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

class Win32Category final : public std::error_category {
public:
    const char* name() const noexcept override { return "win32"; }

    std::string message(int code) const override {
        wchar_t* text = nullptr;
        // The system allocates the text, hence the LocalFree below; on failure the pointer stays
        // null, which LocalFree accepts. Inserts are ignored because no arguments are passed for
        // them.
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::string message = length > 0 ? toUtf8(text, static_cast<int>(length)) : std::string();
        LocalFree(text);
        // Cuts the ending so the text fits inside a longer sentence: "Access is denied.\r\n"
        // becomes "Access is denied".
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                    message.back() == ' ' || message.back() == '.')) {
            message.pop_back();
        }
        return message.empty() ? "error " + std::to_string(code) : message;
    }

    std::error_condition default_error_condition(int code) const noexcept override {
        switch (code) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::errc::file_exists;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return std::errc::no_such_file_or_directory;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return std::errc::permission_denied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::errc::no_space_on_device;
        case ERROR_DIRECTORY:
            return std::errc::not_a_directory;
        default:
            // Keeps the number in this category, so an unlisted code equals no std::errc value.
            return std::error_condition(code, *this);
        }
    }
};

} // namespace

namespace Win32Error {

const std::error_category& category() {
    // Categories compare by address, so every code must refer to this one instance.
    static const Win32Category instance;
    return instance;
}

std::error_code make(DWORD code) {
    return std::error_code(static_cast<int>(code), category());
}

// Call it right after the failed call, before another one overwrites the thread's error.
std::error_code last() {
    return make(GetLastError());
}

} // namespace Win32Error
