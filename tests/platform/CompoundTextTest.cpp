/*
 * Feeds compound text, the byte encoding X clients use for window titles, to CompoundText::decode
 * and compares the UTF-16 result. One parameterised test runs two tables: well-formed text in many
 * character sets, then damaged or unsupported input, where U+FFFD mostly marks what could not be
 * read and the readable text around it survives. A separate test holds the limit on the length of
 * the result.
 */
#include "platform/x11/CompoundText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes are a std::string and not a pointer, so that a row can carry a NUL inside by giving
// its length, as the two "stops at NUL" rows do.
struct Case {
    const char* what;
    std::string bytes;
    std::u16string expected;
};

class CompoundTitles : public ::testing::TestWithParam<Case> {};

TEST_P(CompoundTitles, Decode) {
    // Filled beforehand, so the comparison also fails if decode appends to the old text or leaves
    // it standing.
    std::u16string out = u"previous";
    CompoundText::decode(GetParam().bytes, out);
    EXPECT_EQ(out, GetParam().expected) << GetParam().what;
}

// Bytes as X programs write them: Xlib in an EUC-JP locale designates JIS X 0208 to the right
// half (ESC $ ) B) and writes the EUC bytes as they are.
INSTANTIATE_TEST_SUITE_P(
    Sets, CompoundTitles,
    ::testing::Values(
        Case{"ASCII", "Notepad - memo.txt", u"Notepad - memo.txt"},
        Case{"Latin-1, the right half at the start", "Caf\xE9 \xA0\xFF", u"Caf\u00E9 \u00A0\u00FF"},
        Case{"JIS X 0208 in the right half", "\x1B$)B\xC6\xFC\xCB\xDC\xB8\xEC", u"日本語"},
        Case{"JIS X 0208 in the left half", "\x1B$(BF|K\\8l\x1B(B!", u"日本語!"},
        Case{"JIS X 0208, short designation", "\x1B$BF|K\\8l\x1B(B.txt", u"日本語.txt"},
        Case{"JIS C 6226-1978", "\x1B$@F|\x1B(B", u"日"},
        Case{"sets mixed",
             "memo - \x1B$)B\xA5\xE1\xA5\xE2\x1B-A"
             " Caf\xE9",
             u"memo - メモ Café"},
        Case{"JIS X 0201 katakana, right half", "\x1B)I\xB6\xC5", u"ｶﾅ"},
        Case{"JIS X 0201 katakana, left half", "\x1B(I6E\x1B(Bx", u"ｶﾅx"},
        Case{"JIS X 0201 roman", "\x1B(JC:\\a~\x1B(B~", u"C:¥a‾~"},
        Case{"JIS X 0212", "\x1B$(D0!\x1B(B", u"丂"}, Case{"GB 2312", "\x1B$)A\xD6\xD0", u"中"},
        Case{"KS C 5601", "\x1B$)C\xC7\xD1", u"한"},
        Case{"ISO 8859-2 and -5", "\x1B-B\xB1\x1B-L\xB6", u"ąЖ"},
        Case{"UTF-8 segment", "a\x1B%G\xE6\x97\xA5\xF0\x9F\x98\x80\x1B%@b", u"a日\U0001F600b"},
        Case{"UTF-8 segment to the end", "\x1B%G\xE6\x97\xA5", u"日"},
        Case{"direction controls",
             "\x9B"
             "1]abc\x9B]",
             u"abc"},
        Case{"tab and new line", "a\tb\nc", u"a\tb\nc"},
        // Written by Xlib's Xutf8TextListToTextProperty (XCompoundTextStyle).
        Case{"Xlib: Japanese, katakana and Latin-1",
             "\x1B$(B%a%b\x1B(B - \x1B$(BF|K\\8l\x1B(B \x1B)I\xB6\xC5 Caf\x1B-A\xE9",
             u"メモ - 日本語 ｶﾅ Café"},
        Case{"Xlib: Cyrillic, Latin-2, a kanji and hangul",
             "\x1B-L\xB6 \x1B-B\xB1 \x1B$(BCf\x1B(B \x1B$(CGQ", u"Ж ą 中 한"}));

// The two length bytes of an extended segment carry seven bits each: 0x80 0x89 is 0 * 128 + 9,
// which covers "koi8-r", the 0x02 and "ab", so the whole segment becomes one U+FFFD and "x" is
// read normally. With 0x80 0xFF the length is 127, more than is left, and the rest of the text is
// used up.
INSTANTIATE_TEST_SUITE_P(
    Faults, CompoundTitles,
    ::testing::Values(Case{"a set not read here: each character one U+FFFD", "\x1B$(Q!!!\"\x1B(Bx",
                           u"\uFFFD\uFFFDx"},
                      Case{"an unknown 96-set", "\x1B-Z\xB1\xB2x", u"\uFFFD\uFFFDx"},
                      Case{"an extended segment",
                           std::string("\x1B%/1\x80\x89koi8-r\x02") + "ab" + "x", u"\uFFFDx"},
                      Case{"an extended segment longer than the text", "\x1B%/1\x80\xFFkoi8",
                           u"\uFFFD"},
                      Case{"a JIS X 0208 code with no character", "\x1B$B)!F|\x1B(B", u"\uFFFD日"},
                      Case{"half a JIS X 0208 character at the end", "\x1B$BF|F", u"日\uFFFD"},
                      Case{"a left byte after a right one", "\x1B$)B\xC6|x", u"\uFFFD|x"},
                      Case{"0xFF in a 94-set", "\x1B)I\xFF\xB6", u"\uFFFDｶ"},
                      Case{"C1 controls",
                           "a\x85"
                           "b",
                           u"a\uFFFDb"},
                      Case{"an escape cut off", "ab\x1B$", u"ab"},
                      Case{"stops at NUL", std::string("\x1B$BF|\0K\\", 7), u"日"},
                      Case{"stops at NUL in UTF-8", std::string("\x1B%Ga\0b\x1B%@c", 10), u"a"}));

TEST(CompoundText, CutsAt254UnitsWholeCharacters) {
    // Puts JIS X 0208 in the right half, so each pair C6 FC below is one character and one UTF-16
    // unit.
    std::string bytes = "\x1B$)B";
    for (int i = 0; i < 300; ++i) {
        bytes += "\xC6\xFC";
    }
    std::u16string out;
    CompoundText::decode(bytes, out);
    EXPECT_EQ(out, std::u16string(254, u'日'));

    // The limit counts the whole result and not each segment: one unit before the UTF-8 segment
    // leaves room for 253 of its 300. The 254 characters of the previous call must be gone as
    // well.
    CompoundText::decode("a\x1B%G" + std::string(300, 'x'), out);
    EXPECT_EQ(out, u"a" + std::u16string(253, u'x'));
}

} // namespace
