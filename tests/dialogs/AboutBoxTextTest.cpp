/*
 * Checks that the version line is a plain join: nothing is trimmed and an empty version keeps the
 * trailing blank.
 */
#include "core/dialogs/AboutBoxText.h"

#include <gtest/gtest.h>

TEST(AboutBoxText, VersionLineIsTheWordOneBlankAndTheVersionAsGiven) {
    EXPECT_EQ(AboutBoxText::versionLine(u"0.02"), u"Version 0.02");
    EXPECT_EQ(AboutBoxText::versionLine(u""), u"Version ");
    EXPECT_EQ(AboutBoxText::versionLine(u" 1.0 "), u"Version  1.0 ");
}
