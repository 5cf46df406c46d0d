// The strip's details on a private X desktop: its accessible name as a real AT-SPI client
// reads it, and its tooltip on a real hover.
#include "ClockSession.h"
#include "ExpectedCaption.h"
#include "Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// One accessible object as the client reads it.
struct Accessible {
    std::string role;
    std::string name; // line breaks as they are
};

// One object as a screen reader reads it: its role, name, value and spoken states.
struct ReadControl {
    std::string role;
    std::string name;
    std::string value;
    std::string states; // "checked,focused", "insensitive"...
};

class DetailsTest : public ClockSession {
protected:
    DetailsTest() { startAccessibilityBus(); }

    // The session bus of a desktop with a screen reader running: the accessibility bus is
    // started on it on demand, and toolkits are told to expose their objects.
    void startAccessibilityBus() {
        const fs::path socket = desktop.privateFolder() / "a11y-session-bus";
        FBusAddress = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket.string();
        ChildProcess::Spec spec;
        spec.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--address=unix:path=" + socket.string()};
        spec.setEnv = desktop.programEnvironment();
        spec.unsetEnv = {"DBUS_SESSION_BUS_ADDRESS"};
        spec.outputFile = desktop.privateFolder() / "a11y-session-bus.log";
        FBus = std::make_unique<ChildProcess>(spec);
        ASSERT_TRUE(waitUntil(10s, [&] { return fs::exists(socket); })) << FBus->output();
        EXPECT_EQ(run({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                       "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                       "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"})
                      .first,
                  0);
    }

    std::vector<std::string> busEnvironment() const {
        std::vector<std::string> environment = desktop.programEnvironment();
        environment.push_back(FBusAddress);
        return environment;
    }

    // Runs a program on the desktop and its bus; its status and what it printed.
    std::pair<int, std::string> run(std::vector<std::string> argv,
                                    std::chrono::seconds timeout = 20s) {
        ChildProcess::Spec spec;
        spec.argv = std::move(argv);
        spec.setEnv = busEnvironment();
        spec.outputFile = desktop.privateFolder() / ("tool-" + std::to_string(++FRuns) + ".txt");
        ChildProcess tool(spec);
        const std::optional<int> status = tool.waitForExit(timeout);
        return {status.value_or(-1), tool.output()};
    }

    // Starts a program on the desktop and its bus, its output kept.
    std::unique_ptr<ChildProcess> start(std::vector<std::string> argv) {
        ChildProcess::Spec spec;
        spec.argv = std::move(argv);
        spec.setEnv = busEnvironment();
        spec.outputFile = desktop.privateFolder() / ("tool-" + std::to_string(++FRuns) + ".txt");
        return std::make_unique<ChildProcess>(spec);
    }

    std::pair<int, std::string> client(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"/usr/bin/python3", HOVRA_ATSPI_CLIENT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run(argv);
    }

    // The program's accessible objects; lines without a tab are the client's own messages.
    std::vector<Accessible> accessibleObjects(const ChildProcess& clock) {
        const auto [status, output] = client({"objects", std::to_string(clock.pid())});
        EXPECT_EQ(status, 0) << output;
        std::vector<Accessible> objects;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) {
                continue;
            }
            Accessible object{line.substr(0, tab), line.substr(tab + 1)};
            for (std::size_t at; (at = object.name.find("\\n")) != std::string::npos;) {
                object.name.replace(at, 2, "\n");
            }
            objects.push_back(std::move(object));
        }
        return objects;
    }

    std::optional<std::string> nameOf(const ChildProcess& clock, const std::string& role) {
        for (const Accessible& object : accessibleObjects(clock)) {
            if (object.role == role) {
                return object.name;
            }
        }
        return std::nullopt;
    }

    // What a screen reader reads of each of the program's objects, depth first.
    std::vector<ReadControl> controls(const ChildProcess& clock) {
        const auto [status, output] = client({"controls", std::to_string(clock.pid())});
        EXPECT_EQ(status, 0) << output;
        std::vector<ReadControl> read;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string field; std::getline(parts, field, '\t');) {
                fields.push_back(field);
            }
            fields.resize(4);
            read.push_back({fields[0], fields[1], fields[2], fields[3]});
        }
        return read;
    }

    // The program's mapped top-level windows other than the strip: a tooltip, a menu.
    std::vector<VirtualDesktop::TopLevel> otherWindows(const ChildProcess& clock) {
        std::vector<VirtualDesktop::TopLevel> others;
        for (const auto& top : clockWindows(clock)) {
            if (top.name != ClockTitle) {
                others.push_back(top);
            }
        }
        return others;
    }

private:
    std::unique_ptr<ChildProcess> FBus;
    std::string FBusAddress;
    int FRuns = 0;
};

TEST_F(DetailsTest, AScreenReaderReadsWhatTheStripShowsAsStaticText) {
    TestWindow window(desktop, {});
    const auto clock = program.start(desktop, {}, busEnvironment());
    ASSERT_TRUE(stripOver(window));

    const std::time_t before = std::time(nullptr);
    const std::optional<std::string> name = nameOf(*clock, "label");
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(name) << "no static text among the program's accessible objects";
    bool today = false;
    for (std::time_t t = before - 1; t <= after; ++t) {
        today = today || name->rfind(spokenDateTime(t), 0) == 0;
    }
    EXPECT_TRUE(today) << "read: " << *name << "; now: " << spokenDateTime(after);
    EXPECT_TRUE(name->ends_with("電源 AC") || name->find("バッテリー") != std::string::npos)
        << *name;
}

// The name holds the seconds, but nothing tells a screen reader to speak it again: it is read
// when asked for. The same listener hears the tooltip come up, so it does hear the program.
TEST_F(DetailsTest, NothingIsAnnouncedWhileTheSecondsTick) {
    TestWindow window(desktop, {});
    const auto clock = program.start(desktop, {}, busEnvironment());
    const std::optional<StripReading> strip = stripOver(window);
    ASSERT_TRUE(strip);
    ASSERT_TRUE(nameOf(*clock, "label"));
    const auto listener = start(
        {"/usr/bin/python3", HOVRA_ATSPI_CLIENT, "listen", std::to_string(clock->pid()), "30"});
    ASSERT_TRUE(
        waitUntil(10s, [&] { return listener->output().find("listening") != std::string::npos; }));

    // Three new seconds on the strip.
    std::u16string shown = strip->caption;
    for (int second = 0; second < 3; ++second) {
        ASSERT_TRUE(waitUntil(3s, [&] {
            const auto now = screen.readStrip();
            return now && now->caption != shown && (shown = now->caption, true);
        }));
    }
    const std::string quiet = listener->output();
    EXPECT_THAT(quiet, testing::Not(HasSubstr("object:"))) << quiet;
    EXPECT_THAT(quiet, testing::Not(HasSubstr("window:"))) << quiet;

    desktop.movePointer(strip->field.x + strip->field.width / 2,
                        strip->field.y + strip->field.height / 2);
    EXPECT_TRUE(waitUntil(10s, [&] {
        return listener->output().find("tool tip") != std::string::npos;
    })) << listener->output();
}

TEST_F(DetailsTest, ARestOnTheStripShowsTheDetailsUntilTheMouseLeaves) {
    program.writeFile("INI/Hovra.INI", "[Zones]\r\n"
                                       "ニューヨーク=America/New_York\r\n"
                                       "Moon=Nowhere/Moon\r\n");
    TestWindow window(desktop, {});
    const auto clock = program.start(desktop, {}, busEnvironment());
    const std::optional<StripReading> strip = stripOver(window);
    ASSERT_TRUE(strip);
    const auto stripWindowBefore = stripWindow(*clock);
    ASSERT_TRUE(stripWindowBefore);
    ASSERT_TRUE(otherWindows(*clock).empty());

    desktop.movePointer(strip->field.x + strip->field.width / 2,
                        strip->field.y + strip->field.height / 2);
    ASSERT_TRUE(waitUntil(5s, [&] { return !otherWindows(*clock).empty(); }))
        << "no tooltip came up";
    const std::time_t shownAt = std::time(nullptr);
    std::optional<std::string> tip;
    ASSERT_TRUE(waitUntil(5s, [&] { return (tip = nameOf(*clock, "tool tip")).has_value(); }));
    keepScreenshot("tooltip");

    EXPECT_TRUE(tip->starts_with(fullDate(shownAt)) || tip->starts_with(fullDate(shownAt - 1)))
        << *tip;
    EXPECT_THAT(*tip, testing::ContainsRegex("\n[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\n"));
    EXPECT_THAT(*tip, HasSubstr("\n電源: "));
    EXPECT_THAT(*tip, testing::ContainsRegex("\nニューヨーク: [0-9]+月[0-9]+日\\(.+\\) "
                                             "[0-9:]+ \\(時差 -[0-9]+:[0-9][0-9]\\)\n"));
    EXPECT_TRUE(tip->ends_with("\nMoon: unknown zone")) << *tip;

    // Up, it follows the seconds; the strip stays where it was.
    const std::string first = *tip;
    EXPECT_TRUE(waitUntil(4s,
                          [&] {
                              const auto now = nameOf(*clock, "tool tip");
                              return now && *now != first;
                          }))
        << "the tooltip kept " << first;
    const auto stripWindowNow = stripWindow(*clock);
    ASSERT_TRUE(stripWindowNow);
    EXPECT_EQ(stripWindowNow->rect, stripWindowBefore->rect);
    EXPECT_EQ(desktop.activeWindow(), window.id());

    const ScreenRect client = window.client();
    desktop.movePointer(client.x + client.width / 2, client.y + client.height / 2);
    EXPECT_TRUE(waitUntil(5s, [&] { return otherWindows(*clock).empty(); }))
        << "the tooltip stayed after the mouse left";
}

// The settings dialog as a screen reader reads it over AT-SPI: each control named as its label
// shows, with its number, its text, its tick or its selected title.
TEST_F(DetailsTest, AScreenReaderReadsTheSettingsDialogsControlsWithTheirValues) {
    program.writeFile("INI/Hovra.INI", "[Display]\r\nYYYY=1\r\nMMDD=0\r\nWeek=0\r\nSec=1\r\n"
                                       "Zure=12\r\n\r\n[RmvList]\r\n"
                                       "RMV0001=first\r\nRMV0002=second\r\n");
    TestWindow window(desktop, {});
    const auto clock = program.start(desktop, {}, busEnvironment());
    const auto strip = stripOver(window);
    ASSERT_TRUE(strip);
    chooseFromMenu(*clock, *strip, "s");
    std::vector<ReadControl> read;
    const auto find = [&](const std::string& role, const std::string& name) {
        const auto found = std::find_if(read.begin(), read.end(), [&](const ReadControl& c) {
            return c.role == role && c.name == name;
        });
        return found != read.end() ? std::optional<ReadControl>(*found) : std::nullopt;
    };
    const auto has = [&](const std::string& role, const std::string& name,
                         const std::string& state) {
        const auto control = find(role, name);
        return control && control->states.find(state) != std::string::npos;
    };
    // Up and taking input once the shift edit has the focus.
    ASSERT_TRUE(waitUntil(10s, [&] {
        read = controls(*clock);
        return has("text", "表示領域を左にずらすドット数", "focused");
    })) << "the settings dialog did not come up";

    // The user types a title, moves on to the list (past the three boxes that take input, the
    // two buttons and the title edit) and picks the second title.
    keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    type("typed");
    keys({"Tab", "Down"});
    EXPECT_TRUE(waitUntil(5s, [&] {
        read = controls(*clock);
        return has("list item", "second", "selected");
    })) << "the selected title is not read as selected";
    keepScreenshot("settings-read");

    const ReadControl expected[] = {
        {"text", "表示領域を左にずらすドット数", "12", ""},
        {"text", "Windowﾀｲﾄﾙ", "typed", ""},
        // Kept but never shown (no bitmap font here: the built-in glyphs).
        {"text", "ビットマップフォント", "", ""},
        {"check box", "日付を表示", "", ""},
        {"check box", "年も表示", "", "checked,insensitive"},
        {"check box", "曜日を表示", "", ""},
        {"check box", "秒を表示", "", "checked"},
        {"list", "除外リスト", "", "focused"},
        {"list item", "first", "", ""},
        {"list item", "second", "", "selected,focused"},
    };
    for (const ReadControl& e : expected) {
        SCOPED_TRACE(e.role + " " + e.name);
        const auto control = find(e.role, e.name);
        ASSERT_TRUE(control) << "not among the program's objects";
        EXPECT_EQ(control->value, e.value);
        EXPECT_EQ(control->states, e.states);
    }

    // Closed with "キャンセル", two steps back from the list.
    keys({"shift+Tab", "shift+Tab", "space"});
    EXPECT_TRUE(waitUntil(5s, [&] { return !clockWindow(*clock, "Hovra設定"); }))
        << "the dialog stayed open";
}
} // namespace
