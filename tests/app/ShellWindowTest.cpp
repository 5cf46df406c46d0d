#include "core/app/ShellWindow.h"

#include "core/app/Tick.h"
#include "core/controls/GlyphStrip.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace WindowStyle;

// A 500 x 300 window at (11, 76) on a 1x screen, as GNOME Shell reports a GTK window.
ShellWindowReport gtkWindow() {
    ShellWindowReport report;
    report.id = 7;
    report.title = u"Hovra GTK4 Test";
    report.frame = {11, 76, 511, 376};
    report.client = report.frame;
    report.type = ShellWindowType::Normal;
    report.titleBar = TitleBarOwner::Client;
    report.toolkit = ClientToolkit::Gtk;
    report.canMinimize = report.canMaximize = report.canClose = report.resizable = true;
    return report;
}

// An X11 program's window, framed by mutter: a 37-pixel bar above the client area.
ShellWindowReport framedWindow() {
    ShellWindowReport report = gtkWindow();
    report.title = u"X11 Plain";
    report.frame = {511, 76, 1011, 413};
    report.client = {511, 113, 1011, 413};
    report.titleBar = TitleBarOwner::Compositor;
    report.toolkit = ClientToolkit::Unknown;
    return report;
}

// The same window framed by mutter 44 or later, whose frames are GTK 4 header bars (36 pixels
// high): its close button a 24-pixel circle 6 pixels in (measured on GNOME 48 and 51).
ShellWindowReport gtkFramedWindow() {
    ShellWindowReport report = framedWindow();
    report.client = {511, 112, 1011, 413};
    report.gtkFrames = true;
    return report;
}

// A Qt window as KWin decorates it with Breeze (Plasma 5.27): a 37-pixel bar, no side borders,
// its minimise, maximise and close buttons 23 wide and 7 apart, 6 pixels in from the frame's
// right edge (measured on the screen: their icons centred at 634, 664 and 694).
ShellWindowReport kwinFramedWindow() {
    ShellWindowReport report = framedWindow();
    report.title = u"Qt Decorated";
    report.frame = {312, 215, 712, 552};
    report.client = {312, 252, 712, 552};
    report.frameManager = WindowManagerKind::KWin;
    return report;
}

// KWin's frame with 4-pixel borders on the sides and the bottom, as a border size other than
// Breeze's default draws it: the bar is 33 high below the top border's share.
ShellWindowReport kwinBorderedWindow() {
    ShellWindowReport report = kwinFramedWindow();
    report.frame = {100, 100, 510, 440};
    report.client = {104, 137, 506, 436};
    return report;
}

ShellWindowReport withFrameLayout(ShellWindowReport report, const char* layout) {
    report.frameLayout = layout;
    return report;
}

WindowFacts factsOf(const ShellWindowReport& report) {
    WindowFacts facts;
    shellWindowFacts(report, facts);
    return facts;
}

TickOutcome tickOver(const ShellWindowReport& report, std::int32_t scale = 1) {
    static const ClockSettings settings;
    TickSnapshot snapshot;
    static_cast<WindowFacts&>(snapshot) = factsOf(report);
    snapshot.ownWindow = 0xFFFF'FFFF'FFFF'FFFF;
    snapshot.now = {2024, 1, 15, 9, 5, 7, 2};
    snapshot.settings = &settings;
    snapshot.label = {GlyphStrip::BuiltinBitmapString, 6 * scale, 9 * scale};
    return decideTick(snapshot);
}

struct BarCase {
    const char* name;
    ShellWindowReport report;
    std::int32_t scale;
    // The leftmost caption button's left edge (GTK's own allocation, or mutter's close button
    // as drawn), screen pixels; the strip's right edge stays left of it.
    std::int32_t buttonsLeft;
    std::int32_t barTop;
    std::int32_t barBottom;
};

// The clock's own About box on GNOME's Wayland, in Qt's title bar: 30 pixels high, its minimise
// icon from 68 pixels left of the frame's right edge.
ShellWindowReport ownDialog() {
    ShellWindowReport report = gtkWindow();
    report.title = u"ﾊﾞｰｼﾞｮﾝ情報";
    report.frame = {11, 376, 311, 598};
    report.client = report.frame;
    report.type = ShellWindowType::Dialog;
    report.toolkit = ClientToolkit::Unknown;
    report.appId = "hovra";
    report.canMinimize = report.canMaximize = false;
    return report;
}

ShellWindowReport with(ShellWindowReport report, const char* layout, bool minMax = true) {
    report.buttonLayout = layout;
    report.canMinimize = report.canMaximize = minMax;
    return report;
}

ShellWindowReport scaled(ShellWindowReport report, std::int32_t scale) {
    report.scale = scale;
    report.frame = {22, 152, 1022, 752};
    report.client = {22, 152 + (report.client.top - 76) * scale, 1022, 752};
    return report;
}

void PrintTo(const BarCase& c, std::ostream* out) {
    *out << c.name;
}

class BesideTheButtons : public testing::TestWithParam<BarCase> {};

// GTK 3 puts its close button at 460 to 494 of a 500-pixel frame, GTK 4 at 462 to 492 (with
// minimise and maximise 40 and 80 pixels further left); mutter draws an X11 window's close
// button 28 wide, 4 pixels in.
TEST_P(BesideTheButtons, TheStripStandsInTheBarLeftOfEveryButton) {
    const BarCase& c = GetParam();
    const TickOutcome outcome = tickOver(c.report, c.scale);
    ASSERT_EQ(outcome.verdict, Verdict::Place) << c.name;
    EXPECT_TRUE(outcome.visible) << c.name;
    EXPECT_LE(outcome.left + outcome.width, c.buttonsLeft) << c.name;
    EXPECT_GE(outcome.left + outcome.width, c.buttonsLeft - 4 * c.scale) << c.name;
    EXPECT_GE(outcome.top, c.barTop) << c.name;
    EXPECT_LE(outcome.top + outcome.height, c.barBottom) << c.name;
    // The glyphs and 9 black rows, centred in a bar taller than 24 pixels.
    EXPECT_EQ(outcome.height, 9 * c.scale + 9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BesideTheButtons,
    testing::Values(
        BarCase{"gtk, default layout", gtkWindow(), 1, 11 + 460, 76, 122},
        BarCase{"gtk, three buttons", with(gtkWindow(), "appmenu:minimize,maximize,close"), 1,
                11 + 380, 76, 122},
        BarCase{"gtk dialog: no minimise or maximise",
                with(gtkWindow(), "appmenu:minimize,maximize,close", false), 1, 11 + 460, 76, 122},
        BarCase{"gtk, buttons on the left", with(gtkWindow(), "close,minimize:appmenu"), 1, 511 - 6,
                76, 122},
        BarCase{"gtk at 2x", scaled(gtkWindow(), 2), 2, 22 + 920, 152, 244},
        BarCase{"mutter's frame", framedWindow(), 1, 511 + 500 - 4 - 28, 76, 113},
        BarCase{"mutter's GTK 4 frame", gtkFramedWindow(), 1, 1011 - 6 - 24, 76, 112},
        BarCase{"mutter's GTK 4 frame, three buttons",
                with(gtkFramedWindow(), "appmenu:minimize,maximize,close"), 1,
                1011 - 6 - 3 * 24 - 12, 76, 112},
        BarCase{"the clock's own dialog in Qt's title bar", ownDialog(), 1, 311 - 68, 376, 406},
        BarCase{"mutter's frame, three buttons", with(framedWindow(), ":minimize,maximize,close"),
                1, 511 + 500 - 4 - 3 * 28 - 12, 76, 113},
        BarCase{"KWin's frame, its default layout", kwinFramedWindow(), 1, 712 - 6 - 3 * 23 - 14,
                215, 252},
        BarCase{"KWin's frame, close alone", withFrameLayout(kwinFramedWindow(), "X"), 1,
                712 - 6 - 23, 215, 252},
        BarCase{"KWin's frame, GNOME's layout is not KWin's",
                with(kwinFramedWindow(), "appmenu:close"), 1, 712 - 6 - 3 * 23 - 14, 215, 252},
        BarCase{"KWin's frame with side borders", kwinBorderedWindow(), 1,
                510 - 4 - 6 - 3 * 21 - 12, 100, 137}));

// KWin 6.3 counts Breeze's one-pixel outline into the frame (measured on Debian 13: a 502-pixel
// frame round a 500-pixel window, the bar 36 high, Breeze's first button from 673, as its hover
// circle shows it): the strip stands exactly 2 pixels left of it, as on 5.27 without it.
TEST(ShellWindow, KWinsOutlineHoldsTheButtonsInButTakesNothingFromTheBar) {
    ShellWindowReport report = kwinFramedWindow();
    report.frame = {261, 215, 763, 552};
    report.client = {262, 251, 762, 551};
    const TickOutcome outcome = tickOver(report);
    ASSERT_EQ(outcome.verdict, Verdict::Place);
    EXPECT_EQ(outcome.left + outcome.width, 673 - 2);
}

TEST(ShellWindow, ButtonsTheCompositorReportsAreTakenAsTheyAre) {
    ShellWindowReport report = framedWindow();
    report.titleBarHeight = 30;
    report.captionButtons = WindowRect{900, 80, 1005, 104};
    const WindowFacts facts = factsOf(report);
    EXPECT_EQ(facts.captionY, 30);
    EXPECT_EQ(facts.captionButtons, (WindowRect{900, 80, 1005, 104}));
    const TickOutcome outcome = tickOver(report);
    EXPECT_EQ(outcome.left + outcome.width, 898);
}

TEST(ShellWindow, AnUnknownToolkitLeavesAOneButtonMargin) {
    ShellWindowReport report = gtkWindow();
    report.toolkit = ClientToolkit::Unknown;
    const TickOutcome outcome = tickOver(report);
    ASSERT_EQ(outcome.verdict, Verdict::Place);
    EXPECT_EQ(outcome.left + outcome.width, 511 - 46 - 2);
}

TEST(ShellWindow, LogicalStagePixelsAreCountedInDevicePixels) {
    ShellWindowReport report = framedWindow();
    report.stageScale = 2;
    report.scale = 2;
    const WindowFacts facts = factsOf(report);
    EXPECT_EQ(facts.windowRect, (WindowRect{1022, 152, 2022, 826}));
    EXPECT_EQ(facts.captionY, 74);
    EXPECT_EQ(toStagePixels(WindowRect{1023, 153, 2021, 825}, 2), (WindowRect{511, 76, 1010, 412}));
    EXPECT_EQ(toStagePixels(WindowRect{-3, -1, 0, 1}, 2), (WindowRect{-2, -1, 0, 0}));
}

struct HideCase {
    const char* name;
    void (*change)(ShellWindowReport&);
};

void PrintTo(const HideCase& c, std::ostream* out) {
    *out << c.name;
}

class HidesOver : public testing::TestWithParam<HideCase> {};

TEST_P(HidesOver, WindowsWithoutANormalTitleBar) {
    ShellWindowReport report = gtkWindow();
    GetParam().change(report);
    EXPECT_EQ(tickOver(report).verdict, Verdict::Hide) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HidesOver,
    testing::Values(
        HideCase{"no active window", [](ShellWindowReport& r) { r.id = 0; }},
        HideCase{"fullscreen", [](ShellWindowReport& r) { r.fullscreen = true; }},
        HideCase{"minimised", [](ShellWindowReport& r) { r.minimized = true; }},
        HideCase{"no title bar", [](ShellWindowReport& r) { r.titleBar = TitleBarOwner::None; }},
        HideCase{"a menu or a dock", [](ShellWindowReport& r) { r.type = ShellWindowType::Other; }},
        HideCase{"cannot be closed", [](ShellWindowReport& r) { r.canClose = false; }},
        HideCase{"the sibling tool's title",
                 [](ShellWindowReport& r) { r.title = u"Vantrel Calc"; }}));

TEST(ShellWindow, NoWindowForgetsTheLastOne) {
    WindowFacts facts = factsOf(gtkWindow());
    ShellWindowReport none;
    shellWindowFacts(none, facts);
    EXPECT_EQ(facts.foregroundWindow, kNoWindow);
    EXPECT_TRUE(facts.title.empty());
    EXPECT_EQ(facts.style, 0u);
    EXPECT_FALSE(facts.captionButtons);
}

TEST(ShellWindow, TitlesAreCutAsEveryPlatformCutsThem) {
    ShellWindowReport report = gtkWindow();
    report.title = std::u16string(300, u'x');
    EXPECT_EQ(factsOf(report).title.size(), 254u);
}

} // namespace
