/*
 * Converts between code page 932 and UTF-16 with iconv, which sees the UTF-16 side as plain bytes.
 * Each direction opens a Converter and hands it to convertAll, which loops until the input is used
 * up. Where iconv stops on input it cannot convert, the direction's callback writes the
 * replacement and says how many bytes to skip. When no converter can be opened, both directions
 * keep ASCII and replace the rest.
 */
#include "core/settings/CodePage.h"

#include <cerrno>
#include <cstddef>
#include <iconv.h>

namespace {

constexpr char16_t Replacement = 0xFFFD;
constexpr const char* ShiftJisName = "CP932";
constexpr const char* Utf16LeName = "UTF-16LE";

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-16LE bytes without a byte-order mark, as iconv reads and writes them.
std::string toUtf16Le(std::u16string_view text) {
    // The first two bytes are the byte-order mark, which iconv would otherwise take as a character
    // of the text.
    return TextCodec::encode(text, TextEncoding::Utf16LeBom).bytes.substr(2);
}
std::u16string fromUtf16Le(std::string_view bytes) {
    return TextCodec::decode("\xFF\xFE" + std::string(bytes)).text;
}

// One iconv conversion descriptor, closed with the object.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(handle_);
    }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1, not as a null handle.
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as fits into `out`; errno tells why it stopped when it returns false.
    bool convert(char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[4096];
        char* outAt = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(handle_, &in, &inLeft, &outAt, &outLeft);
        // append may allocate and so change errno, which convertAll still has to compare with
        // E2BIG.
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
        // E2BIG only means that the buffer is full; `in` and `inLeft` have already moved on, so
        // the next round continues from there.
        if (converter.convert(in, inLeft, out) || errno == E2BIG)
            continue;
        lossless = false;
        const std::size_t skip = onInvalid(std::string_view(in, inLeft), out);
        // A zero skip would loop forever, and one beyond the input would wrap `inLeft` around.
        if (skip == 0 || skip > inLeft)
            break;
        in += skip;
        inLeft -= skip;
    }
    return lossless;
}

std::u16string decodeWithIconv(std::string_view bytes) {
    Converter converter(Utf16LeName, ShiftJisName);
    std::string utf16;
    if (!converter.ok()) {
        std::u16string out;
        // Without the cast, a signed char such as 0x81 would be negative and pass for ASCII.
        for (const char byte : bytes)
            out.push_back(static_cast<unsigned char>(byte) < 0x80 ? byte : Replacement);
        return out;
    }
    convertAll(converter, bytes, utf16, [](std::string_view, std::string& out) {
        out.append("\xFD\xFF"); // U+FFFD in UTF-16LE
        // Only one byte is skipped, so the next can still start a character: 81 20 gives U+FFFD
        // and then a blank.
        return std::size_t{1};
    });
    return fromUtf16Le(utf16);
}

EncodedText encodeWithIconv(std::u16string_view text) {
    Converter converter(ShiftJisName, Utf16LeName);
    EncodedText out;
    if (!converter.ok()) {
        for (const char16_t unit : text) {
            out.bytes.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
            out.lossless = out.lossless && unit < 0x80;
        }
        return out;
    }
    const std::string utf16 = toUtf16Le(text);
    out.lossless =
        convertAll(converter, utf16, out.bytes, [](std::string_view rest, std::string& o) {
            o.push_back('?');
            // Four bytes hold at most two units. A surrogate pair such as D83D DE00 is one
            // character, so all four are skipped for a single "?"; otherwise one unit is.
            const std::u16string units = fromUtf16Le(rest.substr(0, 4));
            const bool pair =
                units.size() == 2 && isHighSurrogate(units[0]) && isLowSurrogate(units[1]);
            return std::size_t{pair ? 4u : 2u};
        });
    return out;
}

} // namespace

namespace CodePage {

std::u16string decodeShiftJis(std::string_view bytes) {
    return decodeWithIconv(bytes);
}

EncodedText encodeShiftJis(std::u16string_view text) {
    return encodeWithIconv(text);
}

std::uint32_t ansiCodePage() {
    return Utf8;
}

} // namespace CodePage
