/*
 * Checks how IniDocument parses INI text, looks values up and writes them back. Reads go through
 * parse and then readString, readBool or readSection; names match whatever their case, and the
 * last section and key of a name win. Writes change the parsed document in memory and are judged
 * by the whole text serialize returns, which also shows what parsing has dropped.
 */
#include "core/settings/IniDocument.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::string_literals;

struct ReadCase {
    const char* name;
    std::u16string text;
    std::u16string section;
    std::u16string key;
    std::optional<std::u16string> value; // none: the key is not found
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValue) {
    const IniDocument ini = IniDocument::parse(GetParam().text);
    // The fallback is a text that no row has as its value, so a key that is not found cannot be
    // confused with one whose value is empty.
    const std::u16string missing = u"<missing>";
    EXPECT_EQ(ini.readString(GetParam().section, GetParam().key, missing),
              GetParam().value.value_or(missing));
}

// In the NUL row the s suffix keeps the text after the NUL in the string; without it the literal
// would end there and the row would not test the parser. In LastSectionWins, [A] and [a] are one
// name: the lookup uses the later section, which has only j, and does not go back to the earlier
// one for k.
INSTANTIATE_TEST_SUITE_P(
    Lines, IniRead,
    testing::Values(
        ReadCase{"CrLf", u"[A]\r\nk=1\r\n", u"A", u"k", u"1"},
        ReadCase{"LoneCr", u"[A]\rj=0\rk=2", u"A", u"k", u"2"},
        ReadCase{"LoneLf", u"[A]\nk=3\n", u"A", u"k", u"3"},
        ReadCase{"CrCrIsTwoLines", u"[A]\r\rk=4", u"A", u"k", u"4"},
        ReadCase{"NulEndsTheText", u"[A]\r\nj=1\0\r\nk=5"s, u"A", u"k", std::nullopt},
        ReadCase{"BlanksAndControlsTrimmed", u" \t[ A ]\x01\r\n  k \t=  v  w \x1F\r\n", u"A", u"k",
                 u"v  w"},
        ReadCase{"ValueKeepsLaterEquals", u"[A]\r\nk = a=b\r\n", u"A", u"k", u"a=b"},
        ReadCase{"EmptyValue", u"[A]\r\nk=\r\n", u"A", u"k", u""},
        ReadCase{"CommentIsNoKey", u"[A]\r\n;k=1\r\n", u"A", u";k", std::nullopt},
        ReadCase{"BeforeFirstSectionIgnored", u"k=1\r\n[A]\r\n", u"A", u"k", std::nullopt},
        ReadCase{"SectionCaseIgnored", u"[display]\r\nyyyy=1\r\n", u"Display", u"YYYY", u"1"},
        ReadCase{"FullWidthCaseIgnored", u"[ｄｉｓｐ]\r\nk=1\r\n", u"ＤＩＳＰ", u"k", u"1"},
        ReadCase{"LastKeyWins", u"[A]\r\nSec=0\r\nSec=1\r\n", u"A", u"Sec", u"1"},
        ReadCase{"LastSectionWins", u"[A]\r\nk=1\r\n[B]\r\n[a]\r\nj=2\r\n", u"A", u"k",
                 std::nullopt},
        ReadCase{"MissingSection", u"[A]\r\nk=1\r\n", u"B", u"k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoolCase {
    const char* value;
    bool fallback;
    bool expected;
};

// Text that reads as an integer gives true unless it is 0; other text gives the fallback. Rows
// with a readable number use the opposite of the expected result as fallback, so falling back by
// mistake would show. 4294967296 does not fit 32 bits and falls back, while $FFFFFFFF does fit and
// is not 0.
TEST(IniDocument, ReadsBooleansAsIntegers) {
    const BoolCase cases[] = {
        {"1", false, true},         {"0", true, false},         {"2", false, true},
        {"-1", false, true},        {"abc", true, true},        {"abc", false, false},
        {"0x1", false, true},       {"0X0", true, false},       {"$1F", false, true},
        {"$0", true, false},        {"0x", true, true},         {"$", false, false},
        {"", true, true},           {"1.0", false, false},      {"1 2", false, false},
        {"4294967296", true, true}, {"$FFFFFFFF", false, true}, {"$100000000", true, true},
    };
    for (const BoolCase& c : cases) {
        // Widens the ASCII text one character at a time.
        const std::u16string value(c.value, c.value + std::char_traits<char>::length(c.value));
        const IniDocument ini = IniDocument::parse(u"[S]\r\nk=" + value + u"\r\n");
        EXPECT_EQ(ini.readBool(u"S", u"k", c.fallback), c.expected)
            << c.value << " with fallback " << c.fallback;
    }
    // A key that is absent gives the fallback as well.
    EXPECT_TRUE(IniDocument::parse(u"[S]").readBool(u"S", u"k", true));
}

TEST(IniDocument, ListsKeysInFileOrderWithLinesWithoutEquals) {
    const IniDocument ini = IniDocument::parse(u"[L]\r\nRMV0003=c\r\nno equals\r\nRMV0001=a\r\n");
    // A line without an equals sign is listed as an empty key to keep its place in the order, yet
    // reading the empty key finds nothing.
    EXPECT_EQ(ini.readSection(u"l"), (std::vector<std::u16string>{u"RMV0003", u"", u"RMV0001"}));
    EXPECT_EQ(ini.readString(u"L", u"", u"none"), u"none");
    EXPECT_TRUE(ini.readSection(u"Missing").empty());
}

TEST(IniDocument, WritesInPlaceOrAtTheEnd) {
    IniDocument ini = IniDocument::parse(u"; note\r\n"
                                         u"top=1\r\n"
                                         u"[display]\r\n"
                                         u" yyyy = 1 \r\n"
                                         u"\r\n"
                                         u"bare line\r\n"
                                         u"Zure=3\r\n"
                                         u"[Other]\r\n"
                                         u"x=y\r\n");
    ini.writeBool(u"Display", u"YYYY", false);
    ini.writeString(u"Display", u"DigitalFile", u"a.bmp");
    ini.writeString(u"New", u"k", u"v");
    // The comment, the key before the first section and the blank line are gone. YYYY replaces its
    // old line in place and takes the spelling of the call, while the header keeps [display]. The
    // new key goes to the end of its section and the new section to the end of the text. Each
    // section is followed by one blank line.
    EXPECT_EQ(ini.serialize(), u"[display]\r\n"
                               u"YYYY=0\r\n"
                               u"bare line\r\n"
                               u"Zure=3\r\n"
                               u"DigitalFile=a.bmp\r\n"
                               u"\r\n"
                               u"[Other]\r\n"
                               u"x=y\r\n"
                               u"\r\n"
                               u"[New]\r\n"
                               u"k=v\r\n"
                               u"\r\n");
}

TEST(IniDocument, WritesToTheLastOccurrence) {
    IniDocument ini = IniDocument::parse(u"[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\nk=4\r\n");
    // Of the four k lines, only the last one in the last [A] changes; the earlier ones are kept as
    // they were.
    ini.writeString(u"a", u"K", u"9");
    EXPECT_EQ(ini.serialize(), u"[A]\r\nk=1\r\nk=2\r\n\r\n[A]\r\nk=3\r\nK=9\r\n\r\n");
}

TEST(IniDocument, WrittenValuesStayOnTheirLine) {
    IniDocument ini;
    // CR, LF and NUL each become a blank, so CR LF leaves two. Otherwise [B] would start a section
    // of its own when the text is read again.
    ini.writeString(u"A", u"k", u"a\r\n[B]\nc\0d"s);
    EXPECT_EQ(ini.serialize(), u"[A]\r\nk=a  [B] c d\r\n\r\n");
    EXPECT_EQ(IniDocument::parse(ini.serialize()).readSection(u"A"),
              std::vector<std::u16string>{u"k"});
}

TEST(IniDocument, ErasesEverySectionOfTheName) {
    IniDocument ini = IniDocument::parse(u"[R]\r\na=1\r\n[B]\r\n[r]\r\nb=2\r\n");
    // Both [R] and [r] go, with their keys.
    ini.eraseSection(u"R");
    EXPECT_FALSE(ini.hasSection(u"R"));
    EXPECT_EQ(ini.serialize(), u"[B]\r\n\r\n");
}

TEST(IniDocument, EmptyDocumentSerializesToNothing) {
    EXPECT_EQ(IniDocument::parse(u"; only a comment\r\n").serialize(), u"");
}

} // namespace
