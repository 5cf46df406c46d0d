/*
 * Checks whether the clock waits or ends once its compositor side has gone away. printedStringList
 * turns the text gsettings prints into a list, and decideAfterSideLeft weighs such text with the
 * shell version and the on/off settings. A side that is still switched on may come back after a
 * lock or reload, so the clock waits; one the user turned off ends it.
 */
#include "core/app/SideSwitch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(SideSwitch, GsettingsPrintedListsAreRead) {
    // An empty list and an unreadable one must stay apart. "@as []" is a real list without entries
    // and leads to End below, while "No such schema" gives nullopt and leads to Wait.
    EXPECT_EQ(printedStringList("['a@b', 'c@d']\n"), (Strings{"a@b", "c@d"}));
    EXPECT_EQ(printedStringList("@as []"), Strings{});
    EXPECT_EQ(printedStringList("[]"), Strings{});
    EXPECT_EQ(printedStringList("[\"it's\", 'x\\'y']"), (Strings{"it's", "x'y"}));
    EXPECT_EQ(printedStringList(""), std::nullopt);
    EXPECT_EQ(printedStringList("'a'"), std::nullopt);
    EXPECT_EQ(printedStringList("['a' 'b']"), std::nullopt);
    EXPECT_EQ(printedStringList("['a', 'b"), std::nullopt);
    EXPECT_EQ(printedStringList("No such schema \"org.gnome.shell\""), std::nullopt);
}

struct SwitchCase {
    const char* what;
    SideSwitch settings;
    AfterSideLeft expected;
};

constexpr auto Wait = AfterSideLeft::WaitForAttach;
constexpr auto End = AfterSideLeft::End;
constexpr auto Gnome = CompositorSide::GnomeShell;
constexpr auto KWin = CompositorSide::KWin;

TEST(SideSwitch, OnlyTheUsersOwnSwitchEndsTheClock) {
    // Both forms are listed so that a row using this text can end only for another reason: the
    // disable switch on GNOME, or KWin not looking at the list.
    const std::string both = "['hovra-clock@hovra.org', 'hovra-clock-45@hovra.org']";
    // Settings are positional: side, shell version, enabled list, the switch that disables user
    // extensions, KWin's own entry. A missing value means different things by side: GNOME's
    // unreadable settings prove nothing and wait, while KWin's missing entry means off and ends.
    const SwitchCase cases[] = {
        {"a lock or reload on 48: still listed",
         {Gnome, "48.7", "['other@x', 'hovra-clock-45@hovra.org']", "false", {}},
         Wait},
        {"turned off on 48", {Gnome, "48.7", "['other@x']", "false", {}}, End},
        {"on 48 only the old form listed",
         {Gnome, "48.7", "['hovra-clock@hovra.org']", "false", {}},
         End},
        {"on 43 the old form listed",
         {Gnome, "43.9", "['hovra-clock@hovra.org']", "false", {}},
         Wait},
        {"on 43 only the new form listed",
         {Gnome, "43.9", "['hovra-clock-45@hovra.org']", "false", {}},
         End},
        {"version unknown: either form", {Gnome, "", "['hovra-clock@hovra.org']", {}, {}}, Wait},
        {"version unknown, neither form", {Gnome, "", "@as []", {}, {}}, End},
        {"user extensions disabled", {Gnome, "51.0", both, "true", {}}, End},
        {"settings unreadable", {Gnome, "51.0", {}, {}, {}}, Wait},
        {"list unreadable", {Gnome, "51.0", "No such schema", "false", {}}, Wait},
        {"KWin: still enabled", {KWin, "", {}, {}, "true"}, Wait},
        {"KWin: KConfig's other true", {KWin, "", {}, {}, " Yes"}, Wait},
        {"KWin: turned off", {KWin, "", {}, {}, "false"}, End},
        {"KWin: entry gone (off by default)", {KWin, "", {}, {}, {}}, End},
        {"KWin: GNOME's list does not count", {KWin, "", both, "false", {}}, End},
        {"no side", {CompositorSide::None, "", both, "false", "true"}, End},
    };
    for (const SwitchCase& c : cases) {
        EXPECT_EQ(decideAfterSideLeft(c.settings), c.expected) << c.what;
    }
}

} // namespace
