/*
 * Checks the texts that tell a user how to get the clock over every window. gnomeExtensionUuidFor
 * picks the extension form by shell version; xwaylandNotice and gnomeExtensionProblem are expected
 * to name that same form in their advice. Most checks look for fragments, so the wording around
 * them can change.
 */
#include "core/app/StartNotice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StartNotice, TheGnomeExtensionsFormFollowsTheShellsVersion) {
    // The major number decides, with the split between 44 and 45. "44.beta" shows that what
    // follows the dot need not be a number.
    EXPECT_EQ(gnomeExtensionUuidFor("43.9"), "hovra-clock@hovra.org");
    EXPECT_EQ(gnomeExtensionUuidFor("44.beta"), "hovra-clock@hovra.org");
    EXPECT_EQ(gnomeExtensionUuidFor("45.0"), "hovra-clock-45@hovra.org");
    EXPECT_EQ(gnomeExtensionUuidFor("50"), "hovra-clock-45@hovra.org");
    EXPECT_EQ(gnomeExtensionUuidFor(""), "");
    EXPECT_EQ(gnomeExtensionUuidFor("x.y"), "");
}

struct NoticeCase {
    const char* desktops;
    const char* shellVersion;
    const char* names;    // what the line asks the user to enable; empty: nothing
    const char* namesNot; // what it must not name
};

TEST(StartNotice, TheLineNamesWhatGivesEveryWindowOnThisDesktop) {
    const NoticeCase cases[] = {
        {"GNOME", "43.9", "(gnome-extensions enable hovra-clock@hovra.org)", "-45@"},
        {"ubuntu:GNOME", "48.2", "(gnome-extensions enable hovra-clock-45@hovra.org)",
         "enable hovra-clock@"},
        {"GNOME", "", "hovra-clock@hovra.org on GNOME 43 and 44", "KWin"},
        {"KDE", "", "KWin script (System Settings, Window Management, KWin Scripts", "gnome"},
        {"sway", "", "", "enable"},
        {"", "", "", "enable"},
    };
    for (const NoticeCase& c : cases) {
        const std::string notice = xwaylandNotice(c.desktops, c.shellVersion);
        EXPECT_NE(notice.find("through XWayland"), std::string::npos) << c.desktops;
        EXPECT_NE(notice.find(c.names), std::string::npos) << c.desktops << ": " << notice;
        EXPECT_EQ(notice.find(c.namesNot), std::string::npos) << c.desktops << ": " << notice;
        EXPECT_EQ(notice.find('\n'), std::string::npos) << "one line";
    }
    // With the version unknown the notice has to name both forms. The table row holds one fragment
    // and covers the older form, so the newer one is checked here.
    EXPECT_NE(xwaylandNotice("GNOME", "").find("hovra-clock-45@hovra.org from GNOME 45"),
              std::string::npos);
}

TEST(StartNotice, AnExtensionInstalledButNotRunningIsNamedWithItsCommand) {
    // The flags after the version say whether the extension is installed and whether it is
    // enabled.
    EXPECT_EQ(gnomeExtensionProblem("48.7", true, false),
              "GNOME Shell 48.7 has Hovra's extension hovra-clock-45@hovra.org but it is not "
              "enabled: enable it with `gnome-extensions enable hovra-clock-45@hovra.org` and "
              "start the clock again.");
    EXPECT_NE(gnomeExtensionProblem("43.9", true, false)
                  .find("`gnome-extensions enable hovra-clock@hovra.org`"),
              std::string::npos);
    // For an extension already enabled, the enable command would change nothing, so the text must
    // not offer it.
    const std::string failed = gnomeExtensionProblem("51.0", true, true);
    EXPECT_NE(failed.find("enabled but does not run it"), std::string::npos) << failed;
    EXPECT_EQ(failed.find("gnome-extensions enable"), std::string::npos) << failed;
    EXPECT_EQ(gnomeExtensionProblem("51.0", false, false), "");
    EXPECT_EQ(gnomeExtensionProblem("", true, false), "");
}

} // namespace
