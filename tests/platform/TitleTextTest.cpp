/*
 * Checks how title bytes become UTF-16 text: a table of UTF-8 inputs with the units expected, then
 * the cut at 254 units and the one-to-one mapping of Latin-1. Each decoder fills a string the
 * caller passes in, which several tests reuse from one call to the next.
 */
#include "platform/x11/TitleText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* what;
    std::string bytes;
    std::u16string expected;
};

class Utf8Titles : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Titles, Decode) {
    // Filled beforehand so that a decoder which appended, or returned early on empty input, would
    // leave "previous" behind and fail.
    std::u16string out = u"previous";
    TitleText::fromUtf8(GetParam().bytes, out);
    EXPECT_EQ(out, GetParam().expected) << GetParam().what;
}

// A sequence that starts well but breaks off gives one U+FFFD for all its bytes (E3 81), while
// bytes that can never form a character give one each: C0 AF two, ED A0 80 three.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Titles,
    ::testing::Values(Case{"empty", "", u""}, Case{"ascii", "Notepad", u"Notepad"},
                      Case{"Japanese", "Windows \xE3\x81\xAE\xE7\xB5\x82\xE4\xBA\x86",
                           u"Windows の終了"},
                      Case{"half-width katakana", "\xEF\xBE\x8A\xEF\xBE\x9E", u"ﾊﾞ"},
                      Case{"outside the BMP", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
                      Case{"stray continuation byte",
                           "a\x80"
                           "b",
                           u"a\uFFFDb"},
                      Case{"truncated sequence at the end", "a\xE3\x81", u"a\uFFFD"},
                      Case{"truncated sequence before ascii", "\xE3\x81z", u"\uFFFDz"},
                      Case{"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Case{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Case{"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Case{"stops at NUL", std::string("ab\0cd", 5), u"ab"}));

TEST(TitleText, CutsAt254Units) {
    std::u16string out;
    TitleText::fromUtf8(std::string(1000, 'x'), out);
    EXPECT_EQ(out, std::u16string(254, u'x'));
    TitleText::fromLatin1(std::string(1000, 'y'), out);
    EXPECT_EQ(out, std::u16string(254, u'y'));
}

TEST(TitleText, NeverEndsInHalfASurrogatePair) {
    std::string bytes(253, 'x');
    bytes += "\xF0\x9F\x98\x80"; // would need units 254 and 255
    std::u16string out;
    TitleText::fromUtf8(bytes, out);
    EXPECT_EQ(out, std::u16string(253, u'x'));

    // 252 units plus a pair make exactly 254, so the pair is kept whole.
    bytes = std::string(252, 'x') + "\xF0\x9F\x98\x80";
    TitleText::fromUtf8(bytes, out);
    EXPECT_EQ(out, std::u16string(252, u'x') + u"\U0001F600");
}

TEST(TitleText, Latin1MapsEveryByte) {
    std::u16string out;
    TitleText::fromLatin1("Caf\xE9 \xFF", out);
    EXPECT_EQ(out, u"Caf\u00E9 \u00FF");
}

} // namespace
