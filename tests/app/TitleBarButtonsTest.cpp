#include "core/app/TitleBarButtons.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// What a window reports of its caption buttons (WM_GETTITLEBARINFOEX), in the coordinates of its
// own thread, turned into physical pixels; the window's rectangle and visible frame are what this
// program (per-monitor aware) reads: physical.
struct ReplyCase {
    const char* name;
    DpiAwareness awareness;
    std::int32_t windowDpi;
    MonitorScale monitor;
    WindowRect windowRect;
    std::optional<WindowRect> frame;
    WindowRect reported;
    std::optional<WindowRect> expected;
};

constexpr WindowRect Primary{0, 0, 3840, 2160};
constexpr WindowRect Second{3840, 0, 5760, 1080};

class TitleBarReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(TitleBarReply, ConvertsTheWindowsOwnCoordinatesToPhysicalPixels) {
    const ReplyCase& c = GetParam();
    const std::optional<WindowRect> buttons = TitleBarButtons::fromTitleBarInfo(
        c.reported, c.awareness, c.windowDpi, c.monitor, c.windowRect, c.frame);
    EXPECT_EQ(buttons, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TitleBarReply,
    testing::Values(
        // A per-monitor aware window answers in physical pixels.
        ReplyCase{"PerMonitor150",
                  DpiAwareness::PerMonitor,
                  144,
                  {Primary, 144},
                  {300, 200, 1500, 1000},
                  WindowRect{311, 200, 1489, 989},
                  {1282, 201, 1489, 246},
                  WindowRect{1282, 201, 1489, 246}},
        ReplyCase{"PerMonitor200",
                  DpiAwareness::PerMonitor,
                  192,
                  {Primary, 192},
                  {400, 200, 2000, 1400},
                  WindowRect{414, 200, 1986, 1386},
                  {1710, 202, 1986, 262},
                  WindowRect{1710, 202, 1986, 262}},
        // An unaware one in 96-dpi pixels, scaled up from the monitor's corner; taken as they
        // are, its buttons at 150 % would lie mid-bar (855 in a bar from 311 to 1489).
        ReplyCase{"Unaware100",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 96},
                  {200, 100, 1000, 700},
                  WindowRect{207, 100, 993, 693},
                  {855, 101, 993, 131},
                  WindowRect{855, 101, 993, 131}},
        ReplyCase{"Unaware125",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 120},
                  {250, 100, 1250, 800},
                  WindowRect{259, 100, 1241, 791},
                  {880, 81, 990, 105},
                  WindowRect{1100, 101, 1238, 131}},
        ReplyCase{"Unaware150",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 144},
                  {300, 200, 1500, 1000},
                  WindowRect{311, 200, 1489, 989},
                  {855, 134, 992, 164},
                  WindowRect{1283, 201, 1488, 246}},
        ReplyCase{"Unaware200",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 192},
                  {400, 200, 2000, 1400},
                  WindowRect{414, 200, 1986, 1386},
                  {855, 101, 993, 131},
                  WindowRect{1710, 202, 1986, 262}},
        // A system-aware one in pixels of the scale the system had when it started.
        ReplyCase{"SystemAware120On200",
                  DpiAwareness::SystemAware,
                  120,
                  {Primary, 192},
                  {400, 200, 2000, 1400},
                  WindowRect{414, 200, 1986, 1386},
                  {1080, 126, 1240, 163},
                  WindowRect{1728, 202, 1984, 261}},
        ReplyCase{"SystemAwareAtItsOwnScale",
                  DpiAwareness::SystemAware,
                  144,
                  {Primary, 144},
                  {300, 200, 1500, 1000},
                  WindowRect{311, 200, 1489, 989},
                  {1282, 201, 1489, 246},
                  WindowRect{1282, 201, 1489, 246}},
        ReplyCase{"SystemAware150On100",
                  DpiAwareness::SystemAware,
                  144,
                  {Primary, 96},
                  {200, 100, 1000, 700},
                  WindowRect{207, 100, 993, 693},
                  {1282, 152, 1489, 197},
                  WindowRect{855, 101, 993, 131}},
        // Maximised: the window reaches past the monitor by its borders, the frame is the
        // work area.
        ReplyCase{"MaximisedUnaware200",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 192},
                  {-16, -16, 3856, 2096},
                  WindowRect{0, 0, 3840, 2080},
                  {1782, 0, 1920, 29},
                  WindowRect{3564, 0, 3840, 58}},
        ReplyCase{"MaximisedUnaware125",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 120},
                  {-10, -10, 3850, 2090},
                  WindowRect{0, 0, 3840, 2080},
                  {2962, 0, 3072, 24},
                  WindowRect{3703, 0, 3840, 30}},
        ReplyCase{"MaximisedPerMonitor150",
                  DpiAwareness::PerMonitor,
                  144,
                  {Primary, 144},
                  {-11, -11, 3851, 2091},
                  WindowRect{0, 0, 3840, 2080},
                  {3633, 0, 3840, 45},
                  WindowRect{3633, 0, 3840, 45}},
        // Near the top-left corner, part of it off the screen: negative edges round too.
        ReplyCase{"NearTheCornerUnaware125",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 120},
                  {-10, -2, 490, 398},
                  WindowRect{0, -2, 480, 388},
                  {272, -1, 383, 23},
                  WindowRect{340, -1, 479, 29}},
        ReplyCase{"NearTheCornerUnaware150",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 144},
                  {-11, -5, 589, 395},
                  WindowRect{0, -5, 578, 384},
                  {247, -3, 385, 27},
                  WindowRect{371, -5, 578, 41}},
        // On a second monitor the corner that stays in place is that monitor's.
        ReplyCase{"SecondMonitorUnaware150",
                  DpiAwareness::Unaware,
                  96,
                  {Second, 144},
                  {4000, 100, 5000, 700},
                  WindowRect{4011, 100, 4989, 689},
                  {4467, 67, 4605, 97},
                  WindowRect{4781, 101, 4988, 146}},
        // What cannot be right is refused, converted or not: a minimised window's far-away
        // buttons, buttons past the visible frame, nothing at all.
        ReplyCase{"MinimisedFarAway",
                  DpiAwareness::PerMonitor,
                  96,
                  {Primary, 96},
                  {200, 100, 1000, 700},
                  WindowRect{207, 100, 993, 693},
                  {-31845, -31949, -31707, -31919},
                  std::nullopt},
        ReplyCase{"RoundedPastTheFrame",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 144},
                  {300, 200, 1500, 1000},
                  WindowRect{311, 200, 1489, 989},
                  {855, 134, 993, 164},
                  std::nullopt},
        ReplyCase{"Empty",
                  DpiAwareness::Unaware,
                  96,
                  {Primary, 192},
                  {400, 200, 2000, 1400},
                  WindowRect{414, 200, 1986, 1386},
                  {0, 0, 0, 0},
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The window manager's bounds are relative to the window, in the window's own pixels: from the
// visible frame's corner, or, where they do not fit so, from the window rectangle's; taken only
// where they end at the visible frame's right edge.
struct DwmCase {
    const char* name;
    DpiAwareness awareness;
    std::int32_t windowDpi;
    WindowRect windowRect;
    std::optional<WindowRect> frame;
    WindowRect relative;
    std::optional<WindowRect> expected;
};

class DwmBounds : public testing::TestWithParam<DwmCase> {};

TEST_P(DwmBounds, AreScaledAndAnchoredToTheVisibleFramesRightEdge) {
    const DwmCase& c = GetParam();
    EXPECT_EQ(
        TitleBarButtons::fromDwm(c.relative, c.awareness, c.windowDpi, 144, c.windowRect, c.frame),
        c.expected);
}

constexpr WindowRect Window150{300, 200, 1500, 1000};
constexpr WindowRect Frame150{311, 200, 1489, 989};
constexpr auto PerMonitor = DpiAwareness::PerMonitor;

INSTANTIATE_TEST_SUITE_P(
    Bounds, DwmBounds,
    testing::Values(
        DwmCase{"FromTheFrame",
                PerMonitor,
                144,
                Window150,
                Frame150,
                {971, 1, 1178, 46},
                WindowRect{1282, 201, 1489, 246}},
        DwmCase{"FromTheWindow",
                PerMonitor,
                144,
                Window150,
                Frame150,
                {982, 1, 1189, 46},
                WindowRect{1282, 201, 1489, 246}},
        DwmCase{"WithinTheBorder",
                PerMonitor,
                144,
                Window150,
                Frame150,
                {969, 1, 1176, 46},
                WindowRect{1280, 201, 1487, 246}},
        DwmCase{"Maximised",
                PerMonitor,
                144,
                {-16, -16, 3856, 2096},
                WindowRect{0, 0, 3840, 2080},
                {3564, 0, 3840, 58},
                WindowRect{3564, 0, 3840, 58}},
        // An unaware window's bounds count 96-dpi pixels: 138 x 30 are 207 x 45 at 150 %.
        DwmCase{"Unaware",
                DpiAwareness::Unaware,
                96,
                Window150,
                Frame150,
                {647, 1, 785, 31},
                WindowRect{1282, 202, 1489, 247}},
        DwmCase{"SystemAwareAt100",
                DpiAwareness::SystemAware,
                96,
                Window150,
                Frame150,
                {647, 1, 785, 31},
                WindowRect{1282, 202, 1489, 247}},
        // Bounds that end short of the right edge (where a program's own buttons are not), with
        // no visible frame to check them against, or that fit nowhere: nothing.
        DwmCase{
            "NotAnchored", PerMonitor, 144, Window150, Frame150, {900, 1, 1107, 46}, std::nullopt},
        DwmCase{"UnscaledUnaware",
                DpiAwareness::Unaware,
                96,
                Window150,
                Frame150,
                {1040, 1, 1178, 31},
                std::nullopt},
        DwmCase{
            "NoFrame", PerMonitor, 144, Window150, std::nullopt, {982, 1, 1189, 46}, std::nullopt},
        DwmCase{"FitsNeither", PerMonitor, 144, Window150, Frame150, {-5, 0, 10, 10}, std::nullopt},
        DwmCase{"Empty", PerMonitor, 144, Window150, Frame150, {0, 0, 0, 0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowCoordinates, AreThePhysicalPixelsScaledBackFromTheMonitorsCorner) {
    const MonitorScale second{{3840, 0, 5760, 1080}, 192};
    const WindowRect physical{4000, 100, 4400, 160};
    const WindowRect logical =
        TitleBarButtons::toWindowCoordinates(physical, DpiAwareness::Unaware, 96, second);
    EXPECT_EQ(logical, (WindowRect{3920, 50, 4120, 80}));
    EXPECT_EQ(TitleBarButtons::toPhysical(logical, DpiAwareness::Unaware, 96, second), physical);
    EXPECT_EQ(TitleBarButtons::toWindowCoordinates(physical, PerMonitor, 96, second), physical);
}

} // namespace
