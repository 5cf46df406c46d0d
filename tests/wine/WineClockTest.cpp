// hovra.exe end to end under Wine, read back from the screen's pixels.
#include "WineSession.h"

#include "Polling.h"
#include "core/settings/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The settings file in Shift-JIS, as a Japanese Windows keeps it: default switches and two
// excluded titles, "メモ帳" and the half-width "ｶﾅ".
const std::string ShiftJisSettings = "[Display]\r\nYYYY=0\r\nMMDD=1\r\nWeek=1\r\nSec=1\r\n"
                                     "Zure=0\r\nDigitalFile=\r\n\r\n[RmvList]\r\n"
                                     "RMV0001=\x83\x81\x83\x82\x92\xA0\r\n"
                                     "RMV0002=\xB6\xC5\r\n";

class WineClockTest : public WineSession {
protected:
    WineClockTest() { program.writeFile("INI/Hovra.INI", ShiftJisSettings); }
};

// The checks that cost little run at every scale, the others at 100 % and 200 %; those that do
// not depend on the scale run once.
class WineStripTest : public WineClockTest {};
INSTANTIATE_TEST_SUITE_P(EveryScale, WineStripTest, FourScales, scaleName);
INSTANTIATE_TEST_SUITE_P(TwoScales, WineClockTest, TwoScales, scaleName);
class WineClockOnceTest : public WineClockTest {};
INSTANTIATE_TEST_SUITE_P(OneScale, WineClockOnceTest, OneScale, scaleName);

// At each scale the glyphs are read in cells of the scale's factor (12 x 18 at 2x) and the
// strip stands where the formula puts it with the metrics Windows reports at that scale.
TEST_P(WineStripTest, StandsInTheTitleBarAtTheFormulasPlaceShowingNow) {
    const ProbeWindow editor = openWindow("Editor - Wine e2e", at(120), at(90), at(640), at(360));
    // The metrics Wine reports, which the formula is fed with.
    EXPECT_EQ(editor.dpi, dpi());
    if (dpi() == 96) {
        EXPECT_EQ(editor.frameY, 4);
        EXPECT_EQ(editor.captionY, 19);
        EXPECT_EQ(editor.buttonX, 18);
    }
    auto clock = startClock();

    const std::time_t before = std::time(nullptr);
    const auto reading = stripOver(editor, 60s);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(reading) << "no strip at the formula's place; last seen: "
                         << (screen.readStrip() ? TextCodec::toUtf8(screen.readStrip()->caption)
                                                : "nothing")
                         << "; output: " << clock->output();
    bool now = false;
    for (std::time_t t = before - 1; t <= after; ++t) {
        now = now || reading->caption == captionAt(ShownParts{}, t);
    }
    EXPECT_TRUE(now) << TextCodec::toUtf8(reading->caption) << " at "
                     << TextCodec::toUtf8(captionAt(ShownParts{}, after));
    EXPECT_EQ(reading->text.height, 9 * glyphFactor()) << "not read in cells of the factor";
    // The title bar as it shows, for the pictures of the strip at each scale.
    keepPicture(WindowRect{editor.rect.right - at(330), editor.rect.top, editor.rect.right,
                           editor.rect.top + 2 * editor.frameY + editor.captionY},
                "wine-title-bar-" + scaleName());
    // The clock window's caption: the name and the version with no blank between them.
    EXPECT_EQ(titleOfClass("TfmHovra"), "Hovra0.02");
    EXPECT_TRUE(clock->running());
}

// The settings are the ones beside hovra.exe, whatever folder it is started from: here one that
// holds settings of its own, which must be neither read nor added to.
TEST_P(WineClockOnceTest, ReadsTheSettingsBesideTheProgramWhenStartedFromAnotherFolder) {
    program.writeFile("INI/Hovra.INI", "[Display]\r\nYYYY=1\r\nSec=0\r\n");
    const std::filesystem::path elsewhere = desktop.privateFolder() / "elsewhere";
    std::filesystem::create_directories(elsewhere / "INI");
    const std::string decoy = "[Display]\r\nWeek=0\r\n";
    std::ofstream(elsewhere / "INI/Hovra.INI", std::ios::binary) << decoy;
    const ProbeWindow editor = openWindow("Elsewhere - Wine e2e", 120, 90, 640, 360);

    auto clock = startClock({}, elsewhere);
    const std::time_t before = std::time(nullptr);
    const auto reading = stripOver(editor, 60s);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(reading) << clock->output();
    bool beside = false;
    for (std::time_t t = before - 1; t <= after; ++t) {
        beside = beside || reading->caption == captionAt({.year = true, .seconds = false}, t);
    }
    EXPECT_TRUE(beside) << "shown: " << TextCodec::toUtf8(reading->caption)
                        << "; the settings beside the program have the year on, the seconds off";

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(elsewhere)) {
        names.push_back(entry.path().lexically_relative(elsewhere).string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"INI", "INI/Hovra.INI"}));
    std::ifstream kept(elsewhere / "INI/Hovra.INI", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), decoy);
}

TEST_P(WineClockTest, HidesOverExcludedTitlesAndItsOwnWindowAndFollowsTheFocus) {
    const ProbeWindow first = openWindow("First window", at(60), at(60), at(560), at(300));
    auto clock = startClock();
    ASSERT_TRUE(stripOver(first, 60s)) << clock->output();

    // A Japanese title holding an entry of the Shift-JIS file.
    const ProbeWindow excluded = openWindow("メモ帳 - 無題", at(200), at(200), at(600), at(300));
    EXPECT_TRUE(staysHidden()) << "shown over an excluded title";

    // The focus goes to another window: the strip follows it there.
    const ProbeWindow second = openWindow("Second window", at(300), at(330), at(500), at(260));
    EXPECT_TRUE(stripOver(second));
    ASSERT_TRUE(activate("First window"));
    EXPECT_TRUE(stripOver(first)) << "did not follow the focus back";

    // Its own window in front: hidden. Hiding the active window hands the foreground to the
    // window below, where the strip comes back.
    ASSERT_TRUE(activateClass("TfmHovra"));
    EXPECT_TRUE(waitUntil(3s, [&] { return !screen.readStrip(); })) << "shown over its own window";
    keepScreenshot();
    const std::string next = state().foregroundTitle;
    ASSERT_TRUE(next == "First window" || next == "Second window") << next;
    EXPECT_TRUE(stripOver(next == "First window" ? first : second));
    EXPECT_TRUE(clock->running());
}

// Each move is followed well inside the second a tick would take: the strip follows the
// system's window events, not the ticks. (Wine 8 raises no such event for a move itself;
// the probe raises the one Windows raises.)
TEST_P(WineClockTest, FollowsMovesAndResizesBetweenTicks) {
    const ProbeWindow editor = openWindow("Follow test", at(100), at(100), at(600), at(300));
    auto clock = startClock();
    ASSERT_TRUE(stripOver(editor, 60s)) << clock->output();
    const int places[][4] = {{180, 140, 600, 300},
                             {40, 260, 520, 280},
                             {260, 60, 700, 320},
                             {120, 200, 480, 240},
                             {60, 80, 640, 300}};
    for (const auto& place : places) {
        const std::optional<int> followed =
            moveWindow("Follow test", at(place[0]), at(place[1]), at(place[2]), at(place[3]));
        ASSERT_TRUE(followed) << "not followed to " << place[0] << "," << place[1];
        EXPECT_LT(*followed, 500) << "followed only after " << *followed << " ms";
    }
    keepScreenshot();
    EXPECT_TRUE(clock->running());
}

TEST_P(WineClockTest, RightClickOpensTheMenuAndADoubleClickEndsWithStatusZero) {
    const ProbeWindow editor = openWindow("Menu test", at(100), at(100), at(640), at(320));
    auto clock = startClock();
    const auto strip = stripOver(editor, 60s);
    ASSERT_TRUE(strip) << clock->output();
    const std::int32_t x = strip->field.x + strip->field.width / 2;
    const std::int32_t y = strip->field.y + strip->field.height / 2;

    desktop.click(x, y, 1);
    EXPECT_EQ(state().foregroundTitle, "Menu test") << "a click took the foreground";
    desktop.click(x, y, 3);
    ASSERT_TRUE(waitUntil(5s, [&] { return state().menus == 1; })) << "no menu opened";
    keepScreenshot();
    // The menu at the scale: its three items in the system's menu font at that scale.
    const DesktopState opened = state();
    ASSERT_EQ(opened.menuRects.size(), 1u);
    const WindowRect menu = opened.menuRects.front();
    std::printf("menu at %s: %d x %d\n", scaleName().c_str(), menu.right - menu.left,
                menu.bottom - menu.top);
    // Wine's menu: 126 x 54 at 100 %, 218 x 87 at 200 % (the text doubles, its padding not).
    EXPECT_GE(menu.bottom - menu.top, at(3 * 14)) << "the menu is not drawn at the scale";
    EXPECT_GE(menu.right - menu.left, at(100)) << "the menu is not drawn at the scale";
    keepPicture(
        WindowRect{menu.left - at(8), menu.top - at(8), menu.right + at(8), menu.bottom + at(8)},
        "wine-menu-" + scaleName());
    key("Escape");
    ASSERT_TRUE(waitUntil(5s, [&] { return state().menus == 0; })) << "the menu stayed open";

    // The strip comes back over the window the menu was opened from.
    const auto again = stripOver(editor);
    ASSERT_TRUE(again);
    desktop.doubleClick(again->field.x + again->field.width / 2,
                        again->field.y + again->field.height / 2);
    EXPECT_EQ(clock->waitForExit(10s), 0) << clock->output();
    EXPECT_TRUE(staysHidden());
}

// Libraries the program loads itself come from System32 only: a DLL of the same name dropped
// beside hovra.exe is never loaded, though Wine is told to prefer such a DLL to its own and a
// plain program started from that folder does load it. (shcore, which Windows always maps from
// System32, is left out: Wine's own shlwapi pulls it in before the program's first line.)
TEST_P(WineClockOnceTest, LoadsItsLibrariesFromSystem32NeverFromBesideTheProgram) {
    const std::vector<std::string> names = {"dwmapi.dll", "oleacc.dll"};
    for (const std::string& name : names) {
        std::filesystem::copy_file(windowsBuild() / "tests" / "wine" / "planted.dll",
                                   program.folder() / name);
    }
    const std::vector<std::string> preferBeside = {"WINEDLLOVERRIDES=dwmapi,oleacc=n,b"};
    const ProbeWindow editor = openWindow("Planted - Wine e2e", 120, 90, 640, 360);
    auto clock = startClock(preferBeside);
    ASSERT_TRUE(stripOver(editor, 60s)) << clock->output();
    // A screen reader's question makes the program load oleacc.
    EXPECT_TRUE(accessibleObject("TfmHovra")) << lastProbeOutput();
    for (const std::string& name : names) {
        EXPECT_FALSE(std::filesystem::exists(program.folder() / (name + ".loaded")))
            << name << " beside the program was loaded";
    }
    EXPECT_TRUE(clock->running());
    // The same folder and the same override, with a plain LoadLibraryW: the DLL beside it.
    EXPECT_EQ(runProbeBesideProgram({"load", "dwmapi.dll"}, preferBeside), 0);
    EXPECT_TRUE(std::filesystem::exists(program.folder() / "dwmapi.dll.loaded"))
        << "the planted DLL is not loaded even by a plain search: the test shows nothing";
}

TEST_P(WineClockOnceTest, ASecondStartEndsAtOnceWithStatusZero) {
    const ProbeWindow editor = openWindow("Second start", 100, 100, 640, 320);
    auto first = startClock();
    ASSERT_TRUE(stripOver(editor, 60s)) << first->output();

    auto second = startClock();
    EXPECT_EQ(second->waitForExit(20s), 0) << second->output();
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(stripOver(editor)) << "the first instance stopped showing the strip";

    // Once the first has ended, a start runs normally.
    first->terminate();
    auto third = startClock();
    EXPECT_TRUE(stripOver(editor, 20s));
    EXPECT_TRUE(third->running());
}

// Other programs' windows raise location and name events all the time (carets, tooltips, child
// windows, moves of windows in the background): the clock hears only the foreground window's
// program, so a hundred events a second from another program for ten seconds wake it not once.
// The count of what its watch took in goes up by just what a move of the foreground window
// brings, with the noise as without it.
TEST_P(WineClockOnceTest, OtherProgramsWindowEventsNeverWakeTheClock) {
    const ProbeWindow editor = openWindow("Quiet - Wine e2e", 120, 90, 640, 360);
    auto clock = startClock();
    ASSERT_TRUE(stripOver(editor, 60s)) << clock->output();
    const std::optional<std::uint64_t> atRest = reportsHeard();
    ASSERT_TRUE(atRest) << "the clock does not tell what it heard";

    const std::optional<long long> raised = raiseForeignEvents(10, 100);
    ASSERT_TRUE(raised);
    EXPECT_EQ(*raised, 10 * 100 * 7);
    // A move of the foreground window after the noise: its event comes after every one the noise
    // raised, so once the strip has followed it, all of them have been delivered or dropped.
    ASSERT_TRUE(moveWindow("Quiet - Wine e2e", 140, 100, 640, 360));
    const std::optional<std::uint64_t> afterNoise = reportsHeard();
    ASSERT_TRUE(moveWindow("Quiet - Wine e2e", 120, 90, 640, 360));
    const std::optional<std::uint64_t> afterQuiet = reportsHeard();
    ASSERT_TRUE(afterNoise && afterQuiet);
    const std::uint64_t moveAlone = *afterQuiet - *afterNoise;
    EXPECT_GE(moveAlone, 1u) << "a move of the foreground window was not heard";
    EXPECT_EQ(*afterNoise - *atRest, moveAlone)
        << "the other program's " << *raised << " events woke the clock";
    std::printf("window events taken in: %llu with the noise and a move, %llu for a move alone\n",
                static_cast<unsigned long long>(*afterNoise - *atRest),
                static_cast<unsigned long long>(moveAlone));
    EXPECT_TRUE(clock->running());
}

} // namespace
