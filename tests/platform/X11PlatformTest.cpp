#include "platform/x11/X11Platform.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t NormalStyle = WindowStyle::Visible | WindowStyle::Caption |
                                      WindowStyle::SysMenu | WindowStyle::MinimizeBox |
                                      WindowStyle::MaximizeBox;

class X11PlatformTest : public ::testing::Test {
protected:
    VirtualDesktop desktop;
    X11Platform platform{desktop.display().c_str()};

    TickSnapshot read() {
        TickSnapshot snapshot;
        platform.readWindow(snapshot);
        return snapshot;
    }
};

TEST_F(X11PlatformTest, DecoratedWindowReadsAsOpenboxFramedIt) {
    ASSERT_TRUE(platform.connected());
    TestWindow window(desktop,
                      {.title = "Frame test", .x = 200, .y = 150, .width = 500, .height = 300});
    const TickSnapshot s = read();
    const ScreenRect frame = window.frame();
    const TestWindow::Extents e = window.extents();

    EXPECT_EQ(s.foregroundWindow, window.id());
    EXPECT_EQ(s.title, u"Frame test");
    EXPECT_EQ(s.style, NormalStyle);
    EXPECT_EQ(s.windowRect, (WindowRect{frame.x, frame.y, frame.right(), frame.bottom()}));
    EXPECT_EQ(s.frameY, e.right);
    EXPECT_EQ(s.captionY, e.top - e.right);
    EXPECT_EQ(s.buttonX, s.captionY);
    EXPECT_GT(s.captionY, 10);
}

} // namespace
