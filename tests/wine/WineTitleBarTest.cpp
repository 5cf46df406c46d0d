// hovra.exe over title bars that programs draw themselves, and over a maximised window, under
// Wine: where the strip stands (read back from the screen's pixels), or that it hides.
#include "WineSession.h"

#include "Polling.h"
#include "core/settings/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

class WineTitleBarTest : public WineSession {
protected:
    // The strip as it stands over the drag area of `window`'s drawn bar.
    std::optional<StripReading> stripOverDragArea(const ProbeWindow& window) {
        auto reading = waitForStrip(60s, [&](const StripReading& r) {
            return r.field == dragAreaField(window, r.caption);
        });
        keepScreenshot();
        return reading;
    }

    std::string lastSeen() {
        const std::optional<StripReading> seen = screen.readStrip();
        if (!seen) {
            return "nothing";
        }
        return TextCodec::toUtf8(seen->caption) + " at " + std::to_string(seen->field.x) + "," +
               std::to_string(seen->field.y) + " " + std::to_string(seen->field.width) + "x" +
               std::to_string(seen->field.height);
    }
};
INSTANTIATE_TEST_SUITE_P(TwoScales, WineTitleBarTest, TwoScales, scaleName);

// A browser's bar: the frame removed, tabs, a drag area 200 wide, three 46-pixel buttons. The
// strip stands 2 pixels left of its minimise button, centred on the drag area's rows, never on
// the buttons the formula would cover.
TEST_P(WineTitleBarTest, StandsOverTheDragAreaOfABarTheProgramDraws) {
    const ProbeWindow browser =
        openDrawnWindow("chromium", "Browser - Wine e2e", at(120), at(90), at(720), at(400));
    ASSERT_TRUE(browser.bar);
    auto clock = startClock();
    const auto reading = stripOverDragArea(browser);
    ASSERT_TRUE(reading) << "not over the drag area; last seen: " << lastSeen()
                         << "; expected field at " << dragAreaField(browser, u"0123456789").y
                         << "; output: " << clock->output();
    EXPECT_LE(reading->field.x + reading->field.width, browser.bar->buttonsLeft - 2);
    EXPECT_GE(reading->field.x, browser.bar->dragLeft);
    keepPicture(WindowRect{browser.rect.right - at(420), browser.rect.top, browser.rect.right,
                           browser.rect.top + at(48)},
                "wine-drawn-bar-" + scaleName());
    EXPECT_TRUE(clock->running());
}

// A terminal's bar: tabs up to a drag area 4 pixels wide before the buttons. The strip hides
// there, and comes back over a window with room.
TEST_P(WineTitleBarTest, HidesWhereTheDragAreaCannotHoldIt) {
    const ProbeWindow editor = openWindow("Editor - Wine e2e", at(60), at(60), at(560), at(300));
    auto clock = startClock();
    ASSERT_TRUE(stripOver(editor, 60s)) << lastSeen() << "; " << clock->output();
    const ProbeWindow terminal =
        openDrawnWindow("terminal", "Terminal - Wine e2e", at(160), at(140), at(720), at(400));
    ASSERT_TRUE(terminal.bar);
    EXPECT_TRUE(staysHidden()) << "shown over a drag area of 4 pixels: " << lastSeen();
    ASSERT_TRUE(activate("Editor - Wine e2e"));
    EXPECT_TRUE(stripOver(editor)) << lastSeen();
    EXPECT_TRUE(clock->running());
}

// A program that draws its own bar but answers HTCLIENT everywhere tells nothing: the strip
// stands where the metrics put it, as before.
TEST_P(WineTitleBarTest, FallsBackToTheMetricsWhereTheBarAnswersOnlyClient) {
    const ProbeWindow drawn =
        openDrawnWindow("client", "Canvas - Wine e2e", at(120), at(90), at(720), at(400));
    auto clock = startClock();
    const auto reading = waitForStrip(
        60s, [&](const StripReading& r) { return r.field == formulaField(drawn, r.caption); });
    keepScreenshot();
    EXPECT_TRUE(reading) << "not at the metrics' place; last seen: " << lastSeen();
    EXPECT_TRUE(clock->running());
}

// A maximised window's rectangle reaches past the screen by its borders: the strip stands
// beside its buttons and inside the screen.
TEST_P(WineTitleBarTest, StandsBesideTheButtonsOfAMaximisedWindowInsideTheScreen) {
    const ProbeWindow maximised = openMaximisedWindow("Maximised - Wine e2e");
    auto clock = startClock();
    const auto reading = waitForStrip(60s, [&](const StripReading& r) {
        return r.field.x + r.field.width + glyphFactor() + 2 == maximised.buttonsLeft;
    });
    keepScreenshot();
    ASSERT_TRUE(reading) << "not beside the buttons at " << maximised.buttonsLeft
                         << "; last seen: " << lastSeen() << "; window top " << maximised.rect.top;
    EXPECT_GE(reading->field.y - glyphFactor(), 0) << "above the screen";
    EXPECT_EQ(reading->field.y - glyphFactor(), std::max(0, maximised.rect.top + maximised.frameY));
    EXPECT_TRUE(clock->running());
}

// A DPI-unaware program's drawn bar, in its 96-dpi sizes (a drag area 300 wide): at 200 % Wine 8
// draws it unscaled, so its hit tests answer physical pixels, and the strip stands over its drag
// area as over any.
TEST_P(WineTitleBarTest, StandsOverTheDragAreaOfADpiUnawareProgram) {
    const ProbeWindow legacy =
        openDrawnWindow("unaware", "Legacy - Wine e2e", at(120), at(90), at(720), at(400));
    ASSERT_TRUE(legacy.bar);
    auto clock = startClock();
    EXPECT_TRUE(stripOverDragArea(legacy)) << "last seen: " << lastSeen();
    EXPECT_TRUE(clock->running());
}

} // namespace
