#include "core/settings/FldTools.h"

#include "core/settings/TextCodec.h"
#include "core/settings/diskfree.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr int FolderKind = 0;
constexpr int FileKind = 1;

bool isSeparator(char16_t unit) {
    return unit == u'/' ||
           unit == static_cast<char16_t>(std::filesystem::path::preferred_separator);
}

// The last component of `path`, trailing separators ignored.
std::u16string_view lastName(std::u16string_view path) {
    while (!path.empty() && isSeparator(path.back()))
        path.remove_suffix(1);
    std::size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    return path.substr(start);
}

bool isHidden(std::u16string_view path) {
    const std::u16string_view name = lastName(path);
    return name.starts_with(u".") && name != u"." && name != u"..";
}

char16_t upperLetter(char16_t unit) {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

bool isDriveRoot(std::u16string_view path) {
    return (path.size() == 2 || path.size() == 3) && path[1] == u':' &&
           upperLetter(path[0]) >= u'A' && upperLetter(path[0]) <= u'Z';
}

std::uint8_t driveNumber(char16_t letter) {
    return static_cast<std::uint8_t>(upperLetter(letter) - u'A' + 1);
}

} // namespace

bool PathExists(std::u16string_view path, int kind) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(TextCodec::toPath(path), error);
    const bool found = std::filesystem::exists(status) && !(kind == FolderKind && isHidden(path));
    if (!found)
        return kind == FolderKind && isDriveRoot(path) &&
               DriveBytes(driveNumber(path[0]), false) != -1;
    const bool folder = std::filesystem::is_directory(status);
    if (kind == FolderKind && path.size() > 3)
        return folder;
    if (kind == FileKind)
        return !folder;
    return true;
}
