/*
 * Checks the scripted platform that other tests can run against: it hands out queued window
 * readings in order, returns the power state it was given, and records calls so that they can be
 * asserted afterwards.
 */
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(FakePlatform, PlaysItsScriptThenKeepsTheLastReading) {
    FakePlatform platform;
    platform.queueWindow(FakePlatform::normalWindow(7, u"First", {0, 0, 100, 50}));
    // An empty reading: no foreground window and no style bits.
    platform.queueWindow(FakePlatform::Window{});
    WindowFacts s;
    platform.readWindow(s);
    EXPECT_EQ(s.foregroundWindow, 7u);
    EXPECT_EQ(s.title, u"First");
    EXPECT_NE(s.style & WindowStyle::SysMenu, 0u);
    EXPECT_EQ(s.windowRect, (WindowRect{0, 0, 100, 50}));
    // The first pass takes the second queued reading; the second finds the script used up and has
    // to get the same reading again.
    for (int i = 0; i < 2; ++i) {
        platform.readWindow(s);
        EXPECT_EQ(s.foregroundWindow, kNoWindow);
        EXPECT_EQ(s.style, 0u);
    }
    EXPECT_EQ(platform.windowReads(), 3u);

    platform.setPower({0, 40, 100, 200});
    EXPECT_EQ(platform.readPower(), (PowerStatus{0, 40, 100, 200}));
    EXPECT_EQ(platform.powerReads(), 1u);
}

TEST(FakePlatform, RecordsForegroundAndLockCalls) {
    FakePlatform platform;
    platform.restoreForeground(3);
    platform.restoreForeground(4);
    EXPECT_EQ(platform.restoredWindows(), (std::vector<WindowHandle>{3, 4}));

    EXPECT_TRUE(platform.acquireSingleInstance(u"Lock"));
    EXPECT_TRUE(platform.lockHeld());
    platform.setInstanceHeldElsewhere(true);
    EXPECT_FALSE(platform.acquireSingleInstance(u"Lock"));
    // The refused request is recorded too.
    EXPECT_EQ(platform.lockRequests().size(), 2u);
}

} // namespace
