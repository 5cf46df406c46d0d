/*
 * Checks that joining the program name and version yields exactly Hovra0.02.
 */
#include "core/app/AppIdentity.h"

#include <gtest/gtest.h>

TEST(AppIdentity, CaptionJoinsNameAndVersionWithoutBlank) {
    std::u16string caption(AppIdentity::ProgramName);
    caption += AppIdentity::Version;
    EXPECT_EQ(caption, u"Hovra0.02");
}
