#include "core/settings/TextCodec.h"

#include <cerrno>
#include <cstddef>
#include <iconv.h>

namespace {

constexpr char16_t Replacement = 0xFFFD;
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";
constexpr const char* ShiftJisName = "CP932";
constexpr const char* Utf16LeName = "UTF-16LE";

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
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

// Length of the sequence led by `lead`, its payload bits and the smallest code point it may
// carry; 0 for a byte that cannot lead a sequence.
struct Utf8Lead {
    std::size_t length = 0;
    char32_t bits = 0;
    char32_t minimum = 0;
};

Utf8Lead utf8Lead(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0)
        return {2, static_cast<char32_t>(lead & 0x1F), 0x80};
    if ((lead & 0xF0) == 0xE0)
        return {3, static_cast<char32_t>(lead & 0x0F), 0x800};
    if ((lead & 0xF8) == 0xF0)
        return {4, static_cast<char32_t>(lead & 0x07), 0x10000};
    return {};
}

// Decodes one multi-byte sequence at `at`; 0 when it is malformed, overlong or out of range.
std::size_t decodeUtf8Sequence(std::string_view bytes, std::size_t at, char32_t& codePoint) {
    const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(bytes[at]));
    if (lead.length == 0 || at + lead.length > bytes.size())
        return 0;
    codePoint = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < lead.minimum || codePoint > 0x10FFFF || surrogate)
        return 0;
    return lead.length;
}

// Decodes UTF-8 into `out`; false when some byte was not valid UTF-8 (it became U+FFFD).
bool decodeUtf8(std::string_view bytes, std::u16string& out) {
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
        if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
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

// One iconv conversion descriptor, closed with the object.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as fits into `out`; errno tells why it stopped when it returns false.
    bool convert(char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[4096];
        char* outAt = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(handle_, &in, &inLeft, &outAt, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outAt - buffer));
        errno = error;
        return result != static_cast<std::size_t>(-1);
    }

private:
    iconv_t handle_;
};

// Converts with iconv; `onInvalid` appends a stand-in for the unconvertible input at `in`
// and returns how many input bytes it stands for (0 stops the conversion).
template <typename OnInvalid>
bool convertAll(Converter& converter, std::string_view input, std::string& out,
                OnInvalid onInvalid) {
    bool lossless = true;
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        if (converter.convert(in, inLeft, out) || errno == E2BIG)
            continue;
        lossless = false;
        const std::size_t skip = onInvalid(std::string_view(in, inLeft), out);
        if (skip == 0 || skip > inLeft)
            break;
        in += skip;
        inLeft -= skip;
    }
    return lossless;
}

std::u16string decodeShiftJis(std::string_view bytes) {
    Converter converter(Utf16LeName, ShiftJisName);
    std::string utf16;
    if (!converter.ok()) {
        std::u16string out;
        for (const char byte : bytes)
            out.push_back(static_cast<unsigned char>(byte) < 0x80 ? byte : Replacement);
        return out;
    }
    convertAll(converter, bytes, utf16, [](std::string_view, std::string& out) {
        out.append("\xFD\xFF"); // U+FFFD in UTF-16LE
        return std::size_t{1};
    });
    return decodeUtf16(utf16, false);
}

EncodedText encodeShiftJis(std::u16string_view text) {
    Converter converter(ShiftJisName, Utf16LeName);
    EncodedText out;
    if (!converter.ok()) {
        for (const char16_t unit : text) {
            out.bytes.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
            out.lossless = out.lossless && unit < 0x80;
        }
        return out;
    }
    const std::string utf16 = encodeUtf16(text, false);
    out.lossless =
        convertAll(converter, utf16, out.bytes, [](std::string_view rest, std::string& o) {
            o.push_back('?');
            const std::u16string units = decodeUtf16(rest.substr(0, 4), false);
            const bool pair =
                units.size() == 2 && isHighSurrogate(units[0]) && isLowSurrogate(units[1]);
            return std::size_t{pair ? 4u : 2u};
        });
    return out;
}

} // namespace

namespace TextCodec {

DecodedText decode(std::string_view bytes) {
    DecodedText result;
    if (bytes.starts_with(Utf8Mark)) {
        result.encoding = TextEncoding::Utf8Bom;
        decodeUtf8(bytes.substr(Utf8Mark.size()), result.text);
    } else if (bytes.starts_with(Utf16LeMark)) {
        result.encoding = TextEncoding::Utf16LeBom;
        result.text = decodeUtf16(bytes.substr(Utf16LeMark.size()), false);
    } else if (bytes.starts_with(Utf16BeMark)) {
        result.encoding = TextEncoding::Utf16BeBom;
        result.text = decodeUtf16(bytes.substr(Utf16BeMark.size()), true);
    } else if (decodeUtf8(bytes, result.text)) {
        result.encoding = TextEncoding::Utf8;
    } else {
        result.encoding = TextEncoding::ShiftJis;
        result.text = decodeShiftJis(bytes);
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
    case TextEncoding::Utf16LeBom:
        return {std::string(Utf16LeMark) + encodeUtf16(text, false), true};
    case TextEncoding::Utf16BeBom:
        return {std::string(Utf16BeMark) + encodeUtf16(text, true), true};
    case TextEncoding::ShiftJis:
        return encodeShiftJis(text);
    }
    return encodeUtf8(text);
}

TextEncoding newFileEncoding() {
    return TextEncoding::Utf8;
}

std::u16string fromUtf8(std::string_view bytes) {
    std::u16string out;
    decodeUtf8(bytes, out);
    return out;
}

std::string toUtf8(std::u16string_view text) {
    return encodeUtf8(text).bytes;
}

} // namespace TextCodec

namespace TextCodec {

std::filesystem::path toPath(std::u16string_view text) {
    const std::string utf8 = toUtf8(text);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::u16string fromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return fromUtf8(std::string(utf8.begin(), utf8.end()));
}

} // namespace TextCodec
