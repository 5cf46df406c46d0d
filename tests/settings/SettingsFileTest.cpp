/*
 * Checks how a settings file turns into ClockSettings and back, down to the exact bytes, and what
 * happens when it cannot be read or written. A typical test puts bytes into a temporary folder of
 * its own, calls read or load, and compares the settings, the digital file text and the error;
 * others save and then compare the file's bytes. An empty error text means success, both in the
 * loaded result and in what save returns. Two parameterised suites carry the bulk: one sends the
 * same content through five encodings, the other pairs short texts with the settings they must
 * give.
 */
#include "core/settings/SettingsFile.h"

#include "core/settings/TextCodec.h"

#include "SettingsSamples.h"
#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// The settings and the text of a file written from them, with Japanese texts.
const std::u16string JapaneseText = u"[Display]\r\n"
                                    u"YYYY=1\r\n"
                                    u"MMDD=1\r\n"
                                    u"Week=0\r\n"
                                    u"Sec=1\r\n"
                                    u"Zure=12\r\n"
                                    u"DigitalFile=C:\\表示\\時計.bmp\r\n"
                                    u"\r\n"
                                    u"[RmvList]\r\n"
                                    u"RMV0001=メモ帳\r\n"
                                    u"RMV0002=ｶﾀｶﾅ title\r\n"
                                    u"\r\n";
// The same content as JapaneseText, so a change to one needs the same change here. The first
// character after `C:\` ends in byte 0x5C, which is also the backslash: code that looked for
// backslashes byte by byte would see one too many. The half-width katakana take one byte each.
const std::string JapaneseShiftJis =
    "[Display]\r\nYYYY=1\r\nMMDD=1\r\nWeek=0\r\nSec=1\r\n"
    "Zure=12\r\nDigitalFile=C:\\\x95\\\x8E\xA6\\\x8E\x9E\x8Cv.bmp\r\n\r\n"
    "[RmvList]\r\nRMV0001=\x83\x81\x83\x82\x92\xA0\r\n"
    "RMV0002=\xB6\xC0\xB6\xC5 title\r\n\r\n";

// Sets only what differs from the defaults; `MMDD=1` and `Sec=1` in the text are defaults already.
// The DigitalFile text is no part of ClockSettings and is checked separately.
ClockSettings japaneseSettings() {
    ClockSettings settings;
    settings.YYYYDisp = true;
    settings.WeekDisp = false;
    settings.ZureText = u"12";
    settings.RmvList = {u"メモ帳", u"ｶﾀｶﾅ title"};
    return settings;
}

// The byte order mark comes first, then each 16-bit unit in the chosen order: U+30E1 becomes 30 E1
// in big-endian and E1 30 in little-endian.
std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Encodes by hand and not through TextCodec, so the expected bytes do not rest on code that the
// tests exercise.
std::string utf8Bytes(std::u16string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            // For example U+30E1: the top four bits give E3, the middle six 83 and the low six A1.
            bytes +=
                {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    return bytes;
}

// --- reading and writing in each encoding -----------------------------------------------------

struct EncodedFile {
    // Becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
};

class SettingsInEncoding : public testing::TestWithParam<EncodedFile> {};

// An unchanged save must give back identical bytes, so the encoding and any mark are kept. This
// works only because the samples are already in the form save writes: `key=value` without blanks,
// CRLF, and an empty line after each section.
TEST_P(SettingsInEncoding, ReadsAndWritesBackByteForByte) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, GetParam().bytes);

    const LoadedSettings loaded = SettingsFile::read(file);
    EXPECT_EQ(loaded.error, u"");
    EXPECT_EQ(loaded.settings, japaneseSettings());
    EXPECT_EQ(loaded.digitalFile, u"C:\\表示\\時計.bmp");

    EXPECT_EQ(SettingsFile::save(file, loaded.settings, loaded.digitalFile), u"");
    EXPECT_EQ(readBytes(file), GetParam().bytes);
}

// The two UTF-8 entries differ only in the three-byte mark, so a save that always added or always
// dropped it would fail one of them.
INSTANTIATE_TEST_SUITE_P(Files, SettingsInEncoding,
                         testing::Values(EncodedFile{"ShiftJis", JapaneseShiftJis},
                                         EncodedFile{"Utf16Be", utf16Bytes(JapaneseText, true)},
                                         EncodedFile{"Utf16Le", utf16Bytes(JapaneseText, false)},
                                         EncodedFile{"Utf8", utf8Bytes(JapaneseText)},
                                         EncodedFile{"Utf8Bom",
                                                     "\xEF\xBB\xBF" + utf8Bytes(JapaneseText)}),
                         [](const auto& info) { return std::string(info.param.name); });

// There is no old file whose encoding could be kept, so this fixes the default. It also ties
// ExampleFile to the writer's exact output for default settings with these two titles.
TEST(SettingsFile, WritesANewFileAsUtf8WithoutMark) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    EXPECT_EQ(SettingsFile::save(
                  file, withList({u"first excluded title", u"second excluded title"}), u""),
              u"");
    EXPECT_EQ(readBytes(file), ExampleFile);
}

// Shift_JIS has neither the accented letter nor the emoji. The whole file must change its encoding
// so that no entry is lost, and the mark must stand directly before the first section. The emoji
// is a surrogate pair in UTF-16, so reading back also covers characters beyond U+FFFF.
TEST(SettingsFile, ShiftJisFileThatCannotHoldAnEntryBecomesUtf8WithMark) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, JapaneseShiftJis);
    ClockSettings settings = japaneseSettings();
    settings.RmvList.push_back(u"Café 😀");
    EXPECT_EQ(SettingsFile::save(file, settings, u"時計.bmp"), u"");
    EXPECT_TRUE(readBytes(file).starts_with("\xEF\xBB\xBF[Display]"));
    EXPECT_EQ(SettingsFile::read(file).settings, settings);
}

// --- the reading rules as the clock sees them ----------------------------------------------------

struct ReadCase {
    const char* name;
    std::string text;
    // Compared as a whole, so a case also fails when a setting that its text does not mention
    // strays from the default.
    ClockSettings expected;
};

class SettingsRead : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, GivesTheSettings) {
    TempFolder temp;
    writeBytes(temp / "Hovra.INI", GetParam().text);
    const LoadedSettings loaded = SettingsFile::read(temp / "Hovra.INI");
    EXPECT_EQ(loaded.error, u"");
    EXPECT_EQ(loaded.settings, GetParam().expected);
}

ClockSettings withZones(std::vector<ClockZone> zones) {
    ClockSettings settings;
    settings.Zones = std::move(zones);
    return settings;
}

// Takes a plain function pointer, which a lambda without captures converts to, so a case can state
// its difference from the defaults in one expression.
ClockSettings with(void (*change)(ClockSettings&)) {
    ClockSettings settings;
    change(settings);
    return settings;
}

// Several results need a second look. `Sec=0` then `Sec=1` gives the defaults because seconds are
// on by default. With two [Display] sections the later one counts, and in it the last `Sec`, 0. In
// [RmvList] each line yields an entry holding its key's last value, case ignored: X=1, Y=2, x=3
// gives 3, 2, 3, whereas a repeated zone label yields one zone. The NUL case passes its length,
// 22, because a string built from the literal alone would end at the NUL and never hold `B=b`.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    testing::Values(
        ReadCase{"Empty", "", ClockSettings{}},
        ReadCase{"MmddTwoIsTrue", "[Display]\r\nMMDD=2\r\nWeek=0\r\n",
                 with([](ClockSettings& s) { s.WeekDisp = false; })},
        ReadCase{"MmddNotANumberIsDefault", "[Display]\r\nMMDD=abc\r\n", ClockSettings{}},
        ReadCase{"HexYear", "[Display]\r\nYYYY=0x1\r\n",
                 with([](ClockSettings& s) { s.YYYYDisp = true; })},
        ReadCase{"YearWithoutDate", "[Display]\r\nYYYY=1\r\nMMDD=0\r\n",
                 with([](ClockSettings& s) { s.YYYYDisp = true, s.MMDDDisp = false; })},
        ReadCase{"CaseIgnored", "[display]\nyyyy=1\nzure=  5 \n",
                 with([](ClockSettings& s) { s.YYYYDisp = true, s.ZureText = u"5"; })},
        ReadCase{"LaterSecCounts", "[Display]\r\nSec=0\r\nSec=1\r\n", ClockSettings{}},
        ReadCase{"LastSectionAndKeyCount",
                 "[Display]\r\nSec=1\r\n[Display]\r\nSec=1\r\nSec=0\r\n[Other]\r\nSec=1\r\n",
                 with([](ClockSettings& s) { s.SecDisp = false; })},
        ReadCase{"ZureNotANumberStaysText", "[Display]\r\nZure=abc\r\n",
                 with([](ClockSettings& s) { s.ZureText = u"abc"; })},
        ReadCase{"LineWithoutEqualsIsAnEmptyEntry", "[RmvList]\r\nRMV0001=a\r\nstray\r\n",
                 withList({u"a", u""})},
        ReadCase{"FileOrderNotKeyOrder", "[RmvList]\r\nRMV0003=three\r\nRMV0001=one\r\n",
                 withList({u"three", u"one"})},
        ReadCase{"EntryBlanksTrimmed", "[RmvList]\r\nRMV0001=  \t title with blanks  \r\n",
                 withList({u"title with blanks"})},
        ReadCase{"TwiceUsedKeyGivesItsLastValueTwice", "[RmvList]\r\nX=1\r\nY=2\r\nx=3\r\n",
                 withList({u"3", u"2", u"3"})},
        ReadCase{"CommentsAndLinesBeforeSections", "k=1\r\n[RmvList]\r\n; note\r\n\r\nA=a\r\n",
                 withList({u"a"})},
        ReadCase{"NulEndsTheText", std::string("[RmvList]\r\nA=a\r\n\0B=b\r\n", 22),
                 withList({u"a"})},
        // The extra zones: label=zone in file order; a zone name is kept as written, known or
        // not; a label written twice shows once, where it first stands, with its last zone.
        ReadCase{"ZonesInFileOrder",
                 "[Zones]\r\nニューヨーク = America/New_York\r\nBerlin=Europe/Berlin\r\n"
                 "Moon=Nowhere/Moon\r\n",
                 withZones({{u"ニューヨーク", u"America/New_York"},
                            {u"Berlin", u"Europe/Berlin"},
                            {u"Moon", u"Nowhere/Moon"}})},
        ReadCase{"ZoneLabelTwiceShowsOnceWithItsLastZone",
                 "[zones]\r\nA=Asia/Tokyo\r\nB=UTC\r\na=Europe/Paris\r\n",
                 withZones({{u"A", u"Europe/Paris"}, {u"B", u"UTC"}})},
        ReadCase{"ZoneLinesWithoutLabelAreLeftOut",
                 "[Zones]\r\nAsia/Tokyo\r\n=Europe/Paris\r\nEmpty=\r\n",
                 withZones({{u"Empty", u""}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The blanks around the value go, while the backslash stays as it is: `\f` in the file is two
// characters, not an escape.
TEST(SettingsFile, ReadsTheDigitalFileText) {
    TempFolder temp;
    writeBytes(temp / "Hovra.INI", "[Display]\r\nDigitalFile= C:\\font.bmp \r\n");
    EXPECT_EQ(SettingsFile::read(temp / "Hovra.INI").digitalFile, u"C:\\font.bmp");
}

// --- the writing rules ------------------------------------------------------------------------

TEST(SettingsFile, SaveKeepsOtherKeysAndSectionsAndDropsSkippedLines) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, "; written by hand\r\n"
                     "orphan=1\r\n"
                     "[Other]\r\n"
                     "keep = me\r\n"
                     "[display]\r\n"
                     "Sec=0\r\n"
                     "Extra=x\r\n"
                     "; comment\r\n"
                     "yyyy=1\r\n"
                     "[RmvList]\r\n"
                     "RMV0001=old\r\n"
                     "[Tail]\r\n"
                     "bare\r\n");
    // Save merges into what is there. [display] keeps its spelling and place, `Sec` is updated
    // where it stands, `yyyy=1` gives way to `YYYY=0`, and missing keys are added. The old
    // [RmvList] is dropped and a new one written at the end, after [Tail]. Comments and the line
    // before the first section vanish, but `bare`, which has no equals sign, stays in its section.
    EXPECT_EQ(SettingsFile::save(file, withList({u"new"}), u"f.bmp"), u"");
    EXPECT_EQ(readBytes(file), "[Other]\r\n"
                               "keep=me\r\n"
                               "\r\n"
                               "[display]\r\n"
                               "Sec=1\r\n"
                               "Extra=x\r\n"
                               "YYYY=0\r\n"
                               "MMDD=1\r\n"
                               "Week=1\r\n"
                               "Zure=0\r\n"
                               "DigitalFile=f.bmp\r\n"
                               "\r\n"
                               "[Tail]\r\n"
                               "bare\r\n"
                               "\r\n"
                               "[RmvList]\r\n"
                               "RMV0001=new\r\n"
                               "\r\n");
}

TEST(SettingsFile, SaveKeepsTheZonesAsWritten) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    const std::string zones = "[Zones]\r\n"
                              "ニューヨーク=America/New_York\r\n"
                              "Moon=Nowhere/Moon\r\n"
                              "東京=Asia/Tokyo\r\n"
                              "\r\n";
    writeBytes(file, "[Display]\r\nSec=0\r\n\r\n" + zones + "[RmvList]\r\nRMV0001=x\r\n");
    ClockSettings settings = SettingsFile::read(file).settings;
    // Shows that the zones were really read before they are cleared; otherwise the final count
    // would say nothing about what save kept.
    ASSERT_EQ(settings.Zones.size(), 3u);
    // What the dialog saves never holds zones of its own: the file's section stands.
    settings.Zones.clear();
    settings.RmvList = {u"y"};
    EXPECT_EQ(SettingsFile::save(file, settings, u""), u"");
    const std::string text = readBytes(file);
    // The text on both sides is part of the check: the empty line that closes [Display] comes
    // before the zones and [RmvList] follows directly, so the section is neither moved nor doubled
    // at that spot.
    EXPECT_THAT(text, HasSubstr("\r\n\r\n" + zones + "[RmvList]\r\nRMV0001=y\r\n"));
    EXPECT_EQ(SettingsFile::read(file).settings.Zones.size(), 3u);
}

// Four digits are a minimum width, not a limit: after RMV9999 comes RMV10000. Reading must go by
// file order, because sorted as text RMV10000 would land between RMV1000 and RMV1001.
TEST(SettingsFile, NumbersTenThousandEntriesUpToRmv10000) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    std::vector<std::u16string> list;
    for (int n = 1; n <= 10000; ++n)
        list.push_back(u"title " + TextCodec::fromUtf8(std::to_string(n)));
    EXPECT_EQ(SettingsFile::save(file, withList(list), u""), u"");
    const std::string text = readBytes(file);
    EXPECT_THAT(text, HasSubstr("\r\nRMV0001=title 1\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nRMV9999=title 9999\r\nRMV10000=title 10000\r\n\r\n"));
    EXPECT_EQ(SettingsFile::read(file).settings.RmvList, list);
}

// Starts from a file that has a list, so the old section must be removed with its header, not just
// emptied.
TEST(SettingsFile, EmptyListLeavesNoSection) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, ExampleFile);
    EXPECT_EQ(SettingsFile::save(file, ClockSettings{}, u""), u"");
    EXPECT_THAT(readBytes(file), testing::Not(HasSubstr("RmvList")));
    EXPECT_TRUE(SettingsFile::read(file).settings.RmvList.empty());
}

// --- loading beside the program -----------------------------------------------------------------

TEST(SettingsFile, NoFileGivesDefaultsCreatesTheFolderButNotTheFile) {
    // A missing file is a normal first start: defaults and no error. Loading may create the
    // folder, but the file appears only with a save.
    TempFolder program;
    const LoadedSettings loaded = SettingsFile::load(program.path());
    EXPECT_EQ(loaded.settings, ClockSettings{});
    EXPECT_EQ(loaded.digitalFile, u"");
    EXPECT_EQ(loaded.error, u"");
    EXPECT_TRUE(fs::is_directory(program / "INI"));
    EXPECT_FALSE(fs::exists(program / "INI" / "Hovra.INI"));
    EXPECT_EQ(SettingsFile::settingsFilePath(program.path()), program / "INI" / "Hovra.INI");
}

TEST(SettingsFile, LoadsTheFileBesideTheProgram) {
    TempFolder program;
    fs::create_directory(program / "INI");
    writeBytes(program / "INI" / "Hovra.INI", ExampleFile);
    EXPECT_EQ(SettingsFile::load(program.path()).settings,
              withList({u"first excluded title", u"second excluded title"}));
}

// --- files that cannot be read ------------------------------------------------------------------

TEST(SettingsFile, FolderAtTheFilesPathGivesDefaultsAndAnError) {
    TempFolder temp;
    fs::create_directory(temp / "Hovra.INI");
    const LoadedSettings loaded = SettingsFile::read(temp / "Hovra.INI");
    EXPECT_EQ(loaded.settings, ClockSettings{});
    EXPECT_THAT(u8(loaded.error), HasSubstr(u8(TextCodec::fromPath(temp / "Hovra.INI"))));
    EXPECT_THAT(u8(loaded.error), HasSubstr("folder"));
    EXPECT_THAT(u8(SettingsFile::save(temp / "Hovra.INI", ClockSettings{}, u"")),
                HasSubstr("folder"));
    // Still an empty folder: save neither replaced it nor left anything inside it.
    EXPECT_TRUE(fs::is_empty(temp / "Hovra.INI"));
}

TEST(SettingsFile, OversizedFileIsReadAsFarAsTheLimitWithAnError) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    std::string text = "[RmvList]\r\nRMV0001=kept\r\n";
    // Blanks fill the text to ten bytes past the limit, so the cut falls inside them and `RMV0002`
    // lies wholly beyond it. A line of blanks adds no entry, unlike other lines without an equals
    // sign, which is why the list holds `kept` alone.
    text.resize(SettingsFile::MaxFileBytes + 10, ' ');
    writeBytes(file, text + "\r\nRMV0002=beyond\r\n");
    const LoadedSettings loaded = SettingsFile::read(file);
    EXPECT_THAT(u8(loaded.error), HasSubstr("16 MiB"));
    EXPECT_EQ(loaded.settings.RmvList, std::vector<std::u16string>{u"kept"});
    // Save must refuse as well: writing back only the part that was read would lose the rest of
    // the file.
    EXPECT_THAT(u8(SettingsFile::save(file, ClockSettings{}, u"")), HasSubstr("16 MiB"));
    // 18 is the length of the added tail: two line ends of 2 bytes each, `RMV0002=` with 8 and
    // `beyond` with 6.
    EXPECT_EQ(fs::file_size(file), text.size() + 18);
}

// --- saves that fail ---------------------------------------------------------------------------

TEST(SettingsFile, SaveIntoAFolderThatCannotExistFails) {
    TempFolder temp;
    writeBytes(temp / "program", "a regular file");
    struct Case {
        fs::path file;
        const char* reason;
    };
    // Windows reports a file on the way as a missing folder.
    const bool windowsPaths = fs::path::preferred_separator == '\\';
    const Case cases[] = {
        {temp / "program" / "INI" / "Hovra.INI",
         windowsPaths ? "No such file or directory" : "Not a directory"},
        {temp / "missing" / "Hovra.INI", "No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::string error = u8(SettingsFile::save(c.file, ClockSettings{}, u""));
        EXPECT_THAT(error, HasSubstr(c.file.string()));
        EXPECT_THAT(error, HasSubstr(c.reason));
    }
    // Save does not create the missing parent itself, unlike load, which makes the INI folder; the
    // only entry is still the regular file, with its bytes unchanged.
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"program"});
    EXPECT_EQ(readBytes(temp / "program"), "a regular file");
}

} // namespace
