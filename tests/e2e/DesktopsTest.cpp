// The real program on desktops of other kinds: the XWayland server of a Wayland session.
#include "ClockSession.h"
#include "Polling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

class DesktopsTest : public ClockSession {};

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

// The private X server stands in for XWayland: WAYLAND_DISPLAY names a Wayland server and
// DISPLAY an X server that answers.
TEST_F(DesktopsTest, UnderWaylandItSaysOnceThatItSeesX11WindowsOnlyAndKeepsTicking) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 760});
    const auto clock = program.start(desktop, {}, {"WAYLAND_DISPLAY=wayland-0"});
    const auto first = stripOver(editor);
    keepScreenshot("xwayland");
    ASSERT_TRUE(first) << clock->output();

    std::optional<StripReading> later;
    EXPECT_TRUE(waitUntil(3s, [&] {
        later = screen.readStrip();
        return later && later->caption != first->caption;
    })) << "the strip stopped ticking";

    const std::string output = clock->output();
    EXPECT_EQ(lineCount(output), 1U) << output;
    EXPECT_EQ(output.rfind("hovra: this is a Wayland session", 0), 0U) << output;
    EXPECT_NE(output.find("XWayland"), std::string::npos) << output;
    EXPECT_NE(output.find("X11 programs"), std::string::npos) << output;
}

TEST_F(DesktopsTest, OnAPlainX11DesktopItSaysNothing) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 760});
    const auto clock = startClock();
    const auto strip = stripOver(editor);
    ASSERT_TRUE(strip) << clock->output();
    EXPECT_EQ(clock->output().find("Wayland"), std::string::npos) << clock->output();
}
