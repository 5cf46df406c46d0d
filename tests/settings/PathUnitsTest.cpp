/*
 * Tests the small path helpers: joining a folder and a name, cutting a leading separator, asking
 * whether a path exists as a given kind, and reading the size and free space of a drive. The
 * existence and drive tests use real temporary folders. Expectations that depend on the platform
 * branch on WindowsPaths, so the same tests hold where names are bytes and no drive letters exist.
 */
#include "core/settings/AddPath.h"
#include "core/settings/FldTools.h"
#include "core/settings/TextCodec.h"
#include "core/settings/diskfree.h"

#include "support/FileFixture.h"

#include <gtest/gtest.h>

namespace {

struct JoinCase {
    std::u16string dir;
    std::u16string name;
    std::u16string joined;
};

// One separator is cut from the front of the name, and one is added after the folder unless it
// ends with one or is empty. So "C:\Tools\" and "\\INI" keep the second backslash of the name, and
// an empty name still leaves the folder with a backslash at its end. A slash in the folder is left
// alone.
TEST(AddPath, JoinsWithExactlyOneBackslash) {
    const JoinCase cases[] = {
        {u"C:\\Tools", u"INI", u"C:\\Tools\\INI"},
        {u"C:\\Tools", u"\\INI\\Hovra.INI", u"C:\\Tools\\INI\\Hovra.INI"},
        {u"C:\\", u"\\INI\\Hovra.INI", u"C:\\INI\\Hovra.INI"},
        {u"C:\\", u"INI", u"C:\\INI"},
        {u"C:\\Tools\\", u"INI", u"C:\\Tools\\INI"},
        {u"C:\\Tools", u"", u"C:\\Tools\\"},
        {u"", u"\\INI", u"INI"},
        {u"", u"INI", u"INI"},
        {u"", u"", u""},
        {u"C:\\Tools\\", u"\\\\INI", u"C:\\Tools\\\\INI"},
        {u"C:/Tools", u"INI", u"C:/Tools\\INI"},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(JoinPath(c.dir, c.name, u'\\'), c.joined)
            << TextCodec::toUtf8(c.dir) << " + " << TextCodec::toUtf8(c.name);
}

// Windows separates with a backslash, POSIX systems with a slash.
constexpr bool WindowsPaths = std::filesystem::path::preferred_separator == '\\';

// Only the native separator counts: the other kind inside a name is passed through as an ordinary
// character.
TEST(AddPath, JoinsWithTheNativeSeparatorByDefault) {
    if (WindowsPaths) {
        EXPECT_EQ(JoinPath(u"C:\\Tools", u"INI"), u"C:\\Tools\\INI");
        EXPECT_EQ(JoinPath(u"C:\\", u"\\INI\\Hovra.INI"), u"C:\\INI\\Hovra.INI");
        EXPECT_EQ(JoinPath(u"C:\\Tools", u"a/b"), u"C:\\Tools\\a/b");
    } else {
        EXPECT_EQ(JoinPath(u"/opt/hovra", u"INI"), u"/opt/hovra/INI");
        EXPECT_EQ(JoinPath(u"/", u"/INI/Hovra.INI"), u"/INI/Hovra.INI");
        EXPECT_EQ(JoinPath(u"/opt/hovra/", u"/INI"), u"/opt/hovra/INI");
        EXPECT_EQ(JoinPath(u"/opt", u"a\\b"), u"/opt/a\\b");
    }
}

TEST(AddPath, CutsOneLeadingBackslash) {
    EXPECT_EQ(CutLeadingBackslash(u"\\", u'\\'), u"");
    // Just the first is cut, however many there are.
    EXPECT_EQ(CutLeadingBackslash(u"\\\\INI", u'\\'), u"\\INI");
    EXPECT_EQ(CutLeadingBackslash(u"INI\\", u'\\'), u"INI\\");
    EXPECT_EQ(CutLeadingBackslash(u"", u'\\'), u"");
    // By default the native separator: a backslash on Windows, a slash elsewhere.
    EXPECT_EQ(CutLeadingBackslash(u"/INI"), WindowsPaths ? u"/INI" : u"INI");
    EXPECT_EQ(CutLeadingBackslash(u"\\INI"), WindowsPaths ? u"INI" : u"\\INI");
}

TEST(FldTools, TellsFoldersFromFilesAndSkipsHiddenFolders) {
    TempFolder temp;
    std::filesystem::create_directory(temp / "INI");
    std::filesystem::create_directory(temp / ".hidden");
    writeBytes(temp / "Hovra.INI", "x");
    writeBytes(temp / ".hiddenfile", "x");
    struct Case {
        const char* name;
        int kind;
        bool exists;
    };
    // Kind 0 finds folders that are not hidden and kind 1 finds files, hidden or not; kind 2 finds
    // hidden folders too. Wildcards are not expanded: "IN?" is not found although INI is there.
    const Case cases[] = {
        {"INI", 0, true},         {"INI", 1, false},       {"INI", 2, true},
        {"INI/", 0, true},        {"Hovra.INI", 0, false}, {"Hovra.INI", 1, true},
        {"Hovra.INI", 7, true},   {".hidden", 0, false},   {".hidden", 2, true},
        {".hiddenfile", 1, true}, {"missing", 0, false},   {"missing", 1, false},
        {"missing", -1, false},   {"IN?", 0, false},       {"*", 2, false},
    };
    for (const Case& c : cases) {
        const std::u16string path = TextCodec::fromPath(temp / c.name);
        EXPECT_EQ(PathExists(path, c.kind), c.exists) << c.name << " kind " << c.kind;
    }
}

TEST(FldTools, APathKeepsTheBytesOfItsNames) {
    TempFolder temp;
    // The byte E9 followed by t is not valid UTF-8, so on POSIX this name exists only as bytes and
    // cannot pass through text unchanged.
    const std::filesystem::path latin1 = temp / std::filesystem::path(std::string("\xE9t\xE9"));
    const std::filesystem::path hidden = temp / std::filesystem::path(std::string(".\xE9"));
    std::filesystem::create_directory(latin1);
    std::filesystem::create_directory(hidden);
    writeBytes(latin1 / "Hovra.INI", "x");
    EXPECT_TRUE(PathExists(latin1, 0));
    EXPECT_FALSE(PathExists(latin1, 1));
    EXPECT_TRUE(PathExists(latin1 / "Hovra.INI", 1));
    EXPECT_FALSE(PathExists(latin1 / "Hovra.INI", 0));
    EXPECT_FALSE(PathExists(hidden, 0)) << "hidden folders count as missing";
    EXPECT_TRUE(PathExists(hidden, 2));
    // Through UTF-16 text the name is lost where names are bytes: that is why paths are kept
    // as paths. Windows names are UTF-16 themselves.
    EXPECT_EQ(PathExists(TextCodec::fromPath(latin1), 0), WindowsPaths);
}

// The first drive letter from `from` that names no drive here.
char16_t missingDrive(char16_t from) {
    // Gives 0 when each letter up to Z names a drive, so callers must check for it before they
    // build a path.
    for (char16_t letter = from; letter <= u'Z'; ++letter) {
        if (!std::filesystem::exists(std::u16string{letter, u':', u'\\'})) {
            return letter;
        }
    }
    return 0;
}

// The root and the dot folders must not fall under the rule for hidden folders, although "." and
// ".." begin with a dot.
TEST(FldTools, RootAndDotFoldersExistAndDriveLettersWhereDrivesAre) {
    EXPECT_TRUE(PathExists(u"/", 0));
    EXPECT_TRUE(PathExists(u".", 0));
    EXPECT_TRUE(PathExists(u"..", 0));
    // An empty path names nothing, even for the kind that accepts hidden folders.
    EXPECT_FALSE(PathExists(u"", 2));
    // C: is the system drive on Windows; elsewhere drive letters name nothing.
    EXPECT_EQ(PathExists(u"C:\\", 0), WindowsPaths);
    EXPECT_EQ(PathExists(u"C:", 0), WindowsPaths);
    const char16_t missing = missingDrive(u'D');
    ASSERT_NE(missing, 0);
    EXPECT_FALSE(PathExists(std::u16string{missing, u':', u'\\'}, 0));
    EXPECT_FALSE(PathExists(std::u16string{missing, u':'}, 0));
}

// Failure is reported as -1, so the lower bounds also prove that both calls succeeded. A path that
// does not exist is a failure; its parent folder is not asked instead.
TEST(diskfree, AnswersForTheFileSystemHoldingAPath) {
    TempFolder temp;
    const double total = DriveBytes(temp.path(), true);
    const double free = DriveBytes(temp.path(), false);
    EXPECT_GT(total, 0);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);
    EXPECT_EQ(DriveBytes(temp / "missing", true), -1);
}

TEST(diskfree, DriveZeroIsTheCurrentFolderAndLettersAreDrivesWhereDrivesAre) {
    // The uint8_t cast selects the overload that takes a drive number. Totals are compared because
    // free space can change between the two calls.
    EXPECT_EQ(DriveBytes(std::uint8_t{0}, true), DriveBytes(std::filesystem::current_path(), true));
    if (WindowsPaths) {
        // Drives count from 1 for A, so 3 is C.
        EXPECT_GT(DriveBytes(std::uint8_t{3}, true), 0);
        EXPECT_EQ(DriveBytes(std::uint8_t{3}, true),
                  DriveBytes(std::filesystem::path("C:\\"), true));
        const char16_t missing = missingDrive(u'D');
        ASSERT_NE(missing, 0);
        // Turns a letter into its number: D gives 68 - 65 + 1 = 4.
        EXPECT_EQ(DriveBytes(static_cast<std::uint8_t>(missing - u'A' + 1), true), -1);
    } else {
        // Without drive letters, numbers above 0 name no drive, whichever size is asked for.
        EXPECT_EQ(DriveBytes(std::uint8_t{3}, true), -1);
        EXPECT_EQ(DriveBytes(std::uint8_t{3}, false), -1);
    }
}

} // namespace
