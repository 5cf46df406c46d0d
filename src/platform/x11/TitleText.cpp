/*
 * Decodes UTF-8 or Latin-1 bytes into UTF-16 of bounded length. For UTF-8, leadOf says how many
 * continuation bytes follow and which values the first of them may take, appendUtf8 gathers the
 * code point, and append writes it as one unit or as a surrogate pair. A full title ends the
 * decoding early.
 */
#include "platform/x11/TitleText.h"

namespace TitleText {
namespace {

constexpr char32_t Replacement = 0xFFFD;

struct Lead {
    int continuations = 0; // -1: the byte cannot start a sequence
    char32_t bits = 0;
    unsigned char lowest = 0x80; // allowed range of the first continuation byte
    unsigned char highest = 0xBF;
};

// The ranges exclude overlong forms, surrogates and code points above U+10FFFF.
Lead leadOf(unsigned char b) {
    if (b < 0x80) {
        return {0, b};
    }
    if (b >= 0xC2 && b <= 0xDF) {
        return {1, static_cast<char32_t>(b & 0x1F)};
    }
    if (b >= 0xE0 && b <= 0xEF) {
        return {2, static_cast<char32_t>(b & 0x0F),
                static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
    }
    if (b >= 0xF0 && b <= 0xF4) {
        return {3, static_cast<char32_t>(b & 0x07),
                static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
    }
    return {-1};
}

} // namespace

bool append(char32_t code, std::u16string& out) {
    if (code < 0x10000) {
        if (out.size() + 1 > MaxUnits) {
            return false;
        }
        out.push_back(static_cast<char16_t>(code));
        return true;
    }
    if (out.size() + 2 > MaxUnits) {
        return false;
    }
    // U+1F600 leaves 0xF600 here: its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
    // give 0xDE00.
    const char32_t offset = code - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    return true;
}

bool appendUtf8(std::string_view bytes, std::u16string& out) {
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != '\0') {
        const Lead lead = leadOf(static_cast<unsigned char>(bytes[i]));
        ++i;
        char32_t code = lead.bits;
        bool valid = lead.continuations >= 0;
        unsigned char lowest = lead.lowest;
        unsigned char highest = lead.highest;
        // Each continuation byte adds six bits: E2 82 AC starts from 2, passes 0x82 and ends at
        // 0x20AC, the euro sign.
        for (int k = 0; valid && k < lead.continuations; ++k) {
            const auto b = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
            if (i >= bytes.size() || b < lowest || b > highest) {
                // The byte that did not fit stays unread and is tried as a lead next: E2 82 41
                // yields U+FFFD and then 'A'.
                valid = false;
                break;
            }
            code = (code << 6) | (b & 0x3F);
            lowest = 0x80;
            highest = 0xBF;
            ++i;
        }
        if (!append(valid ? code : Replacement, out)) {
            return false;
        }
    }
    return true;
}

void fromUtf8(std::string_view bytes, std::u16string& out) {
    out.clear();
    appendUtf8(bytes, out);
}

void fromLatin1(std::string_view bytes, std::u16string& out) {
    out.clear();
    for (const char c : bytes) {
        if (c == '\0' || out.size() == MaxUnits) {
            return;
        }
        // A Latin-1 byte is its own code point; without the cast a signed char would extend 0xE9
        // to 0xFFE9.
        out.push_back(static_cast<unsigned char>(c));
    }
}

} // namespace TitleText
