#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Window titles as the tick reads them: UTF-16, at most MaxUnits units, never ending in half
// of a surrogate pair. Decoding stops at the first NUL byte, as a C string would.
namespace TitleText {
inline constexpr std::size_t MaxUnits = 254;

// Malformed sequences become U+FFFD, one for each maximal invalid subpart.
void fromUtf8(std::string_view bytes, std::u16string& out);

void fromLatin1(std::string_view bytes, std::u16string& out);

// Building blocks of the decoders: add to the end of `out`, false once the title is full (a
// character that does not fit whole is left out).
bool append(char32_t code, std::u16string& out);
bool appendUtf8(std::string_view bytes, std::u16string& out);
} // namespace TitleText
