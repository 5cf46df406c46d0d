#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The byte encodings a text file is read and written in, byte-order mark included.
enum class TextEncoding { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom, ShiftJis };

struct DecodedText {
    std::u16string text;
    TextEncoding encoding = TextEncoding::Utf8;
};

struct EncodedText {
    std::string bytes;
    bool lossless = true; // false when a character had to be replaced
};

// Conversion between file bytes and UTF-16 text. Bytes that cannot be decoded become U+FFFD;
// characters an encoding cannot hold become "?" (Shift-JIS) or U+FFFD (a lone surrogate).
namespace TextCodec {
// By byte-order mark; without one, UTF-8 when the bytes are valid UTF-8, else Shift-JIS.
DecodedText decode(std::string_view bytes);

// The bytes of `text` in `encoding`, led by its byte-order mark.
EncodedText encode(std::u16string_view text, TextEncoding encoding);

// The encoding of a file that did not exist before: the system's ANSI code page where a file
// in it reads back as written (Shift-JIS), else UTF-8 without a mark.
TextEncoding newFileEncoding();
TextEncoding newFileEncodingFor(std::uint32_t ansiCodePage);

std::u16string fromUtf8(std::string_view bytes);
std::string toUtf8(std::u16string_view text);

// A path from its UTF-16 text, and back; never throws on text that is not valid Unicode.
std::filesystem::path toPath(std::u16string_view text);
std::u16string fromPath(const std::filesystem::path& path);
} // namespace TextCodec
