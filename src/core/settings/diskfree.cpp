#include "core/settings/diskfree.h"

#include <string>
#include <system_error>

double DriveBytes(const std::filesystem::path& path, bool total) {
    std::error_code error;
    // Windows' standard library asks for the folder holding `path`, whether `path` exists or not.
    if (!std::filesystem::exists(path, error)) {
        return -1;
    }
    const std::filesystem::space_info space = std::filesystem::space(path, error);
    if (error)
        return -1;
    return static_cast<double>(total ? space.capacity : space.free);
}

double DriveBytes(std::uint8_t drive, bool total) {
    if (drive == 0) {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        return error ? -1 : DriveBytes(current, total);
    }
    const std::u16string root{static_cast<char16_t>(drive + 64), u':', u'\\'};
    const std::filesystem::path rootPath(root);
    if (!rootPath.is_absolute())
        return -1; // drive letters mean nothing here
    return DriveBytes(rootPath, total);
}
