/*
 * Tells whether a path exists as a folder or as a file, from the file system's answer and the
 * path's own text. Both public functions end in existsAs, one with UTF-16 text and the other with
 * the native text, which is why the helpers are templates over the character type. Hidden folders
 * count as missing, while a drive root that was not found gets a second chance through DriveBytes.
 */
#include "core/settings/FldTools.h"

#include "core/settings/TextCodec.h"
#include "core/settings/diskfree.h"

#include <optional>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int FolderKind = 0;
constexpr int FileKind = 1;

template <typename Char> bool isSeparator(Char unit) {
    return unit == Char('/') || unit == Char(fs::path::preferred_separator);
}

// The last component of `path`, trailing separators ignored.
template <typename Char> std::basic_string_view<Char> lastName(std::basic_string_view<Char> path) {
    // "/a/.cfg/" gives ".cfg"; a path of separators alone gives an empty name.
    while (!path.empty() && isSeparator(path.back()))
        path.remove_suffix(1);
    std::size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    return path.substr(start);
}

template <typename Char> bool isHidden(std::basic_string_view<Char> path) {
    const std::basic_string_view<Char> name = lastName(path);
    // "." and ".." are not hidden names, but "..." is, being longer than two.
    const bool dots = name.size() <= 2 && name.find_first_not_of(Char('.')) == name.npos;
    return !name.empty() && name.front() == Char('.') && !dots;
}

template <typename Char> Char upperLetter(Char unit) {
    return unit >= Char('a') && unit <= Char('z') ? Char(unit - Char('a') + Char('A')) : unit;
}

// The drive number of a drive root such as C: or C:\ (1 = A).
template <typename Char> std::optional<std::uint8_t> driveRoot(std::basic_string_view<Char> path) {
    // The length is tested first, so path[1] is there to read.
    if ((path.size() != 2 && path.size() != 3) || path[1] != Char(':'))
        return std::nullopt;
    const Char letter = upperLetter(path[0]);
    if (letter < Char('A') || letter > Char('Z'))
        return std::nullopt;
    return static_cast<std::uint8_t>(letter - Char('A') + 1);
}

// The rules of PathExists over a path and what its text says of it.
template <typename Char>
bool existsAs(const fs::path& path, std::basic_string_view<Char> text, int kind) {
    std::error_code error;
    // The error_code overload does not throw on failure; only the status is looked at afterwards.
    const fs::file_status status = fs::status(path, error);
    const bool found = fs::exists(status) && !(kind == FolderKind && isHidden(text));
    if (!found) {
        const std::optional<std::uint8_t> drive = driveRoot(text);
        return kind == FolderKind && drive && DriveBytes(*drive, false) != -1;
    }
    const bool folder = fs::is_directory(status);
    // Texts of up to three characters, the length of C:\, skip the directory test.
    if (kind == FolderKind && text.size() > 3)
        return folder;
    if (kind == FileKind)
        return !folder;
    // A kind other than the two constants also ends here and accepts whatever exists.
    return true;
}

} // namespace

bool PathExists(std::u16string_view path, int kind) {
    return existsAs(TextCodec::toPath(path), path, kind);
}

bool PathExistsOnDisk(const fs::path& path, int kind) {
    // The view points into the path's own string, so nothing is converted or copied.
    const fs::path::string_type& native = path.native();
    return existsAs(path, std::basic_string_view<fs::path::value_type>(native), kind);
}
