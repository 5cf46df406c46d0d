// The strip in the title bars of the common X11 window managers, each with its Debian defaults:
// inside the bar, just left of the right-hand caption buttons, covering none of them.
#include "ChildProcess.h"
#include "Polling.h"
#include "ProgramCopy.h"
#include "ScreenReader.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"
#include "support/SkipOutsideCi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using WM = VirtualDesktop::WindowManager;

// Test names and messages show the manager's name.
void PrintTo(WM manager, std::ostream* out) {
    *out << VirtualDesktop::name(manager);
}

namespace {

constexpr const char* ClockTitle = "Hovra0.02";

RgbImage crop(const RgbImage& image, const ScreenRect& r) {
    RgbImage out(r.width, r.height);
    for (std::int32_t y = 0; y < r.height; ++y) {
        for (std::int32_t x = 0; x < r.width; ++x) {
            out.at(x, y) = image.at(r.x + x, r.y + y);
        }
    }
    return out;
}

int distance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        sum +=
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
    return sum;
}

// The title bar of a framed window: inside the side borders, below the top border (as wide as
// a side border), down to the client.
ScreenRect titleBar(TestWindow& window) {
    const ScreenRect frame = window.frame();
    const TestWindow::Extents e = window.extents();
    return {frame.x + e.left, frame.y + e.right, frame.width - e.left - e.right, e.top - e.right};
}

// The leftmost column of the buttons at the bar's right end, from a picture of the bar: the
// columns that differ from the bar's background, scanned from the right until a gap wider than
// any gap between two buttons. Each row's background is its colour far from both the title
// text and the buttons.
std::optional<std::int32_t> leftmostInk(const RgbImage& bar, std::int32_t backgroundColumn) {
    constexpr std::int32_t Gap = 40;
    std::optional<std::int32_t> leftmost;
    for (std::int32_t x = bar.width - 1; x >= 0; --x) {
        bool ink = false;
        for (std::int32_t y = 0; y < bar.height && !ink; ++y) {
            ink = distance(bar.at(x, y), bar.at(backgroundColumn, y)) > 60;
        }
        if (ink) {
            leftmost = x;
        } else if (leftmost && *leftmost - x > Gap) {
            break;
        }
    }
    return leftmost;
}

class WindowManagersTest : public testing::TestWithParam<WM> {
protected:
    void SetUp() override {
        try {
            desktop = std::make_unique<VirtualDesktop>(
                VirtualDesktop::Options{.width = 1280, .height = 800, .manager = GetParam()});
        } catch (const std::exception& e) {
            // This is the only real check of the button tables: in CI, where
            // scripts/install-deps has installed every manager, one that cannot start fails.
            HOVRA_SKIP_OUTSIDE_CI(
                std::string(VirtualDesktop::name(GetParam())) +
                " cannot start here (scripts/install-deps installs it): " + e.what());
        }
        program = std::make_unique<ProgramCopy>(HOVRA_PROGRAM_PATH);
        screen = std::make_unique<ScreenReader>(*desktop, StripDecoder::builtinFont());
        // Away from every window, so that no button is drawn hovered.
        desktop->movePointer(2, desktop->height() / 2);
    }

    std::string managerName() const { return VirtualDesktop::name(GetParam()); }

    // The bar as the manager has finished drawing it: two pictures in a row alike.
    RgbImage settledBar(const ScreenRect& bar) {
        RgbImage last = crop(screen->grab(), bar);
        RgbImage now;
        const bool settled = waitUntil(10s, [&] {
            now = crop(screen->grab(), bar);
            return std::exchange(last, now) == now;
        });
        if (!settled) {
            ScreenReader::savePng(now, ScreenReader::screenshotFolder() /
                                           ("wm-" + managerName() + "-unsettled.png"));
        }
        EXPECT_TRUE(settled) << "the title bar never stopped changing";
        return now;
    }

    std::optional<ScreenRect> stripWindow() {
        for (const auto& top : desktop->topLevels()) {
            if (top.overrideRedirect && top.name == ClockTitle &&
                top.pid == static_cast<std::uint32_t>(clock->pid())) {
                return top.rect;
            }
        }
        return std::nullopt;
    }

    // Everything this test asks of the strip over `window`, whose buttons `what` describes.
    void expectStripLeftOfTheButtons(TestWindow& window, const std::string& what) {
        const ScreenRect bar = titleBar(window);
        const RgbImage before = settledBar(bar);
        // Far from the centred title text and from the buttons.
        const auto ink = leftmostInk(before, bar.width - 200);
        ASSERT_TRUE(ink) << "no buttons seen at the right end of the bar";
        const std::int32_t buttonsLeft = bar.x + *ink;

        if (!clock) {
            clock = program->start(*desktop);
        }
        std::optional<StripReading> reading;
        std::optional<ScreenRect> strip;
        const bool shown = waitUntil(10s, [&] {
            reading = screen->readStrip();
            strip = stripWindow();
            return reading && strip && bar.contains(reading->field) &&
                   reading->field.x > strip->x && reading->field.right() < strip->right();
        });
        if (!shown) {
            screen->saveScreenshot("e2e-wm-" + managerName() + what + "-no-strip");
        }
        ASSERT_TRUE(shown) << what
                           << ": no strip in the title bar; clock output: " << clock->output();
        const RgbImage shot = screen->grab();
        const RgbImage after = crop(shot, bar);
        // The frame's top with a little of the client, for people to look at.
        const ScreenRect frame = window.frame();
        ScreenReader::savePng(crop(shot, {frame.x, frame.y, frame.width, window.extents().top + 6}),
                              ScreenReader::screenshotFolder() /
                                  ("wm-" + managerName() + what + ".png"));
        screen->saveScreenshot("e2e-wm-" + managerName() + what);
        std::printf("%s%s: bar %d px high, buttons from x=%d, strip (%d,%d %dx%d)\n",
                    managerName().c_str(), what.c_str(), bar.height, buttonsLeft, strip->x,
                    strip->y, strip->width, strip->height);

        EXPECT_TRUE(
            (ScreenRect{frame.x, frame.y, frame.width, window.extents().top}).contains(*strip))
            << what << ": the strip " << *strip << " leaves the title bar " << bar;
        EXPECT_LE(strip->right(), buttonsLeft) << what << ": the strip covers a button";
        EXPECT_LE(buttonsLeft - strip->right(), 16)
            << what << ": the strip stands far from the buttons";
        std::int32_t covered = 0;
        for (std::int32_t y = 0; y < bar.height; ++y) {
            for (std::int32_t x = std::max(strip->right() - bar.x, 0); x < bar.width; ++x) {
                covered += before.at(x, y) != after.at(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(covered, 0) << what << ": pixels right of the strip changed";
        if (const auto button = window.rightButtonsLeft()) {
            EXPECT_EQ(strip->right() + 2, *button)
                << what << ": two pixels left of the manager's leftmost button window";
        }
        if (bar.height > 24) {
            EXPECT_LE(strip->height, 24) << what << ": a slab in a tall bar";
            // Centred in the bar less its last row, as the decision places it.
            const std::int32_t twiceStripMiddle = 2 * strip->y + strip->height;
            const std::int32_t twiceBarMiddle = 2 * bar.y + bar.height - 1;
            EXPECT_LE(std::abs(twiceStripMiddle - twiceBarMiddle), 2) << what;
        } else {
            EXPECT_EQ(strip->height, bar.height - 1) << what;
            EXPECT_EQ(strip->y, bar.y) << what;
        }
    }

    std::unique_ptr<VirtualDesktop> desktop;
    std::unique_ptr<ProgramCopy> program;
    std::unique_ptr<ScreenReader> screen;
    std::unique_ptr<ChildProcess> clock;
};

TEST_P(WindowManagersTest, StripStandsJustLeftOfTheCaptionButtons) {
    TestWindow editor(*desktop, {.title = "Hovra", .x = 160, .y = 120, .width = 720});
    expectStripLeftOfTheButtons(editor, "");

    // A window that can be neither minimised nor maximised has fewer buttons. The clock waits
    // until its bar has been seen without the strip.
    clock.reset();
    TestWindow dialog(
        *desktop,
        {.title = "Hovra", .x = 260, .y = 480, .width = 640, .height = 200, .sizeBoxes = false});
    expectStripLeftOfTheButtons(dialog, "-dialog");
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagersTest,
                         testing::Values(WM::Openbox, WM::Xfwm4, WM::Fluxbox, WM::IceWM,
                                         WM::Metacity, WM::KWin),
                         [](const testing::TestParamInfo<WM>& info) {
                             std::string name = VirtualDesktop::name(info.param);
                             std::erase(name, '_');
                             return name;
                         });

} // namespace
