#include "platform/x11/CompoundText.h"

#include "platform/x11/TitleText.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr unsigned char Esc = 0x1B;
constexpr unsigned char Csi = 0x9B;

// A character set designated to the left (GL) or right (GR) half of the byte range.
struct Charset {
    enum class Kind { Ascii, JisRoman, JisKana, Latin1, Converted, Unknown };
    Kind kind = Kind::Ascii;
    int width = 1;                  // bytes per character
    bool sized96 = false;           // 0x20 / 0x7F (or 0xA0 / 0xFF) are characters of the set too
    const char* encoding = nullptr; // Converted: the iconv name of its EUC or 8-bit form
    char prefix = 0;                // Converted: a byte led before each character in that form
};

// ESC ( F, ESC ) F (94 characters) and ESC - F (96 characters).
Charset singleByteSet(unsigned char final, bool sized96) {
    using Kind = Charset::Kind;
    if (!sized96) {
        switch (final) {
        case 'B':
            return {Kind::Ascii};
        case 'J':
            return {Kind::JisRoman};
        case 'I':
            return {Kind::JisKana};
        default:
            return {Kind::Unknown};
        }
    }
    const auto converted = [](const char* encoding) {
        return Charset{Kind::Converted, 1, true, encoding};
    };
    switch (final) {
    case 'A':
        return {Kind::Latin1, 1, true};
    case 'B':
        return converted("ISO-8859-2");
    case 'C':
        return converted("ISO-8859-3");
    case 'D':
        return converted("ISO-8859-4");
    case 'F':
        return converted("ISO-8859-7");
    case 'G':
        return converted("ISO-8859-6");
    case 'H':
        return converted("ISO-8859-8");
    case 'L':
        return converted("ISO-8859-5");
    case 'M':
        return converted("ISO-8859-9");
    case 'b':
        return converted("ISO-8859-15");
    default:
        return {Kind::Unknown, 1, true};
    }
}

// ESC $ ( F, ESC $ ) F and the short ESC $ F: sets of 94 x 94 characters, read through their
// EUC forms (both bytes with the high bit set).
Charset doubleByteSet(unsigned char final) {
    using Kind = Charset::Kind;
    switch (final) {
    case '@': // JIS C 6226-1978, the older edition of JIS X 0208
    case 'B':
        return {Kind::Converted, 2, false, "EUC-JP"};
    case 'D':
        return {Kind::Converted, 2, false, "EUC-JP", '\x8F'};
    case 'A':
        return {Kind::Converted, 2, false, "EUC-CN"};
    case 'C':
        return {Kind::Converted, 2, false, "EUC-KR"};
    default:
        return {Kind::Unknown, 2};
    }
}

// One iconv conversion descriptor to UTF-32LE, closed with the object.
class Converter {
public:
    explicit Converter(const char* from) : FHandle(::iconv_open("UTF-32LE", from)) {}
    ~Converter() {
        if (ok()) {
            ::iconv_close(FHandle);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    // Converts what it can; false (with `in` at the bad input) on input it cannot convert.
    bool convert(std::string_view& in, std::u32string& out) {
        char buffer[256];
        while (!in.empty()) {
            char* inAt = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outAt = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = ::iconv(FHandle, &inAt, &inLeft, &outAt, &outLeft);
            const int error = errno;
            for (const char* p = buffer; p + 4 <= outAt; p += 4) {
                out.push_back(static_cast<char32_t>(static_cast<unsigned char>(p[0])) |
                              static_cast<char32_t>(static_cast<unsigned char>(p[1])) << 8 |
                              static_cast<char32_t>(static_cast<unsigned char>(p[2])) << 16 |
                              static_cast<char32_t>(static_cast<unsigned char>(p[3])) << 24);
            }
            in.remove_prefix(in.size() - inLeft);
            if (result == static_cast<std::size_t>(-1) && error != E2BIG) {
                return false;
            }
        }
        return true;
    }

private:
    iconv_t FHandle;
};

class Decoder {
public:
    explicit Decoder(std::u16string& out) : FOut(out) {}

    void run(std::string_view bytes) {
        FBytes = bytes;
        std::size_t at = 0;
        while (at < FBytes.size() && !FFull) {
            const auto b = byteAt(at);
            if (b == 0) {
                break;
            }
            if (b == Esc) {
                at = escape(at);
            } else if (b == Csi) {
                at = skipControlSequence(at + 1);
            } else if (b < 0x20 || b == 0x7F) {
                emit(b);
                ++at;
            } else if (b == 0x20) {
                emit(u' ');
                ++at;
            } else if (b < 0xA0 && b >= 0x80) {
                emit(Replacement); // C1 controls have no place in the text
                ++at;
            } else {
                at = character(at);
            }
        }
        flush();
    }

private:
    unsigned char byteAt(std::size_t at) const {
        return at < FBytes.size() ? static_cast<unsigned char>(FBytes[at]) : 0;
    }

    void emit(char32_t code) {
        flush();
        add(code);
    }

    void add(char32_t code) {
        if (!FFull && !TitleText::append(code, FOut)) {
            FFull = true;
        }
    }

    // Characters of converted sets wait in their EUC form, to be converted a run at a time.
    void queue(const Charset& set, std::string_view bytes) {
        const std::size_t step = bytes.size();
        if (FPendingEncoding != set.encoding || FPendingStep != step) {
            flush();
        }
        FPendingEncoding = set.encoding;
        FPendingStep = step;
        FPending.append(bytes);
    }

    void flush() {
        if (FPending.empty()) {
            return;
        }
        Converter converter(FPendingEncoding);
        std::string_view in = FPending;
        FConverted.clear();
        while (!in.empty()) {
            if (!converter.ok() || !converter.convert(in, FConverted)) {
                // A character the conversion does not know: one U+FFFD, then on.
                FConverted.push_back(Replacement);
                in.remove_prefix(std::min(FPendingStep, in.size()));
            }
        }
        for (const char32_t code : FConverted) {
            add(code);
        }
        FPending.clear();
    }

    std::size_t character(std::size_t at) {
        using Kind = Charset::Kind;
        const unsigned char b = byteAt(at);
        const bool right = b >= 0x80;
        const Charset& set = right ? FRight : FLeft;
        const auto low = static_cast<unsigned char>(b & 0x7F);
        // 0xA0 and 0xFF belong to 96-sets only (0x20 and 0x7F never reach here).
        if (!set.sized96 && (low == 0x20 || low == 0x7F)) {
            emit(Replacement);
            return at + 1;
        }
        if (set.width == 2) {
            const unsigned char second = byteAt(at + 1);
            if ((second >= 0x80) != right || (second & 0x7F) < 0x21 || (second & 0x7F) > 0x7E) {
                emit(Replacement);
                return at + 1;
            }
            if (set.kind == Kind::Converted) {
                const char euc[] = {set.prefix, static_cast<char>(b | 0x80),
                                    static_cast<char>(second | 0x80)};
                queue(set,
                      set.prefix != 0 ? std::string_view(euc, 3) : std::string_view(euc + 1, 2));
            } else {
                emit(Replacement);
            }
            return at + 2;
        }
        switch (set.kind) {
        case Kind::Ascii:
            emit(low);
            break;
        case Kind::JisRoman:
            emit(low == 0x5C ? U'\u00A5' : low == 0x7E ? U'\u203E' : char32_t{low});
            break;
        case Kind::JisKana:
            emit(low <= 0x5F ? static_cast<char32_t>(U'\uFF61' + (low - 0x21)) : Replacement);
            break;
        case Kind::Latin1:
            emit(low | 0x80);
            break;
        case Kind::Converted: {
            const char byte = static_cast<char>(low | 0x80);
            queue(set, std::string_view(&byte, 1));
            break;
        }
        case Kind::Unknown:
            emit(Replacement);
            break;
        }
        return at + 1;
    }

    // ESC, intermediate bytes 0x20-0x2F, a final byte 0x30-0x7E.
    std::size_t escape(std::size_t at) {
        std::size_t end = at + 1;
        while (end < FBytes.size() && byteAt(end) >= 0x20 && byteAt(end) <= 0x2F) {
            ++end;
        }
        if (end >= FBytes.size()) {
            return FBytes.size();
        }
        const unsigned char final = byteAt(end);
        if (final < 0x30 || final > 0x7E) {
            emit(Replacement);
            return end;
        }
        const std::string_view middle = FBytes.substr(at + 1, end - at - 1);
        const std::size_t next = end + 1;
        if (middle == "(") {
            FLeft = singleByteSet(final, false);
        } else if (middle == ")") {
            FRight = singleByteSet(final, false);
        } else if (middle == "-") {
            FRight = singleByteSet(final, true);
        } else if ((middle == "$" && final >= '@' && final <= 'B') || middle == "$(") {
            FLeft = doubleByteSet(final);
        } else if (middle == "$)") {
            FRight = doubleByteSet(final);
        } else if (middle == "%" && final == 'G') {
            return utf8Segment(next);
        } else if (middle == "%/") {
            return skipExtendedSegment(next);
        } else if (middle == "," || middle == "$,") {
            FLeft = Charset{Charset::Kind::Unknown, middle.size() == 1 ? 1 : 2};
        } else if (middle == "$-") {
            FRight = Charset{Charset::Kind::Unknown, 2, true};
        }
        return next; // ESC % @ and sequences that designate nothing change nothing
    }

    // UTF-8 up to ESC % @ (or the end of the text).
    std::size_t utf8Segment(std::size_t at) {
        flush();
        const std::size_t end = FBytes.find("\x1B%@", at);
        const std::string_view text =
            FBytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!TitleText::appendUtf8(text, FOut)) {
            FFull = true;
        }
        if (text.find('\0') != std::string_view::npos || end == std::string_view::npos) {
            return FBytes.size();
        }
        return end + 3;
    }

    // ESC % / F M L: (M - 0x80) * 128 + (L - 0x80) bytes of text in an encoding that the
    // segment names; read as one U+FFFD.
    std::size_t skipExtendedSegment(std::size_t at) {
        if (at + 2 > FBytes.size()) {
            return FBytes.size();
        }
        const unsigned char m = byteAt(at), l = byteAt(at + 1);
        emit(Replacement);
        if (m < 0x80 || l < 0x80) {
            return at;
        }
        const std::size_t length = std::size_t{m & 0x7Fu} * 128 + (l & 0x7Fu);
        return std::min(FBytes.size(), at + 2 + length);
    }

    // CSI, parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte 0x40-0x7E:
    // the direction controls, which a title has no use for.
    std::size_t skipControlSequence(std::size_t at) {
        while (at < FBytes.size() && byteAt(at) >= 0x30 && byteAt(at) <= 0x3F) {
            ++at;
        }
        while (at < FBytes.size() && byteAt(at) >= 0x20 && byteAt(at) <= 0x2F) {
            ++at;
        }
        return at < FBytes.size() && byteAt(at) >= 0x40 && byteAt(at) <= 0x7E ? at + 1 : at;
    }

    std::u16string& FOut;
    std::string_view FBytes;
    Charset FLeft{Charset::Kind::Ascii};
    Charset FRight{Charset::Kind::Latin1, 1, true};
    std::string FPending;
    const char* FPendingEncoding = nullptr;
    std::size_t FPendingStep = 1;
    std::u32string FConverted;
    bool FFull = false;
};

} // namespace

namespace CompoundText {

void decode(std::string_view bytes, std::u16string& out) {
    out.clear();
    Decoder(out).run(bytes);
}

} // namespace CompoundText
