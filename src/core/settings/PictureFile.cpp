/*
 * Loads a file's bytes whole or gives the reason why not. A check of the file's status comes
 * first, without opening it; only then is it opened and copied in chunks. The text in `why`
 * carries the outcome through these steps, and bytes are returned only while it is empty.
 */
#include "core/settings/PictureFile.h"

#include "core/settings/TextCodec.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view TooLarge = u"It is larger than 64 MiB";

std::u16string reasonText(const std::error_code& error) {
    return TextCodec::fromUtf8(error.message());
}

std::u16string reasonText(int errorNumber) {
    // A stream can fail and leave errno at 0, which as an error code would mean success, so EIO
    // takes its place.
    return reasonText(
        std::error_code(errorNumber != 0 ? errorNumber : EIO, std::generic_category()));
}

// Why `file` is not a plain file of a readable size; empty when it is.
std::u16string refusal(const fs::path& file) {
    std::error_code error;
    // status follows links, so a link to a regular file is accepted.
    const fs::file_status status = fs::status(file, error);
    if (error)
        return reasonText(error);
    if (fs::is_directory(status))
        return u"It is a folder, not a picture";
    if (!fs::is_regular_file(status))
        return u"It is not a regular file";
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return reasonText(error);
    return size > PictureFile::MaxFileBytes ? std::u16string(TooLarge) : std::u16string();
}

} // namespace

namespace PictureFile {

std::optional<std::string> read(const fs::path& file, std::u16string& why) {
    why = refusal(file);
    if (!why.empty())
        return std::nullopt;
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = reasonText(errno);
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 64 * 1024> chunk{};
    // The file may have grown since its size was checked: the limit holds for what is read.
    while (in && bytes.size() <= MaxFileBytes) {
        errno = 0;
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually falls short and ends the loop, but gcount still tells how many
        // bytes it delivered.
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets the eof and fail bits, not bad, so a complete read is not taken for an
    // error.
    if (in.bad())
        why = reasonText(errno);
    else if (bytes.size() > MaxFileBytes)
        why = TooLarge;
    if (!why.empty())
        return std::nullopt;
    return bytes;
}

} // namespace PictureFile
