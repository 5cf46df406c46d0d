/*
 * Checks the parsers that pick single settings out of window manager configuration: key and value
 * lines, INI sections, XML elements, xfconf properties, whole numbers and the width of button
 * pictures. They work on text already in memory and answer with an optional, so a setting that is
 * absent or malformed is nullopt and not an empty string or zero. Only the last test reads from
 * disk, to hold which kinds of file readFile accepts.
 */
#include "platform/linux/ConfigText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Text = std::optional<std::string>;

// One lookup: the file's text, the key, the character between key and value, and the expected
// result, where nullopt means that no line sets the key.
struct ValueCase {
    const char* text;
    const char* key;
    char separator;
    Text value;
};

class ConfigValue : public testing::TestWithParam<ValueCase> {};

TEST_P(ConfigValue, LastLineOfTheKeyWinsCommentsAndQuotesDropped) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(ConfigText::value(c.text, c.key, c.separator), c.value) << c.text;
}

// A # starts a comment only after a blank and outside quotes: "win95 # old" gives "win95", while
// "flat#notacomment" and the quoted "a#b/default.theme" stay whole. Blanks inside a value are
// kept, those around it and a trailing carriage return are dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigValue,
    testing::Values(
        // openbox themerc
        ValueCase{"padding.width: 3\npadding.height: 2\n", "padding.height", ':', "2"},
        ValueCase{"! padding.width: 9\n  padding.width:\t4 \r\n", "padding.width", ':', "4"},
        ValueCase{"padding.widthx: 4\n", "padding.width", ':', std::nullopt},
        // fluxbox init, a value with blanks
        ValueCase{"session.screen0.titlebar.right:\tShade  Close\n",
                  "session.screen0.titlebar.right", ':', "Shade  Close"},
        // icewm preferences: quotes, commented lines, a later line wins, trailing comments
        ValueCase{"# TitleButtonsRight=\"xmir\"\nTitleButtonsRight=\"x m\" # mine\n",
                  "TitleButtonsRight", '=', "x m"},
        ValueCase{"Look=pixmap\nLook=win95 # old\n", "Look", '=', "win95"},
        ValueCase{"Theme=\"a#b/default.theme\"\n", "Theme", '=', "a#b/default.theme"},
        ValueCase{"Look=flat#notacomment\n", "Look", '=', "flat#notacomment"},
        ValueCase{"", "Look", '=', std::nullopt}, ValueCase{"Look\n", "Look", '=', std::nullopt}));

TEST(ConfigText, IniValueOnlyInItsSection) {
    // The same key also stands in an earlier section and in a later one whose name merely begins
    // with the wanted name, so a loose match on the section would give WRONG or X.
    const std::string kwinrc = "[Windows]\nButtonsOnRight=WRONG\n\n[org.kde.kdecoration2]\n"
                               "library=org.kde.breeze\nButtonsOnRight[$e]= LIAX \n"
                               "[org.kde.kdecoration2.x]\nButtonsOnRight=X\n";
    // The [$e] after the key is not part of its name, and the blanks around LIAX are trimmed.
    EXPECT_EQ(ConfigText::iniValue(kwinrc, "org.kde.kdecoration2", "ButtonsOnRight"), "LIAX");
    EXPECT_EQ(ConfigText::iniValue(kwinrc, "org.kde.kdecoration2", "library"), "org.kde.breeze");
    EXPECT_EQ(ConfigText::iniValue(kwinrc, "org.kde.kdecoration2", "ButtonsOnLeft"), std::nullopt);
    // A key above the first section header belongs to no named section.
    EXPECT_EQ(
        ConfigText::iniValue("ButtonsOnRight=IAX\n", "org.kde.kdecoration2", "ButtonsOnRight"),
        std::nullopt);
}

TEST(ConfigText, XmlTextOfAnElementInsideItsParent) {
    // Three traps surround the wanted name: one inside a comment, one under another parent, and an
    // element whose tag only begins with "theme".
    const std::string rc = R"(<?xml version="1.0"?>
<openbox_config>
  <!-- <theme><name>Commented</name></theme> -->
  <desktops><names><name>one</name></names></desktops>
  <theme>
    <name> Nightmare &amp; Co </name>
    <titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>Sans</name></font>
  </theme>
  <themes/>
</openbox_config>)";
    EXPECT_EQ(ConfigText::xmlText(rc, "theme", "name"), "Nightmare & Co");
    EXPECT_EQ(ConfigText::xmlText(rc, "theme", "titleLayout"), "NLIMC");
    EXPECT_EQ(ConfigText::xmlText(rc, "theme", "keepBorder"), std::nullopt);
    EXPECT_EQ(ConfigText::xmlText(rc, "mouse", "name"), std::nullopt);
    // An element that is never closed gives nothing, not the part read so far.
    EXPECT_EQ(ConfigText::xmlText("<theme><name>cut", "theme", "name"), std::nullopt);
    // A self-closing parent has no content, so the name that follows it is not inside it.
    EXPECT_EQ(ConfigText::xmlText("<theme/><name>x</name>", "theme", "name"), std::nullopt);
}

TEST(ConfigText, XfconfValueByPropertyName) {
    // The commented-out theme comes before the real one, so comments have to be skipped for
    // "Daloa" to be found.
    const std::string channel = R"(<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <!-- <property name="theme" type="string" value="Commented"/> -->
    <property name="button_layout" type="string" value="O|HM&amp;C"/>
    <property name="button_spacing" type="int" value='3'/>
    <property name="theme" type="string" value="Daloa"/>
  </property>
</channel>)";
    EXPECT_EQ(ConfigText::xfconfValue(channel, "button_layout"), "O|HM&C");
    EXPECT_EQ(ConfigText::xfconfValue(channel, "button_spacing"), "3");
    EXPECT_EQ(ConfigText::xfconfValue(channel, "theme"), "Daloa");
    // This property exists but has no value attribute, which counts the same as a missing
    // property.
    EXPECT_EQ(ConfigText::xfconfValue(channel, "general"), std::nullopt);
    EXPECT_EQ(ConfigText::xfconfValue(channel, "button_offset"), std::nullopt);
}

TEST(ConfigText, WholeNumbersOnly) {
    EXPECT_EQ(ConfigText::toInt(" 12 "), 12);
    EXPECT_EQ(ConfigText::toInt("-3"), -3);
    EXPECT_EQ(ConfigText::toInt("+4"), 4);
    // The whole text has to be a number; the leading 4 is not accepted by itself.
    EXPECT_EQ(ConfigText::toInt("4px"), std::nullopt);
    EXPECT_EQ(ConfigText::toInt(""), std::nullopt);
    // Too large for a 32-bit int, so it is refused and not wrapped or clamped.
    EXPECT_EQ(ConfigText::toInt("99999999999"), std::nullopt);
}

// Builds the start of a PNG file up to the end of the IHDR fields, 29 bytes without the checksum,
// so pictureWidth has to manage without one.
std::string pngHeader(std::uint32_t width) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is given because the literal contains NUL bytes, at which a plain conversion
    // would stop.
    png += std::string("\0\0\0\x0dIHDR", 8);
    for (int shift = 24; shift >= 0; shift -= 8) {
        // PNG stores numbers with the high byte first: 20 becomes 00 00 00 14, at offsets 16 to
        // 19.
        png.push_back(static_cast<char>((width >> shift) & 0xFF));
    }
    png += std::string("\0\0\0\x1d\x08\x06\0\0\0", 9);
    return png;
}

TEST(ConfigText, PictureWidthOfXpmAndPng) {
    // The width is the first number of the first quoted string. The array is cut off after one
    // colour, so the picture need not be complete.
    EXPECT_EQ(ConfigText::pictureWidth("/* XPM */\nstatic char * close_xpm[] = {\n"
                                       "\"    28    42        5            1\",\n\"a c #000\""),
              28);
    EXPECT_EQ(ConfigText::pictureWidth("/* XPM */ static char *x[]={\"21 29 5 1\",};"), 21);
    EXPECT_EQ(ConfigText::pictureWidth(pngHeader(20)), 20);
    // One more than the largest 32-bit int; it must not come back as a negative width.
    EXPECT_EQ(ConfigText::pictureWidth(pngHeader(0x80000000)), std::nullopt);
    // Twenty bytes end exactly after the width, yet a header cut there is refused.
    EXPECT_EQ(ConfigText::pictureWidth(pngHeader(20).substr(0, 20)), std::nullopt);
    EXPECT_EQ(ConfigText::pictureWidth("/* XPM */ broken"), std::nullopt);
    EXPECT_EQ(ConfigText::pictureWidth("GIF89a"), std::nullopt);
}

// Makes a folder of its own for a test and removes it with all its contents at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "hovra-config-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(ConfigText, ReadsOnlySmallRegularFiles) {
    TempFolder folder;
    const fs::path file = folder.path() / "rc";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(file) << "Look=flat\n";
    EXPECT_EQ(ConfigText::readFile(file), "Look=flat\n");
    EXPECT_EQ(ConfigText::readFile(folder.path()), std::nullopt);
    EXPECT_EQ(ConfigText::readFile(folder.path() / "missing"), std::nullopt);
    // A plain blocking open of a FIFO waits for a writer, so a mistake here would hang the test
    // and not just fail it.
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ConfigText::readFile(fifo), std::nullopt) << "never waits for a writer";
    const fs::path big = folder.path() / "big";
    // One byte more than 1 MiB, 1048577 bytes, is too much.
    std::ofstream(big) << std::string((1 << 20) + 1, 'x');
    EXPECT_EQ(ConfigText::readFile(big), std::nullopt);
    // A link is followed and judged by the file it leads to.
    fs::create_symlink(file, folder.path() / "link");
    EXPECT_EQ(ConfigText::readFile(folder.path() / "link"), "Look=flat\n");
}

} // namespace
