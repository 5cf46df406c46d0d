#include "core/settings/CodePage.h"

#include <windows.h>

#include <climits>
#include <cstddef>

namespace {

constexpr char16_t Replacement = 0xFFFD;

const wchar_t* wide(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

int clampedSize(std::size_t size) {
    return size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

// Converts `bytes` whole; false when one of them starts no valid character.
bool decodeStrict(std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) {
        return true;
    }
    const int size = clampedSize(bytes.size());
    const int needed = MultiByteToWideChar(CodePage::ShiftJis, MB_ERR_INVALID_CHARS, bytes.data(),
                                           size, nullptr, 0);
    if (needed <= 0) {
        return false;
    }
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(needed));
    MultiByteToWideChar(CodePage::ShiftJis, MB_ERR_INVALID_CHARS, bytes.data(), size,
                        reinterpret_cast<wchar_t*>(out.data() + at), needed);
    return true;
}

// Bytes that the first character at `at` takes: two after a lead byte, else one.
std::size_t characterLength(std::string_view bytes, std::size_t at) {
    const auto byte = static_cast<BYTE>(bytes[at]);
    return IsDBCSLeadByteEx(CodePage::ShiftJis, byte) && at + 1 < bytes.size() ? 2 : 1;
}

// Character by character, so that each byte that starts no valid character becomes U+FFFD
// and the rest is still read.
std::u16string decodeLenient(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = characterLength(bytes, at);
        if (decodeStrict(bytes.substr(at, length), out)) {
            at += length;
        } else {
            out.push_back(Replacement);
            ++at;
        }
    }
    return out;
}

// Converts `text` into `out`; false when some character had no Shift-JIS form.
bool encodeStrict(std::u16string_view text, std::string& out) {
    if (text.empty()) {
        return true;
    }
    const int size = clampedSize(text.size());
    BOOL usedDefault = FALSE;
    const int needed = WideCharToMultiByte(CodePage::ShiftJis, WC_NO_BEST_FIT_CHARS, wide(text),
                                           size, nullptr, 0, "?", &usedDefault);
    if (needed <= 0) {
        return false;
    }
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(needed));
    usedDefault = FALSE;
    WideCharToMultiByte(CodePage::ShiftJis, WC_NO_BEST_FIT_CHARS, wide(text), size, out.data() + at,
                        needed, "?", &usedDefault);
    return usedDefault == FALSE;
}

bool isSurrogatePair(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF &&
           text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
}

// Character by character, so that a character without a Shift-JIS form, a surrogate pair
// included, becomes exactly one "?".
EncodedText encodeLenient(std::u16string_view text) {
    EncodedText out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = isSurrogatePair(text, at) ? 2 : 1;
        std::string bytes;
        if (encodeStrict(text.substr(at, length), bytes)) {
            out.bytes += bytes;
        } else {
            out.bytes.push_back('?');
            out.lossless = false;
        }
        at += length;
    }
    return out;
}

} // namespace

namespace CodePage {

std::u16string decodeShiftJis(std::string_view bytes) {
    std::u16string out;
    if (bytes.size() <= static_cast<std::size_t>(INT_MAX) && decodeStrict(bytes, out)) {
        return out;
    }
    return decodeLenient(bytes);
}

EncodedText encodeShiftJis(std::u16string_view text) {
    EncodedText out;
    if (text.size() <= static_cast<std::size_t>(INT_MAX) && encodeStrict(text, out.bytes)) {
        return out;
    }
    return encodeLenient(text);
}

std::uint32_t ansiCodePage() {
    return GetACP();
}

} // namespace CodePage
