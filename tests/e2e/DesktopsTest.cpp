// The real program on desktops of other kinds: the XWayland server of a Wayland session, a
// screen at twice the usual density.
#include "ClockSession.h"
#include "Polling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

class DesktopsTest : public ClockSession {};

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A screen at 2x as a desktop sets one up: Xft.dpi 192 loaded before the window manager
// starts, so that its title bars grow with their font; the strip is read in 12 x 18 cells.
class HighDensityTest : public ClockSession {
protected:
    static constexpr std::int32_t Scale = 2;

    HighDensityTest() : ClockSession({.width = 1920, .height = 1200, .xftDpi = 192}, Scale) {}

    // The strip over `window` by the tick's formulas, in device pixels: the label's cells are
    // 6 x 9 times the scale, everything else is what the window manager says. The bar is
    // tall, so the strip is as high as the glyphs and their 9 black rows, centred in it.
    ScreenRect expectedPlace(TestWindow& window, std::u16string_view caption) {
        const ScreenRect frame = window.frame();
        const TestWindow::Extents e = window.extents();
        const std::int32_t width = static_cast<std::int32_t>(caption.size()) * 6 * Scale + 8;
        const std::int32_t frameY = e.right;
        const std::int32_t captionY = e.top - e.right;
        const std::int32_t height = std::min(captionY - 1, 9 * Scale + 9);
        const std::int32_t buttonsLeft = window.rightButtonsLeft().value_or(frame.right());
        return ScreenRect{buttonsLeft - 2 - width, frame.y + frameY + (captionY - 1 - height) / 2,
                          width, height};
    }

    std::optional<VirtualDesktop::TopLevel> waitForWindow(const ChildProcess& clock,
                                                          const std::string& name) {
        std::optional<VirtualDesktop::TopLevel> found;
        waitUntil(3s, [&] { return (found = clockWindow(clock, name)).has_value(); });
        return found;
    }

    // Keeps a window, frame included, as the screen shows it now.
    void keepWindowPicture(const VirtualDesktop::TopLevel& window, const std::string& file) {
        const RgbImage screenNow = screen.grab();
        const ScreenRect r = window.rect;
        RgbImage picture(r.width, r.height);
        for (std::int32_t y = 0; y < r.height; ++y) {
            for (std::int32_t x = 0; x < r.width; ++x) {
                picture.at(x, y) = screenNow.at(r.x + x, r.y + y);
            }
        }
        const auto path = ScreenReader::screenshotFolder() / (file + ".png");
        ScreenReader::savePng(picture, path);
        std::printf("window picture: %s\n", path.c_str());
    }
};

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

TEST_F(HighDensityTest, GlyphsAre12By18AndTheStripStandsWhereTheFormulasPutItInDevicePixels) {
    TestWindow editor(desktop,
                      {.title = "Editor", .x = 100, .y = 120, .width = 1100, .height = 500});
    const TestWindow::Extents e = editor.extents();
    ASSERT_GT(e.top - e.right, 24) << "the title bar did not grow with Xft.dpi";
    const auto clock = startClock();
    const auto reading = stripOver(editor);
    keepScreenshot("strip");
    ASSERT_TRUE(reading) << "no strip read in 12 x 18 cells; output: " << clock->output();

    // Every cell matched a glyph of the font at 2x pixel for pixel.
    EXPECT_EQ(reading->text.height, 9 * Scale);
    EXPECT_EQ(reading->text.width, static_cast<std::int32_t>(reading->caption.size()) * 6 * Scale);

    const ScreenRect place = expectedPlace(editor, reading->caption);
    const auto strip = stripWindow(*clock);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->rect, place);
    EXPECT_EQ(reading->field, (ScreenRect{place.x + Scale, place.y + Scale, place.width - 2 * Scale,
                                          place.height - 2 * Scale}))
        << "black inside a bevel as wide as the scale";
    const std::int32_t labelWidth = reading->text.width;
    EXPECT_EQ(reading->text.x, place.x + place.width / 2 - labelWidth / 2 - 1);
    EXPECT_EQ(reading->text.y, place.y + place.height / 2 - 9 * Scale / 2 - 1);
    EXPECT_EQ(desktop.activeWindow(), editor.id()) << "the strip never takes the focus";
}

TEST_F(HighDensityTest, BothDialogsOpenAtTwiceTheirSizeWithTheirLayout) {
    TestWindow editor(desktop,
                      {.title = "Editor", .x = 100, .y = 120, .width = 1100, .height = 500});
    const auto clock = startClock();
    auto strip = stripOver(editor);
    ASSERT_TRUE(strip) << clock->output();

    chooseFromMenu(*clock, *strip, "s");
    const auto settings = waitForWindow(*clock, "Hovra設定");
    ASSERT_TRUE(settings) << "the settings dialog did not open";
    EXPECT_EQ(settings->clientRect.width, 437 * Scale);
    EXPECT_EQ(settings->clientRect.height, 453 * Scale);
    keepWindowPicture(*settings, "settings-dialog-2x");
    keys({"Return"});
    ASSERT_TRUE(waitUntil(3s, [&] { return !clockWindow(*clock, "Hovra設定"); }));

    strip = stripOver(editor);
    ASSERT_TRUE(strip);
    chooseFromMenu(*clock, *strip, "v");
    const auto about = waitForWindow(*clock, "ﾊﾞｰｼﾞｮﾝ情報");
    ASSERT_TRUE(about) << "the About box did not open";
    EXPECT_EQ(about->clientRect.width, 294 * Scale);
    EXPECT_EQ(about->clientRect.height, 189 * Scale);
    keepWindowPicture(*about, "about-box-2x");
    keys({"Return"});
    EXPECT_TRUE(waitUntil(3s, [&] { return !clockWindow(*clock, "ﾊﾞｰｼﾞｮﾝ情報"); }));
}
