#include "core/settings/SettingsFile.h"

#include "core/settings/TextCodec.h"

#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

const std::string ExampleFile = "[Display]\r\n"
                                "YYYY=0\r\n"
                                "MMDD=1\r\n"
                                "Week=1\r\n"
                                "Sec=1\r\n"
                                "Zure=0\r\n"
                                "DigitalFile=\r\n"
                                "\r\n"
                                "[RmvList]\r\n"
                                "RMV0001=first excluded title\r\n"
                                "RMV0002=second excluded title\r\n"
                                "\r\n";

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
const std::string JapaneseShiftJis =
    "[Display]\r\nYYYY=1\r\nMMDD=1\r\nWeek=0\r\nSec=1\r\n"
    "Zure=12\r\nDigitalFile=C:\\\x95\\\x8E\xA6\\\x8E\x9E\x8Cv.bmp\r\n\r\n"
    "[RmvList]\r\nRMV0001=\x83\x81\x83\x82\x92\xA0\r\n"
    "RMV0002=\xB6\xC0\xB6\xC5 title\r\n\r\n";

ClockSettings japaneseSettings() {
    ClockSettings settings;
    settings.YYYYDisp = true;
    settings.WeekDisp = false;
    settings.ZureText = u"12";
    settings.RmvList = {u"メモ帳", u"ｶﾀｶﾅ title"};
    return settings;
}

std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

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
            bytes +=
                {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    return bytes;
}

std::string u8(std::u16string_view text) {
    return TextCodec::toUtf8(text);
}

ClockSettings withList(std::vector<std::u16string> list) {
    ClockSettings settings;
    settings.RmvList = std::move(list);
    return settings;
}

// --- reading and writing in each encoding -----------------------------------------------------

struct EncodedFile {
    const char* name;
    std::string bytes;
};

class SettingsInEncoding : public testing::TestWithParam<EncodedFile> {};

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

INSTANTIATE_TEST_SUITE_P(Files, SettingsInEncoding,
                         testing::Values(EncodedFile{"ShiftJis", JapaneseShiftJis},
                                         EncodedFile{"Utf16Be", utf16Bytes(JapaneseText, true)},
                                         EncodedFile{"Utf16Le", utf16Bytes(JapaneseText, false)},
                                         EncodedFile{"Utf8", utf8Bytes(JapaneseText)},
                                         EncodedFile{"Utf8Bom",
                                                     "\xEF\xBB\xBF" + utf8Bytes(JapaneseText)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, WritesANewFileAsUtf8WithoutMark) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    EXPECT_EQ(SettingsFile::save(
                  file, withList({u"first excluded title", u"second excluded title"}), u""),
              u"");
    EXPECT_EQ(readBytes(file), ExampleFile);
}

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

ClockSettings with(void (*change)(ClockSettings&)) {
    ClockSettings settings;
    change(settings);
    return settings;
}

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
                 withList({u"a"})}),
    [](const auto& info) { return std::string(info.param.name); });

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

TEST(SettingsFile, EmptyListLeavesNoSection) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, ExampleFile);
    EXPECT_EQ(SettingsFile::save(file, ClockSettings{}, u""), u"");
    EXPECT_THAT(readBytes(file), testing::Not(HasSubstr("RmvList")));
    EXPECT_TRUE(SettingsFile::read(file).settings.RmvList.empty());
}

TEST(SettingsFile, SaveKeepsPermissions) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, ExampleFile);
    const fs::perms chosen =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(file, chosen);
    EXPECT_EQ(SettingsFile::save(file, withList({u"x"}), u""), u"");
    EXPECT_EQ(fs::status(file).permissions(), chosen);
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"Hovra.INI"});
}

TEST(SettingsFile, SaveThroughALinkReplacesItsTarget) {
    TempFolder temp;
    fs::create_directory(temp / "real");
    writeBytes(temp / "real" / "Hovra.INI", ExampleFile);
    fs::create_symlink(temp / "real" / "Hovra.INI", temp / "Hovra.INI");
    EXPECT_EQ(SettingsFile::save(temp / "Hovra.INI", withList({u"x"}), u""), u"");
    EXPECT_TRUE(fs::is_symlink(temp / "Hovra.INI"));
    EXPECT_EQ(SettingsFile::read(temp / "real" / "Hovra.INI").settings.RmvList,
              std::vector<std::u16string>{u"x"});
}

// --- loading beside the program -----------------------------------------------------------------

TEST(SettingsFile, NoFileGivesDefaultsCreatesTheFolderButNotTheFile) {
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

// Points XDG_CONFIG_HOME elsewhere for the length of a test.
class ConfigHome {
public:
    explicit ConfigHome(const fs::path& home) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            old_ = old;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    ~ConfigHome() {
        if (old_)
            setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> old_;
};

TEST(SettingsFile, FallsBackToTheUserConfigFolderWhenINICannotBeMade) {
    TempFolder temp;
    const ConfigHome home(temp / "config");
    writeBytes(temp / "program", "a file, so no folder can be made in it");
    EXPECT_EQ(SettingsFile::settingsFolder(temp / "program"), temp / "config" / "hovra" / "INI");
    EXPECT_TRUE(fs::is_directory(temp / "config" / "hovra" / "INI"));
    EXPECT_EQ(SettingsFile::load(temp / "program").error, u"");
}

TEST(SettingsFile, InstalledProgramKeepsItsSettingsInTheUserConfigFolder) {
    TempFolder temp;
    const ConfigHome home(temp / "config");
    fs::create_directories(temp / "usr" / "bin");
    EXPECT_EQ(SettingsFile::settingsFilePath(temp / "usr" / "bin"),
              temp / "config" / "hovra" / "INI" / "Hovra.INI");
    EXPECT_FALSE(fs::exists(temp / "usr" / "bin" / "INI")) << "the bin folder is writable here";
    EXPECT_TRUE(fs::is_directory(temp / "config" / "hovra" / "INI"));
}

TEST(SettingsFile, InstalledProgramStillUsesAnINIFolderPutBesideIt) {
    TempFolder temp;
    const ConfigHome home(temp / "config");
    fs::create_directories(temp / "bin" / "INI");
    EXPECT_EQ(SettingsFile::settingsFolder(temp / "bin"), temp / "bin" / "INI");
    EXPECT_FALSE(fs::exists(temp / "config" / "hovra"));
}

TEST(SettingsFile, OnlyAFolderNamedBinIsAnInstalledProgramFolder) {
    EXPECT_TRUE(SettingsFile::isInstalledProgramFolder("/usr/bin"));
    EXPECT_TRUE(SettingsFile::isInstalledProgramFolder("/usr/local/bin/"));
    EXPECT_TRUE(SettingsFile::isInstalledProgramFolder("/home/u/.local/bin"));
    EXPECT_FALSE(SettingsFile::isInstalledProgramFolder("/opt/hovra"));
    EXPECT_FALSE(SettingsFile::isInstalledProgramFolder("/home/u/src/hovra/build/debug"));
    EXPECT_FALSE(SettingsFile::isInstalledProgramFolder("/usr/binary"));
}

// The program folder's name is kept as the file system's bytes: one in Latin-1, which is no
// valid UTF-8, still holds the settings, and the fallback folder is not used.
TEST(SettingsFile, AProgramFolderNamedInAnotherEncodingKeepsItsSettingsBesideIt) {
    TempFolder temp;
    const ConfigHome home(temp / "config");
    const fs::path program = temp / fs::path(std::string("\xE9t\xE9"));
    fs::create_directory(program);
    EXPECT_EQ(SettingsFile::settingsFolder(program), program / "INI");
    EXPECT_TRUE(fs::is_directory(program / "INI"));

    ClockSettings settings = withList({u"x"});
    settings.SecDisp = false;
    EXPECT_EQ(SettingsFile::save(SettingsFile::settingsFilePath(program), settings, u"glyphs.bmp"),
              u"");
    const LoadedSettings loaded = SettingsFile::load(program);
    EXPECT_EQ(loaded.settings, settings);
    EXPECT_EQ(loaded.digitalFile, u"glyphs.bmp");
    EXPECT_EQ(loaded.error, u"");
    EXPECT_FALSE(fs::exists(temp / "config")) << "the fallback folder is not used";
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
    EXPECT_TRUE(fs::is_empty(temp / "Hovra.INI"));
}

TEST(SettingsFile, FifoAtTheFilesPathIsNotOpened) {
    TempFolder temp;
    const fs::path fifo = temp / "Hovra.INI";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const LoadedSettings loaded = SettingsFile::read(fifo);
    EXPECT_EQ(loaded.settings, ClockSettings{});
    EXPECT_THAT(u8(loaded.error), HasSubstr("not a regular file"));
    EXPECT_THAT(u8(SettingsFile::save(fifo, ClockSettings{}, u"")), HasSubstr("not a regular"));
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

TEST(SettingsFile, OversizedFileIsReadAsFarAsTheLimitWithAnError) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    std::string text = "[RmvList]\r\nRMV0001=kept\r\n";
    text.resize(SettingsFile::MaxFileBytes + 10, ' ');
    writeBytes(file, text + "\r\nRMV0002=beyond\r\n");
    const LoadedSettings loaded = SettingsFile::read(file);
    EXPECT_THAT(u8(loaded.error), HasSubstr("16 MiB"));
    EXPECT_EQ(loaded.settings.RmvList, std::vector<std::u16string>{u"kept"});
    EXPECT_THAT(u8(SettingsFile::save(file, ClockSettings{}, u"")), HasSubstr("16 MiB"));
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
    const Case cases[] = {
        {temp / "program" / "INI" / "Hovra.INI", "Not a directory"},
        {temp / "missing" / "Hovra.INI", "No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::string error = u8(SettingsFile::save(c.file, ClockSettings{}, u""));
        EXPECT_THAT(error, HasSubstr(c.file.string()));
        EXPECT_THAT(error, HasSubstr(c.reason));
    }
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"program"});
    EXPECT_EQ(readBytes(temp / "program"), "a regular file");
}

// Makes a folder refuse new entries, even to root: no write permission and, where a
// permission does not stop the caller, the immutable attribute.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const fs::path& folder) : folder_(folder) {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        if (refusesNewFiles())
            return;
        descriptor_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (descriptor_ >= 0 && ioctl(descriptor_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ioctl(descriptor_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~UnwritableFolder() {
        if (immutable_) {
            int flags = 0;
            ioctl(descriptor_, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(descriptor_, FS_IOC_SETFLAGS, &flags);
        }
        if (descriptor_ >= 0)
            close(descriptor_);
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool refusesNewFiles() const {
        const fs::path probe = folder_ / "probe";
        const int created = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (created < 0)
            return true;
        close(created);
        unlink(probe.c_str());
        return false;
    }

private:
    fs::path folder_;
    int descriptor_ = -1;
    bool immutable_ = false;
};

TEST(SettingsFile, SaveIntoAnUnwritableFolderFailsAndLeavesTheFile) {
    TempFolder temp;
    const fs::path folder = temp / "INI";
    fs::create_directory(folder);
    writeBytes(folder / "Hovra.INI", ExampleFile);
    const UnwritableFolder unwritable(folder);
    if (!unwritable.refusesNewFiles())
        GTEST_SKIP() << "this file system lets the caller write into any folder";

    const std::string error = u8(SettingsFile::save(folder / "Hovra.INI", ClockSettings{}, u""));
    EXPECT_THAT(error, HasSubstr((folder / "Hovra.INI").string()));
    EXPECT_THAT(error, testing::AnyOf(HasSubstr("Permission denied"),
                                      HasSubstr("Operation not permitted")));
    EXPECT_EQ(readBytes(folder / "Hovra.INI"), ExampleFile);
    EXPECT_EQ(entryNames(folder), std::vector<std::string>{"Hovra.INI"});
}

// Lets no file grow beyond `bytes`, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(SettingsFile, SaveThatRunsOutOfSpaceFailsAndLeavesTheFile) {
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
    writeBytes(file, ExampleFile);
    const std::vector<std::u16string> longList(2000, u"a title long enough to fill the space");
    std::string error;
    {
        const FileSizeLimit limit(4096);
        error = u8(SettingsFile::save(file, withList(longList), u""));
    }
    EXPECT_THAT(error, HasSubstr(file.string()));
    EXPECT_THAT(error, HasSubstr("File too large"));
    EXPECT_EQ(readBytes(file), ExampleFile);
    EXPECT_EQ(entryNames(temp.path()), std::vector<std::string>{"Hovra.INI"});
}

} // namespace
