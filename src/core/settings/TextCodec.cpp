/*
 * Converts between file bytes and UTF-16 text. Decoding looks for a byte-order mark first and then
 * tries strict UTF-8; the outcome of that attempt alone decides whether the bytes are read as
 * Shift-JIS instead. Encoding to UTF-8 joins surrogate pairs into code points and clears the
 * lossless flag when a unit had to be replaced, while UTF-16 output copies the units as they are.
 * The path conversions pass through UTF-8 both ways.
 */
#include "core/settings/TextCodec.h"

#include "core/settings/CodePage.h"

#include <cstddef>

namespace {

constexpr char16_t Replacement = 0xFFFD;
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendCodePoint(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // Values from 0x10000 up take two units: U+1F600 leaves 0xF600, whose upper bits 0x3D give
    // 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

// Length of the sequence led by `lead`, its payload bits and the smallest code point it may
// carry; 0 for a byte that cannot lead a sequence.
struct Utf8Lead {
    std::size_t length = 0;
    char32_t bits = 0;
    // Exposes overlong forms: C0 80 would decode to 0, below the 0x80 that a two-byte sequence has
    // to reach.
    char32_t minimum = 0;
};

Utf8Lead utf8Lead(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0)
        return {2, static_cast<char32_t>(lead & 0x1F), 0x80};
    if ((lead & 0xF0) == 0xE0)
        return {3, static_cast<char32_t>(lead & 0x0F), 0x800};
    if ((lead & 0xF8) == 0xF0)
        return {4, static_cast<char32_t>(lead & 0x07), 0x10000};
    // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF end up here; ASCII is handled by the
    // caller before.
    return {};
}

// Decodes one multi-byte sequence at `at`; 0 when it is malformed, overlong or out of range.
std::size_t decodeUtf8Sequence(std::string_view bytes, std::size_t at, char32_t& codePoint) {
    const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(bytes[at]));
    // Rejects a sequence cut off by the end of the input before its later bytes are read.
    if (lead.length == 0 || at + lead.length > bytes.size())
        return 0;
    codePoint = lead.bits;
    // Each continuation byte adds six bits: for E3 81 82 the value goes from 3 to 0xC1 to 0x3042.
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Surrogates are refused because, copied into UTF-16, they would stand alone or pair up by
    // accident.
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < lead.minimum || codePoint > 0x10FFFF || surrogate)
        return 0;
    return lead.length;
}

// Decodes UTF-8 into `out`; false when some byte was not valid UTF-8 (it became U+FFFD).
bool decodeUtf8(std::string_view bytes, std::u16string& out) {
    // Enough for any input: no sequence yields more units than it has bytes, and a four-byte one
    // yields two.
    out.reserve(out.size() + bytes.size());
    bool valid = true;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8Sequence(bytes, at, codePoint);
        if (length == 0) {
            out.push_back(Replacement);
            valid = false;
            // Skips just the offending byte, so a good character after it survives: E3 41 gives
            // U+FFFD and then "A".
            ++at;
            continue;
        }
        appendCodePoint(out, codePoint);
        at += length;
    }
    return valid;
}

std::u16string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 2 + 1);
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        out.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    // An odd last byte is half a unit; it shows up as U+FFFD instead of vanishing.
    if (bytes.size() % 2 != 0)
        out.push_back(Replacement);
    return out;
}

void appendUtf16Unit(std::string& out, char16_t unit, bool bigEndian) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
}

std::string encodeUtf16(std::u16string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char16_t unit : text)
        appendUtf16Unit(out, unit, bigEndian);
    return out;
}

// Takes whole code points only; the caller has already paired or replaced surrogates. U+3042, for
// example, becomes E3 81 82.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

EncodedText encodeUtf8(std::u16string_view text) {
    EncodedText out;
    out.bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        // The bounds test must come before the look at the next unit, since a high surrogate may
        // end the text.
        if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
            // Reverses appendCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const char32_t codePoint =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            appendUtf8(out.bytes, codePoint);
            ++at;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out.bytes, Replacement);
            out.lossless = false;
        } else {
            appendUtf8(out.bytes, unit);
        }
    }
    return out;
}

} // namespace

namespace TextCodec {

// The mark is cut from the text but remembered in the encoding, so passing both to encode puts it
// back.
DecodedText decode(std::string_view bytes) {
    DecodedText result;
    if (bytes.starts_with(Utf8Mark)) {
        result.encoding = TextEncoding::Utf8Bom;
        // The result is ignored on purpose: once a mark names UTF-8, bad bytes become U+FFFD and
        // Shift-JIS is not tried.
        decodeUtf8(bytes.substr(Utf8Mark.size()), result.text);
    } else if (bytes.starts_with(Utf16LeMark)) {
        result.encoding = TextEncoding::Utf16LeBom;
        result.text = decodeUtf16(bytes.substr(Utf16LeMark.size()), false);
    } else if (bytes.starts_with(Utf16BeMark)) {
        result.encoding = TextEncoding::Utf16BeBom;
        result.text = decodeUtf16(bytes.substr(Utf16BeMark.size()), true);
    } else if (decodeUtf8(bytes, result.text)) {
        // Empty and plain ASCII input also land here, being valid UTF-8.
        result.encoding = TextEncoding::Utf8;
    } else {
        result.encoding = TextEncoding::ShiftJis;
        // Overwrites the partly replaced text that the failed UTF-8 attempt left behind.
        result.text = CodePage::decodeShiftJis(bytes);
    }
    return result;
}

EncodedText encode(std::u16string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return encodeUtf8(text);
    case TextEncoding::Utf8Bom: {
        EncodedText out = encodeUtf8(text);
        out.bytes.insert(0, Utf8Mark);
        return out;
    }
    // Lossless by construction, as lone surrogates are written like any other unit.
    case TextEncoding::Utf16LeBom:
        return {std::string(Utf16LeMark) + encodeUtf16(text, false), true};
    case TextEncoding::Utf16BeBom:
        return {std::string(Utf16BeMark) + encodeUtf16(text, true), true};
    case TextEncoding::ShiftJis:
        return CodePage::encodeShiftJis(text);
    }
    // Reached only by a value outside the enumerators; a switch without a default lets compilers
    // warn when a new one is not handled.
    return encodeUtf8(text);
}

TextEncoding newFileEncoding() {
    return newFileEncodingFor(CodePage::ansiCodePage());
}

TextEncoding newFileEncodingFor(std::uint32_t ansiCodePage) {
    // Only Shift-JIS is read back without a mark; a file in another ANSI code page (1252 and
    // the like) would come back as Shift-JIS, so such systems get UTF-8, which is the same
    // bytes for a file of plain ASCII.
    return ansiCodePage == CodePage::ShiftJis ? TextEncoding::ShiftJis : TextEncoding::Utf8;
}

std::u16string fromUtf8(std::string_view bytes) {
    std::u16string out;
    decodeUtf8(bytes, out);
    return out;
}

// Drops the lossless flag, so a caller cannot tell that a lone surrogate was replaced.
std::string toUtf8(std::u16string_view text) {
    return encodeUtf8(text).bytes;
}

} // namespace TextCodec

namespace TextCodec {

// The char8_t string makes the path constructor read the bytes as UTF-8 instead of the platform's
// narrow encoding.
std::filesystem::path toPath(std::u16string_view text) {
    const std::string utf8 = toUtf8(text);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Parts of a name that are not valid UTF-8 become U+FFFD, so such a name does not come back
// unchanged through toPath.
std::u16string fromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return fromUtf8(std::string(utf8.begin(), utf8.end()));
}

} // namespace TextCodec
