#include "core/app/Tick.h"

#include "core/controls/GlyphStrip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace WindowStyle;

constexpr WindowHandle OwnWindow = 0x1000;
constexpr WindowHandle OtherWindow = 0x2000;
constexpr std::uint32_t NormalStyle = Visible | Caption | SysMenu | MinimizeBox;

// The usual situation: an 800 x 600 window with a minimize box, default switches, Monday
// 15 January 2024 at 09:05:07, on mains without a battery, the built-in glyph strip.
class TickTest : public testing::Test {
protected:
    TickTest() {
        snapshot.ownWindow = OwnWindow;
        snapshot.foregroundWindow = OtherWindow;
        snapshot.title = u"Untitled - Editor";
        snapshot.style = NormalStyle;
        snapshot.windowRect = {100, 50, 900, 650};
        snapshot.frameY = 4;
        snapshot.captionY = 19;
        snapshot.buttonX = 18;
        snapshot.now = {2024, 1, 15, 9, 5, 7, 2};
        snapshot.settings = &settings;
        snapshot.label = {GlyphStrip::BuiltinBitmapString, 6, 9};
    }

    TickOutcome tick() const { return decideTick(snapshot); }
    bool placed() const { return tick().verdict == Verdict::Place; }

    ClockSettings settings;
    TickSnapshot snapshot;
};

TEST_F(TickTest, PlacesTheStripLeftOfTheCaptionButtons) {
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.verdict, Verdict::Place);
    EXPECT_EQ(outcome.caption, u"01/15(M) 09:05:07 A");
    EXPECT_EQ(outcome.width, 122); // 19 glyphs of 6 pixels, plus 8
    EXPECT_EQ(outcome.height, 18);
    EXPECT_EQ(outcome.top, 54);
    EXPECT_EQ(outcome.left, 700);
    EXPECT_EQ(outcome.labelLeft, 3);
    EXPECT_EQ(outcome.labelTop, 4);
    EXPECT_TRUE(outcome.visible);
    EXPECT_EQ(outcome.foregroundToRestore, OtherWindow);
}

TEST_F(TickTest, HidesOverItsOwnWindow) {
    snapshot.foregroundWindow = OwnWindow;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.verdict, Verdict::Hide);
    EXPECT_FALSE(outcome.visible);
    EXPECT_EQ(outcome.foregroundToRestore, kNoWindow);
}

TEST_F(TickTest, HidesWithoutAForegroundWindow) {
    snapshot.foregroundWindow = kNoWindow;
    snapshot.title.clear();
    snapshot.style = 0;
    snapshot.windowRect = {};
    EXPECT_EQ(tick().verdict, Verdict::Hide);
}

TEST_F(TickTest, FixedTitlesHideAnywhereInTheTitleEvenWhenClosing) {
    snapshot.closingMark = 99;
    for (const std::u16string title : {u"Vantrel Calc", u"My Vantrel Calc 2", u"Windows の終了",
                                       u"[Windows のシャットダウン]"}) {
        snapshot.title = title;
        EXPECT_FALSE(placed()) << std::string(title.begin(), title.end());
    }
    snapshot.title = u"vantrel calc"; // case-sensitive
    EXPECT_TRUE(placed());
}

struct ExclusionCase {
    std::vector<std::u16string> list;
    std::u16string title;
    bool placed;
};

class TickExclusion : public TickTest, public testing::WithParamInterface<ExclusionCase> {};

TEST_P(TickExclusion, EntriesAreCaseSensitiveFragmentsOfTheTitle) {
    settings.RmvList = GetParam().list;
    snapshot.title = GetParam().title;
    EXPECT_EQ(placed(), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(Entries, TickExclusion,
                         testing::Values(ExclusionCase{{u"Note"}, u"Notepad", false},
                                         ExclusionCase{{u"note"}, u"Notepad", true},
                                         ExclusionCase{{u"pad"}, u"Notepad", false},
                                         ExclusionCase{{u"xyz", u"tep"}, u"Notepad", false},
                                         ExclusionCase{{u""}, u"Notepad", true},
                                         ExclusionCase{{u""}, u"", true},
                                         ExclusionCase{{u" Note"}, u"Notepad", true},
                                         ExclusionCase{{u"端末"}, u"端末 - bash", false}));

TEST_F(TickTest, ClosingWindowNoLongerConsultsTheList) {
    settings.RmvList = {u"Note"};
    snapshot.title = u"Notepad";
    snapshot.closingMark = 99;
    EXPECT_TRUE(placed());
}

struct StyleCase {
    std::uint32_t style;
    bool placed;
};

class TickStyle : public TickTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(TickStyle, NeedsAVisibleEnabledWindowWithCaptionAndSystemMenu) {
    snapshot.style = GetParam().style;
    EXPECT_EQ(placed(), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(Styles, TickStyle,
                         testing::Values(StyleCase{Visible | Caption | SysMenu, true},
                                         StyleCase{Visible | Border | SysMenu, true},
                                         StyleCase{Visible | DlgFrame | SysMenu, true},
                                         StyleCase{Visible | Caption, false},
                                         StyleCase{Visible | SysMenu, false},
                                         StyleCase{Caption | SysMenu, false},
                                         StyleCase{Visible | Disabled | Caption | SysMenu, false},
                                         StyleCase{0, false},
                                         StyleCase{0xFFFFFFFF & ~Disabled, true}));

TEST_F(TickTest, WithoutMinimizeOrMaximizeBoxTwoButtonsAreSkipped) {
    snapshot.style = Visible | Caption | SysMenu;
    EXPECT_EQ(tick().left, 736);
    snapshot.style = Visible | Caption | SysMenu | MaximizeBox;
    EXPECT_EQ(tick().left, 700);
}

struct ShiftCase {
    std::u16string zure;
    std::int32_t left;
};

class TickShift : public TickTest, public testing::WithParamInterface<ShiftCase> {};

TEST_P(TickShift, MovesTheStripLeftBySignedPixels) {
    snapshot.shift = readShift(GetParam().zure);
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.left, GetParam().left);
    EXPECT_TRUE(outcome.visible); // the shift never enters the room test
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TickShift,
    testing::Values(ShiftCase{u"0", 700}, ShiftCase{u"10", 690}, ShiftCase{u"-20", 720},
                    ShiftCase{u"+5", 695}, ShiftCase{u"$14", 680}, ShiftCase{u"0x14", 680},
                    ShiftCase{u"0X1e", 670}, ShiftCase{u"-$A", 710}, ShiftCase{u"abc", 700},
                    ShiftCase{u"", 700}, ShiftCase{u"12a", 700}, ShiftCase{u" 10", 700},
                    ShiftCase{u"$", 700}, ShiftCase{u"-", 700}, ShiftCase{u"$G", 700},
                    ShiftCase{u"2147483647", 700 - 2147483647}, ShiftCase{u"2147483648", 700},
                    // 700 + 2^31 wraps around, as 32-bit arithmetic does.
                    ShiftCase{u"-2147483648", -2147482948}, ShiftCase{u"99999999999999999999", 700},
                    ShiftCase{u"600", 100}, ShiftCase{u"-5000", 5700},
                    // Hexadecimal digits are the 32 bits of the number, as for the switches.
                    ShiftCase{u"$FFFFFFFF", 701}, ShiftCase{u"0xFFFFFFF6", 710},
                    ShiftCase{u"-$FFFFFFFF", 699}, ShiftCase{u"$100000000", 700}));

TEST_F(TickTest, UsesTheShiftReadWhenTheSettingsLoadedNotTheText) {
    settings.ZureText = u"10";
    snapshot.shift = 0;
    EXPECT_EQ(tick().left, 700);
    snapshot.shift = 10;
    EXPECT_EQ(tick().left, 690);
}

TEST_F(TickTest, TooNarrowATitleBarHidesTheStrip) {
    snapshot.windowRect = {750, 50, 900, 650}; // room 72 < 122
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.verdict, Verdict::Place);
    EXPECT_FALSE(outcome.visible);
    EXPECT_EQ(outcome.foregroundToRestore, kNoWindow);
}

TEST_F(TickTest, RoomExactlyTheStripWidthIsEnough) {
    snapshot.windowRect = {900 - 122 - 78, 50, 900, 650};
    EXPECT_TRUE(tick().visible);
    snapshot.windowRect.left += 1;
    EXPECT_FALSE(tick().visible);
}

TEST_F(TickTest, WidthFollowsTheCaptionOfThisTick) {
    snapshot.power = {0, 9, 0, 0};
    EXPECT_EQ(tick().caption, u"01/15(M) 09:05:07 B9%");
    EXPECT_EQ(tick().width, 6 * 21 + 8);
    snapshot.power = {0, 10, 0, 0};
    EXPECT_EQ(tick().width, 6 * 22 + 8);
    EXPECT_EQ(tick().left, 900 - (6 * 22 + 8) - 4 - 72 - 2);
}

TEST_F(TickTest, WeekdayWithoutDateStandsRightBeforeTheTime) {
    settings.MMDDDisp = false;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.caption, u"(M)09:05:07 A");
    EXPECT_EQ(outcome.width, 6 * 13 + 8);
}

TEST_F(TickTest, YearAndBatteryCaption) {
    settings.YYYYDisp = true;
    settings.SecDisp = false;
    snapshot.power = {1, 80, 0, 0};
    EXPECT_EQ(tick().caption, u"2024/01/15(M) 09:05 A(80%)");
}

TEST_F(TickTest, LabelSizeComesFromTheFaceOfTheLabel) {
    // A replacement strip with 5 x 12 cells that knows no weekday letters.
    snapshot.label = {u"0123456789/: A", 5, 12};
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.caption, u"01/15(M) 09:05:07 A");
    EXPECT_EQ(outcome.width, 5 * 16 + 8);
    EXPECT_EQ(outcome.labelLeft, 44 - 40 - 1);
    EXPECT_EQ(outcome.labelTop, 9 - 6 - 1);
}

TEST_F(TickTest, HalvingRoundsTowardZero) {
    snapshot.captionY = 0; // H = -1
    snapshot.label.cellWidth = 5;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.height, -1);
    EXPECT_EQ(outcome.labelTop, 0 - 4 - 1);
    EXPECT_EQ(outcome.labelLeft, (95 + 8) / 2 - 95 / 2 - 1); // 51 - 47 - 1
    snapshot.captionY = -10;                                 // H = -11
    EXPECT_EQ(tick().labelTop, -5 - 4 - 1);
}

TEST_F(TickTest, ExtremeCoordinatesWrapInsteadOfOverflowing) {
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    snapshot.windowRect = {Min, Min, Min + 10, Min + 10};
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.left, std::numeric_limits<std::int32_t>::max() - 189);
    EXPECT_EQ(outcome.top, Min + 4);
    EXPECT_FALSE(outcome.visible);
}

// Caption buttons and the visible frame as Windows 10 reports them for the same 800 x 600
// window: 7-pixel invisible borders at the sides and the bottom, three 46 x 30 buttons.
struct ReportedCase {
    const char* name;
    std::optional<WindowRect> buttons;
    std::optional<WindowRect> frame;
    std::int32_t left;
    std::int32_t top;
    std::int32_t height;
    bool visible;
};

constexpr WindowRect Win10Buttons{755, 51, 893, 81};
constexpr WindowRect Win10Frame{107, 50, 893, 643};

class TickReported : public TickTest, public testing::WithParamInterface<ReportedCase> {};

TEST_P(TickReported, PlacesBesideReportedButtonsElseByTheMetrics) {
    snapshot.captionY = 23;
    snapshot.buttonX = 36;
    snapshot.captionButtons = GetParam().buttons;
    snapshot.visibleFrame = GetParam().frame;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.left, GetParam().left);
    EXPECT_EQ(outcome.top, GetParam().top);
    EXPECT_EQ(outcome.height, GetParam().height);
    EXPECT_EQ(outcome.width, 122);
    EXPECT_EQ(outcome.labelTop, GetParam().height / 2 - 4 - 1);
    EXPECT_EQ(outcome.visible, GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, TickReported,
    testing::Values(
        // 2 pixels left of the buttons, 22 high and centred on their 30.
        ReportedCase{"ButtonsAndFrame", Win10Buttons, Win10Frame, 755 - 2 - 122, 55, 22, true},
        ReportedCase{"ButtonsOnly", Win10Buttons, std::nullopt, 631, 55, 22, true},
        // Nothing reported (Wine, X11), or only the frame: the metrics, 900 - 122 - 4 - 144 - 2.
        ReportedCase{"Nothing", std::nullopt, std::nullopt, 628, 54, 22, true},
        ReportedCase{"FrameOnly", std::nullopt, Win10Frame, 628, 54, 22, true},
        // Reports that cannot be right are not used: empty, outside the window (a minimised
        // window's), or outside the visible frame.
        ReportedCase{"EmptyButtons", WindowRect{}, Win10Frame, 628, 54, 22, true},
        ReportedCase{"InvertedButtons", WindowRect{893, 51, 755, 81}, Win10Frame, 628, 54, 22,
                     true},
        ReportedCase{"ButtonsOffScreen", WindowRect{-31845, -31949, -31707, -31919}, Win10Frame,
                     628, 54, 22, true},
        ReportedCase{"ButtonsBeyondTheFrame", WindowRect{755, 51, 899, 81}, Win10Frame, 628, 54, 22,
                     true},
        ReportedCase{"FrameBeyondTheWindow", Win10Buttons, WindowRect{90, 50, 893, 643}, 631, 55,
                     22, true},
        // Buttons lower than the caption metric: the strip takes their height.
        ReportedCase{"LowButtons", WindowRect{755, 51, 893, 65}, Win10Frame, 631, 51, 14, true},
        // The room ends at the visible frame's left edge: 753 - 631 = 122 still fits.
        ReportedCase{"RoomExactlyEnough", Win10Buttons, WindowRect{631, 50, 893, 643}, 631, 55, 22,
                     true},
        ReportedCase{"RoomTooSmall", Win10Buttons, WindowRect{632, 50, 893, 643}, 631, 55, 22,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's own hit tests, over the same 800 x 600 window: they come before every report.
struct HitCase {
    const char* name;
    CaptionHits hits;
    std::int32_t left;
    std::int32_t top;
    std::int32_t height;
    bool visible;
};

class TickHits : public TickTest, public testing::WithParamInterface<HitCase> {};

TEST_P(TickHits, StandsOverTheDragAreaBesideTheLeftmostButtonOrHides) {
    snapshot.captionButtons = Win10Buttons;
    snapshot.visibleFrame = Win10Frame;
    snapshot.captionHits = GetParam().hits;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.left, GetParam().left);
    EXPECT_EQ(outcome.top, GetParam().top);
    EXPECT_EQ(outcome.height, GetParam().height);
    EXPECT_EQ(outcome.labelTop, GetParam().height / 2 - 4 - 1);
    EXPECT_EQ(outcome.visible, GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, TickHits,
    testing::Values(
        // Three 46-pixel buttons drawn by the program, a drag area 34 high: the rule's 18 rows,
        // centred on the band.
        HitCase{"ChromiumLike", {755, 555, 54, 88}, 755 - 2 - 122, 54 + 8, 18, true},
        // A band lower than the rule: the band's height.
        HitCase{"LowBand", {755, 555, 54, 64}, 631, 54, 10, true},
        // The drag area holds exactly the strip and the 2 pixels, or one pixel less.
        HitCase{"DragAreaExactlyEnough", {755, 755 - 2 - 122, 54, 88}, 631, 62, 18, true},
        HitCase{"DragAreaTooNarrow", {755, 755 - 2 - 121, 54, 88}, 631, 62, 18, false},
        HitCase{"TerminalLike", {755, 751, 54, 88}, 631, 62, 18, false},
        // The visible frame's left edge still bounds the room.
        HitCase{"DragAreaPastTheFrame", {300, 0, 54, 88}, 176, 62, 18, true},
        HitCase{"FramePastTheDragArea", {230, 0, 54, 88}, 106, 62, 18, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A maximised window's rectangle reaches past its monitor by the resize borders; the strip
// stays inside the monitor's work area.
TEST_F(TickTest, StaysInsideTheWorkArea) {
    snapshot.windowRect = {-8, -8, 1928, 1040};
    snapshot.frameY = 4; // the formula alone would put it 4 pixels above the monitor
    snapshot.workArea = WindowRect{0, 0, 1920, 1032};
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.top, 0);
    EXPECT_EQ(outcome.left, 1928 - 4 - 72 - 2 - 122);
    snapshot.workArea = WindowRect{0, 0, 1800, 1032};
    EXPECT_EQ(tick().left, 1800 - 122);
    snapshot.workArea = WindowRect{1750, 0, 3000, 1032};
    EXPECT_FALSE(tick().visible);
}

TEST_F(TickTest, ShiftMovesTheStripBesideReportedButtonsToo) {
    snapshot.captionButtons = Win10Buttons;
    snapshot.visibleFrame = Win10Frame;
    snapshot.shift = 10;
    EXPECT_EQ(tick().left, 755 - 2 - 122 - 10);
}

TEST_F(TickTest, MissingSettingsReadAsDefaults) {
    snapshot.settings = nullptr;
    EXPECT_EQ(tick().caption, u"01/15(M) 09:05:07 A");
}

TEST_F(TickTest, KnownCaptionButtonsReplaceTheButtonWidthRule) {
    // 48 pixels of buttons right of the strip, whatever the style says.
    snapshot.captionButtonsWidth = 48;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.left, 900 - 122 - 4 - 48 - 2);
    EXPECT_EQ(outcome.top, 54);
    snapshot.style = Visible | Caption | SysMenu;
    EXPECT_EQ(tick().left, 900 - 122 - 4 - 48 - 2);
    snapshot.shift = readShift(u"10");
    EXPECT_EQ(tick().left, 900 - 122 - 4 - 48 - 2 - 10);
    // The room counts the same buttons: exactly the strip's width still fits.
    snapshot.windowRect.left = 900 - 4 - 48 - 2 - 122;
    EXPECT_TRUE(tick().visible);
    snapshot.windowRect.left += 1;
    EXPECT_FALSE(tick().visible);
    snapshot.captionButtonsWidth = 0;
    EXPECT_TRUE(tick().visible);
}

struct BarCase {
    std::int32_t captionY;
    std::int32_t cellHeight;
    std::int32_t height;
    std::int32_t top;      // below the window's top edge, which lies 4 above the bar
    std::int32_t labelTop; // inside the strip
};

class TickTallBar : public TickTest, public testing::WithParamInterface<BarCase> {};

TEST_P(TickTallBar, StripKeepsTheGlyphsHeightCentredInBarsTallerThan24) {
    snapshot.captionY = GetParam().captionY;
    snapshot.label.cellHeight = GetParam().cellHeight;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.height, GetParam().height);
    EXPECT_EQ(outcome.top - 50, GetParam().top);
    EXPECT_EQ(outcome.labelTop, GetParam().labelTop);
    EXPECT_EQ(outcome.left, 700) << "the bar's height never moves the strip sideways";
}

INSTANTIATE_TEST_SUITE_P(
    Bars, TickTallBar,
    testing::Values(
        // Up to 24 pixels: as high as the bar less one, at its top.
        BarCase{19, 9, 18, 4, 4}, BarCase{24, 9, 23, 4, 6}, BarCase{12, 9, 11, 4, 0},
        // Taller: the glyphs' height and 9 rows, centred in the bar less its last row.
        BarCase{25, 9, 18, 4 + 3, 4}, BarCase{37, 9, 18, 4 + 9, 4}, BarCase{41, 9, 18, 4 + 11, 4},
        BarCase{80, 9, 18, 4 + 30, 4},
        // Taller glyphs of a replacement strip keep their margins, up to the whole bar.
        BarCase{41, 20, 29, 4 + 5, 3}, BarCase{41, 36, 40, 4 + 0, 1}));

// Where the platform gives the monitor's dots per inch (Windows), the glyphs are drawn at a
// whole factor of it and everything inside the strip, and the shift, grows with them; the
// title bar's metrics are the monitor's already.
struct ScaleCase {
    const char* name;
    std::int32_t dpi, frameY, captionY, buttonX;
    std::int32_t scale, width, height, top, left, labelLeft, labelTop;
};

class TickAtScale : public TickTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(TickAtScale, GlyphsAtAWholeFactorOfTheMonitorsScale) {
    const ScaleCase& c = GetParam();
    snapshot.dpi = c.dpi;
    snapshot.frameY = c.frameY;
    snapshot.captionY = c.captionY;
    snapshot.buttonX = c.buttonX;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.scale, c.scale);
    EXPECT_EQ(outcome.width, c.width);
    EXPECT_EQ(outcome.height, c.height);
    EXPECT_EQ(outcome.top, c.top);
    EXPECT_EQ(outcome.left, c.left);
    EXPECT_EQ(outcome.labelLeft, c.labelLeft);
    EXPECT_EQ(outcome.labelTop, c.labelTop);
    EXPECT_TRUE(outcome.visible);

    // The shift is in pixels at 1x: it moves the strip by that many cells' pixels.
    snapshot.shift = 10;
    EXPECT_EQ(tick().left, c.left - 10 * c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, TickAtScale,
    testing::Values(
        // Wine's metrics at 96, 120, 144 and 192 dpi; 19 glyphs of the default caption.
        ScaleCase{"Wine96", 96, 4, 19, 18, 1, 122, 18, 54, 700, 3, 4},
        // 1.25 is 1x; the 24-pixel bar holds the strip 23 high.
        ScaleCase{"Wine120", 120, 4, 24, 23, 1, 122, 23, 54, 802 - 122, 3, 6},
        // 1.5 would be 2x, but 2x glyphs in Wine's 28-pixel bar would touch the bevel: 1x,
        // centred in the taller bar.
        ScaleCase{"Wine144", 144, 5, 28, 27, 1, 122, 18, 59, 785 - 122, 3, 4},
        // A Windows 10 bar at 150 % holds them: 12 x 18 cells, 16 pixels of padding, the
        // label 6 in and 5 down inside a 2-pixel bevel.
        ScaleCase{"Windows144", 144, 6, 34, 34, 2, 244, 33, 56, 756 - 244, 6, 5},
        ScaleCase{"Wine192", 192, 5, 37, 36, 2, 244, 36, 55, 749 - 244, 6, 7},
        ScaleCase{"Windows288", 288, 8, 57, 54, 3, 366, 56, 58, 674 - 366, 9, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TickTest, WithoutTheMonitorsScaleTheLabelFaceIsInDevicePixelsAlready) {
    // The Qt front end gives its cells at its own factor and no dpi: nothing more is scaled.
    snapshot.label.cellWidth = 12;
    snapshot.label.cellHeight = 18;
    snapshot.captionY = 37;
    const TickOutcome outcome = tick();
    EXPECT_EQ(outcome.scale, 1);
    EXPECT_EQ(outcome.width, 19 * 12 + 8);
    EXPECT_EQ(outcome.height, 18 + 9);
    EXPECT_EQ(outcome.labelLeft, 3);
}

// Delay to the next tick from a time `offset` into a second.
std::chrono::milliseconds delayAt(std::chrono::microseconds offset) {
    using namespace std::chrono;
    const sys_seconds second = sys_days{2024y / January / 15} + 9h + 5min + 7s;
    return nextTickDelay(system_clock::time_point{second} + offset);
}

TEST(NextTickDelay, LandsJustPastTheNextSecond) {
    using namespace std::chrono_literals;
    EXPECT_EQ(delayAt(0us), 1010ms);
    EXPECT_EQ(delayAt(200us), 1010ms);
    EXPECT_EQ(delayAt(1ms), 1009ms);
    EXPECT_EQ(delayAt(12ms), 998ms);
    EXPECT_EQ(delayAt(500ms), 510ms);
    EXPECT_EQ(delayAt(990ms), 20ms);
    EXPECT_EQ(delayAt(999ms), 11ms);
    EXPECT_EQ(delayAt(999'999us), 11ms);
}

TEST(NextTickDelay, EveryTickReadsTheNextSecond) {
    using namespace std::chrono;
    const auto start = system_clock::time_point{sys_days{1969y / December / 31} + 23h + 59min};
    for (microseconds offset{0}; offset < 3s; offset += 997us) {
        const auto now = start + offset;
        const milliseconds delay = nextTickDelay(now);
        ASSERT_GT(delay, 0ms);
        ASSERT_LE(delay, 1010ms);
        ASSERT_EQ(floor<seconds>(now + delay), floor<seconds>(now) + 1s) << offset.count();
        ASSERT_GE(now + delay - floor<seconds>(now + delay), 10ms) << offset.count();
    }
}

// A timer that keeps its period from a tick on phase fires again in the next second, past its
// start; one that wandered (a slewed clock, a late wake-up) is set again.
TEST(OnTickPhase, KeepsThePeriodOnlyJustPastTheSecond) {
    using namespace std::chrono;
    const auto second = system_clock::time_point{sys_days{2024y / January / 15} + 9h + 5min + 7s};
    for (const auto& [offset, kept] :
         {std::pair{10ms, true}, std::pair{5ms, true}, std::pair{30ms, true}, std::pair{4ms, false},
          std::pair{31ms, false}, std::pair{0ms, false}, std::pair{500ms, false},
          std::pair{999ms, false}}) {
        EXPECT_EQ(onTickPhase(second + offset), kept) << offset.count();
        if (kept) {
            EXPECT_EQ(floor<seconds>(second + offset + 1000ms), second + 1s);
        }
    }
}

} // namespace
