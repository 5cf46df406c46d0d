#include "platform/ShellPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

ShellWindowReport gtkWindow() {
    ShellWindowReport report;
    report.id = 42;
    report.title = u"Editor";
    report.frame = {100, 50, 900, 650};
    report.client = report.frame;
    report.type = ShellWindowType::Normal;
    report.titleBar = TitleBarOwner::Client;
    report.toolkit = ClientToolkit::Gtk;
    report.canClose = true;
    return report;
}

TEST(WaylandShellPlatform, AReportIsReadAsTheWindowAndHeardAtOnce) {
    std::unique_ptr<ShellPlatform> platform = createShellPlatform();
    int heard = 0;
    platform->watchWindowChanges([&] { ++heard; });
    platform->reportWindow(gtkWindow());
    EXPECT_EQ(heard, 1);

    WindowFacts facts;
    platform->readWindow(facts);
    EXPECT_EQ(facts.foregroundWindow, 42u);
    EXPECT_EQ(facts.title, u"Editor");
    EXPECT_EQ(facts.windowRect, (WindowRect{100, 50, 900, 650}));
    ASSERT_TRUE(facts.captionButtons);
    EXPECT_EQ(facts.captionButtons->right, 900);
    EXPECT_EQ(facts.captionY, 46);

    // No window: everything the last one said is gone.
    platform->reportWindow(ShellWindowReport{});
    EXPECT_EQ(heard, 2);
    platform->readWindow(facts);
    EXPECT_EQ(facts.foregroundWindow, kNoWindow);
    EXPECT_TRUE(facts.title.empty());
    EXPECT_EQ(facts.style, 0u);
    EXPECT_FALSE(facts.captionButtons);
}

// The time zone's file watch is the loop's to read, as on X11: a changed zone shows at once.
TEST(WaylandShellPlatform, TheLoopWatchesTheTimeZonesFileWatch) {
    std::unique_ptr<ShellPlatform> platform = createShellPlatform();
    platform->watchWindowChanges([] {});
    EXPECT_FALSE(platform->eventDescriptors().empty());
    platform->dispatchEvents(); // nothing has changed: nothing is reported, nothing blocks
    platform->watchWindowChanges({});
}

} // namespace
