// hovra.exe's details under Wine: the tooltip on a real hover, and the name a screen reader
// gets through MSAA.
#include "WineSession.h"

#include "ExpectedCaption.h"
#include "Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testing::ContainsRegex;
using testing::HasSubstr;

namespace {

// "12月17日 木曜日 16時42分05秒 電源 AC": the default switches in words, on mains without a
// battery, as Wine reports.
std::string spokenCaption(std::time_t when) {
    // Nothing is put between the two parts, so spokenDateTime() has to end with the space that
    // stands before 電源 in the example above.
    return spokenDateTime(when) + "電源 AC";
}

// Roles are plain numbers, one for each control, and are compared with ==. The State constants are
// bits that combine and are tested with &: a control both checked and focused reads 0x10 | 0x4 =
// 0x14.
constexpr long RoleStaticText = 41;  // ROLE_SYSTEM_STATICTEXT
constexpr long RoleText = 42;        // ROLE_SYSTEM_TEXT
constexpr long RoleCheckButton = 44; // ROLE_SYSTEM_CHECKBUTTON
constexpr long RoleList = 33;        // ROLE_SYSTEM_LIST
constexpr long StateUnavailable = 0x1;
constexpr long StateChecked = 0x10;
constexpr long StateFocused = 0x4;
constexpr long StateInvisible = 0x8000;

// The details do not depend on the display scale: at 100 % once.
class WineDetailsTest : public WineSession {};
// A TEST_P body runs only through such an instantiation, once for each value in OneScale;
// scaleName gives the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(OneScale, WineDetailsTest, OneScale, scaleName);

TEST_P(WineDetailsTest, AScreenReaderGetsWhatTheStripShowsAsStaticText) {
    const ProbeWindow editor = openWindow("Editor - Wine e2e", 120, 90, 640, 360);
    auto clock = startClock();
    ASSERT_TRUE(stripOver(editor, 60s)) << clock->output();

    // The clock ticks during the query, so the time is taken on both sides of it and the name may
    // match any second in between.
    const std::time_t before = std::time(nullptr);
    const auto object = accessibleObject("TfmHovra");
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(object) << "AccessibleObjectFromWindow gave nothing: " << lastProbeOutput();
    EXPECT_EQ(object->first, RoleStaticText);
    bool now = false;
    // Starts one second early because the name may have been made just before the tick. With
    // before = 100 and after = 101, the captions for 99, 100 and 101 are accepted.
    for (std::time_t t = before - 1; t <= after; ++t) {
        now = now || object->second == spokenCaption(t);
    }
    EXPECT_TRUE(now) << object->second << " at " << spokenCaption(after);
    // The window's own caption is not the accessible name: it stays as it was.
    EXPECT_EQ(titleOfClass("TfmHovra"), "Hovra0.02");
}

// Found by pointer (the panel under it), the strip answers with its name, cannot take the focus,
// and its default action opens the menu; the keyboard opens the menu with Ctrl+Alt+Shift+H,
// below the strip.
TEST_P(WineDetailsTest, AScreenReaderAndTheKeyboardReachTheMenu) {
    const ProbeWindow editor = openWindow("Editor - Wine e2e", 120, 90, 640, 360);
    auto clock = startClock();
    const auto strip = stripOver(editor, 60s);
    ASSERT_TRUE(strip) << clock->output();
    const int x = strip->field.x + strip->field.width / 2;
    const int y = strip->field.y + strip->field.height / 2;

    const std::time_t before = std::time(nullptr);
    // With false the object under the point is only read; the call with true further down also
    // runs its default action, after which a menu is expected.
    const std::optional<std::string> found = accessibleAt(x, y, false);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(found) << lastProbeOutput();
    // The answer is one line: role, state in hex, name, a tab, then the action. The name has
    // spaces in it, so >> would cut it after the date; it is read up to the tab instead.
    std::istringstream fields(*found);
    long role = 0;
    std::string stateHex;
    std::string name;
    std::string action;
    fields >> role >> stateHex;
    // Extraction with >> stops before the separator that follows the state. That one character is
    // dropped here, or it would become part of the reading of the name.
    fields.ignore(1);
    std::getline(fields, name, '\t');
    std::getline(fields, action);
    EXPECT_EQ(role, RoleStaticText) << *found;
    // 0x100000 is the MSAA bit for focusable. The text is parsed in base 16, and std::stoul throws
    // if no digits were read.
    EXPECT_EQ(std::stoul(stateHex, nullptr, 16) & 0x100000u, 0u) << "focusable: " << *found;
    bool now = false;
    for (std::time_t t = before - 1; t <= after; ++t) {
        now = now || name == spokenCaption(t);
    }
    EXPECT_TRUE(now) << name;
    EXPECT_EQ(action, "メニューを開く");

    ASSERT_TRUE(accessibleAt(x, y, true)) << lastProbeOutput();
    EXPECT_TRUE(waitUntil(5s, [&] { return state().menus == 1; })) << "no menu opened";
    key("Escape");
    // This must hold before going on: with the first menu still up, the count of 1 awaited after
    // the shortcut would be met without the shortcut doing anything.
    ASSERT_TRUE(waitUntil(5s, [&] { return state().menus == 0; })) << "the menu stayed open";

    const auto again = stripOver(editor);
    ASSERT_TRUE(again);
    key("ctrl+alt+shift+h");
    ASSERT_TRUE(waitUntil(5s, [&] { return state().menus == 1; })) << "no menu from the keys";
    const DesktopState opened = state();
    // Checked with ASSERT because front() on an empty vector is undefined. The size and the
    // rectangle come from the same snapshot, so a menu closing in between cannot upset them.
    ASSERT_EQ(opened.menuRects.size(), 1u);
    EXPECT_GE(opened.menuRects.front().top, again->field.y) << "not below the strip";
    keepScreenshot();
    key("Escape");
    EXPECT_TRUE(waitUntil(5s, [&] { return state().menus == 0; })) << "the menu stayed open";
    EXPECT_TRUE(clock->running());
}

TEST_P(WineDetailsTest, ARestOnTheStripShowsTheDetailsUntilTheMouseLeaves) {
    // Written before the clock starts. The third zone does not exist, which shows that a bad entry
    // gets its own line and leaves the other zones intact.
    program.writeFile("INI/Hovra.INI", "[Zones]\r\n"
                                       "ニューヨーク=America/New_York\r\n"
                                       "ベルリン=Europe/Berlin\r\n"
                                       "Moon=Nowhere/Moon\r\n");
    const ProbeWindow editor = openWindow("Editor - Wine e2e", 120, 90, 640, 360);
    auto clock = startClock();
    const auto strip = stripOver(editor, 60s);
    ASSERT_TRUE(strip) << clock->output();

    desktop.movePointer(strip->field.x + strip->field.width / 2,
                        strip->field.y + strip->field.height / 2);
    std::optional<std::string> tip;
    // The condition stores each reading in tip, so the text checked below is the very one that
    // ended the wait.
    ASSERT_TRUE(waitUntil(10s, [&] { return (tip = clockTooltip()).has_value(); }))
        << "no tooltip came up";
    const std::time_t shownAt = std::time(nullptr);
    keepScreenshot();

    // The second before is accepted too, for midnight: a tooltip made at 23:59:59 and timed at
    // 00:00:00 still carries the previous day's date.
    EXPECT_TRUE(tip->starts_with(fullDate(shownAt)) || tip->starts_with(fullDate(shownAt - 1)))
        << *tip;
    // The line breaks on both sides make the pattern match a whole line, not part of a longer one.
    EXPECT_THAT(*tip, ContainsRegex("\n[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\n"));
    EXPECT_THAT(*tip, HasSubstr("\n電源: AC\n"));
    // A matching line is "ニューヨーク: 12月17日(木) 02:42 (時差 -14:00)". New York must be behind the local
    // time, while Berlin below may have either sign.
    EXPECT_THAT(*tip, ContainsRegex("\nニューヨーク: [0-9]+月[0-9]+日\\(.+\\) [0-9:]+ "
                                    "\\(時差 -[0-9]+:[0-9][0-9]\\)\n"));
    EXPECT_THAT(*tip, ContainsRegex("\nベルリン: [0-9]+月[0-9]+日\\(.+\\) [0-9:]+ "
                                    "\\(時差 [-+][0-9]+:[0-9][0-9]\\)\n"));
    // No line break follows the last zone, so this also checks that the entry written last in the
    // file ends the tooltip.
    EXPECT_TRUE(tip->ends_with("\nMoon: unknown zone")) << *tip;

    // Up, it follows the seconds, and the strip stays where it was.
    const std::string first = *tip;
    EXPECT_TRUE(waitUntil(5s,
                          [&] {
                              // A missing tooltip does not count as a change: there must be a
                              // text, and it must differ from the first.
                              const auto now = clockTooltip();
                              return now && *now != first;
                          }))
        << "the tooltip kept " << first;
    EXPECT_EQ(state().foregroundTitle, "Editor - Wine e2e");
    const auto still = screen.readStrip();
    ASSERT_TRUE(still);
    EXPECT_EQ(still->field, strip->field);

    const auto client = clientArea("Editor - Wine e2e");
    ASSERT_TRUE(client);
    desktop.movePointer((client->left + client->right) / 2, (client->top + client->bottom) / 2);
    EXPECT_TRUE(waitUntil(5s, [&] { return !clockTooltip(); }))
        << "the tooltip stayed after the mouse left";
}

// The settings dialog's controls as a screen reader in another program gets them: each named
// as its label shows, with its role, its number or text, its tick or the selected title.
TEST_P(WineDetailsTest, AScreenReaderGetsTheSettingsDialogsControlsWithTheirValues) {
    // These switches decide the ticks expected in the table below: date and seconds on, year and
    // weekday off.
    program.writeFile("INI/Hovra.INI", "[Display]\r\nYYYY=0\r\nMMDD=1\r\nWeek=0\r\nSec=1\r\n"
                                       "\r\n[RmvList]\r\nRMV0001=first\r\nRMV0002=second\r\n");
    const ProbeWindow editor = openWindow("Editor - Wine e2e", 120, 90, 640, 360);
    auto clock = startClock();
    const auto strip = stripOver(editor, 60s);
    ASSERT_TRUE(strip) << clock->output();
    desktop.click(strip->field.x + strip->field.width / 2, strip->field.y + strip->field.height / 2,
                  3);
    ASSERT_TRUE(waitUntil(5s, [&] { return state().menus == 1; })) << "no menu opened";
    key("s");
    std::optional<WindowRect> dialog;
    ASSERT_TRUE(waitUntil(15s, [&] { return (dialog = clientArea("Hovra設定")).has_value(); }))
        << "no settings dialog; output: " << clock->output();

    // The user types a shift into the edit that has the focus, and picks the second title: rows
    // of 12 pixels from 2, 272 in the dialog.
    ASSERT_TRUE(waitUntil(10s,
                          [&] {
                              // key() names no target, so the keystrokes below need a control that
                              // already has the focus.
                              const auto controls = accessibleControls("Hovra設定");
                              return std::any_of(
                                  controls.begin(), controls.end(),
                                  [](const auto& c) { return (c.state & StateFocused) != 0; });
                          }))
        << "no control has the focus: " << lastProbeOutput();
    // BackSpace removes the starting figure, so that the field ends up with exactly "42".
    for (const char* name : {"BackSpace", "4", "2"}) {
        key(name);
    }
    // The first row starts at 272 + 2 = 274; 12 more skips it and 6 reaches the middle of the
    // second, at y = 292 in the dialog.
    desktop.click(dialog->left + 40, dialog->top + 272 + 2 + 12 + 6, 1);
    std::vector<AccessibleControl> controls;
    // Searches the latest content of controls, which is captured by reference, and returns a copy
    // that stays valid when the vector is filled again. The role must match as well, since a label
    // could share its control's name.
    const auto find = [&](const std::string& name, long role) {
        const auto found = std::find_if(controls.begin(), controls.end(), [&](const auto& c) {
            return c.name == name && c.role == role;
        });
        return found != controls.end() ? std::optional<AccessibleControl>(*found) : std::nullopt;
    };
    EXPECT_TRUE(waitUntil(10s,
                          [&] {
                              // The reading that ends this wait stays in controls, and the whole
                              // table is checked against it.
                              controls = accessibleControls("Hovra設定");
                              const auto list = find("除外リスト", RoleList);
                              return list && list->value == "second";
                          }))
        << "the list's selected title is not read: " << lastProbeOutput();

    // A value of nullopt means the control reports no value at all, which differs from "", an
    // empty one. All bits in statesOn must be set and all in statesOff clear; other bits are not
    // looked at.
    struct Expected {
        const char* name;
        long role;
        std::optional<std::string> value;
        long statesOn;
        long statesOff;
    };
    // The list has the focus because the click on its second row came after the typing.
    const Expected expected[] = {
        {"表示領域を左にずらすドット数", RoleText, "42", 0, StateUnavailable},
        {"Windowﾀｲﾄﾙ", RoleText, "", 0, 0},
        // Kept but never shown.
        {"ビットマップフォント", RoleText, "", StateInvisible, 0},
        {"日付を表示", RoleCheckButton, std::nullopt, StateChecked, StateUnavailable},
        {"年も表示", RoleCheckButton, std::nullopt, 0, StateChecked | StateUnavailable},
        {"曜日を表示", RoleCheckButton, std::nullopt, 0, StateChecked},
        {"秒を表示", RoleCheckButton, std::nullopt, StateChecked, StateUnavailable},
        {"除外リスト", RoleList, "second", StateFocused, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto control = find(e.name, e.role);
        ASSERT_TRUE(control) << lastProbeOutput();
        EXPECT_EQ(control->value, e.value);
        // For the year switch statesOff is 0x10 | 0x1 = 0x11, so either bit alone fails the check
        // after this one.
        EXPECT_EQ(control->state & e.statesOn, e.statesOn) << std::hex << control->state;
        EXPECT_EQ(control->state & e.statesOff, 0) << std::hex << control->state;
    }

    // Closed with "キャンセル".
    desktop.click(dialog->left + 221 + 37, dialog->top + 412 + 8 + 12, 1);
    EXPECT_TRUE(waitUntil(15s, [&] { return !clientArea("Hovra設定"); })) << "the dialog stayed";
}

} // namespace
