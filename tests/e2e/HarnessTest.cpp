/*
 * Tests the end-to-end harness itself, with a shell script, a sleep command and the test process's
 * own windows standing in for the clock. The fixture holds a desktop that the process, window and
 * pointer tests share as their display or scratch space. Children are judged by their exit status,
 * output and the file they leave behind, windows by what the desktop reports. The last test needs
 * no desktop and checks the caption formatter against fixed texts.
 */
#include "ChildProcess.h"
#include "ExpectedCaption.h"
#include "Polling.h"
#include "ProgramCopy.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A stand-in program: writes where and how it runs beside itself, then ends with status 3.
fs::path writeProbeScript(const fs::path& folder) {
    const fs::path script = folder / "probe.sh";
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is run. The relative seen.txt lands in the working
    // directory, which reveals where the program was started.
    std::ofstream(script) << "#!/bin/sh\n"
                             "printf '%s\\n%s\\n%s\\n%s\\n' \"$PWD\" \"$DISPLAY\" "
                             "\"$XDG_RUNTIME_DIR\" \"${WAYLAND_DISPLAY-unset}\" > seen.txt\n"
                             "echo said-something\n"
                             "exit 3\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

class HarnessTest : public ::testing::Test {
protected:
    VirtualDesktop desktop;
};

TEST_F(HarnessTest, ProgramCopyRunsInItsOwnFolderOnTheVirtualDisplay) {
    const fs::path scratch = desktop.privateFolder() / "scratch";
    fs::create_directories(scratch);
    ProgramCopy copy(writeProbeScript(scratch));
    EXPECT_NE(copy.program().parent_path(), scratch);
    copy.writeFile("INI/Hovra.INI", "[Display]\r\n");
    EXPECT_EQ(copy.readFile("INI/Hovra.INI"), "[Display]\r\n");

    // The extra variable must reach the script, so the fourth line reads "ignored" and not the
    // script's fallback "unset".
    const auto run = copy.start(desktop, {}, {"WAYLAND_DISPLAY=ignored"});
    EXPECT_EQ(run->waitForExit(10s), 3);
    EXPECT_EQ(run->output(), "said-something\n");
    const std::string expected = fs::canonical(copy.folder()).string() + "\n" + desktop.display() +
                                 "\n" + desktop.privateFolder().string() + "\nignored\n";
    EXPECT_EQ(copy.readFile("seen.txt"), expected);
}

TEST_F(HarnessTest, ChildProcessTimesOutAndIsTerminated) {
    ChildProcess::Spec spec;
    spec.argv = {"sleep", "30"};
    ChildProcess sleeper(spec);
    EXPECT_TRUE(sleeper.running());
    EXPECT_EQ(sleeper.waitForExit(100ms), std::nullopt);
    // A death by signal is reported the shell's way, 128 plus the signal number: SIGTERM is 15,
    // giving 143.
    EXPECT_EQ(sleeper.terminate(), 128 + 15);
    EXPECT_FALSE(sleeper.running());
}

TEST_F(HarnessTest, TopLevelsListTheFramedTestWindow) {
    TestWindow window(desktop, {.title = "Listed \xE6\x99\x82\xE8\xA8\x88"});
    const auto tops = desktop.topLevels();
    const auto found = std::find_if(tops.begin(), tops.end(), [](const auto& t) {
        return t.name == "Listed \xE6\x99\x82\xE8\xA8\x88";
    });
    ASSERT_NE(found, tops.end());
    EXPECT_EQ(found->rect, window.frame());
    EXPECT_FALSE(found->overrideRedirect);
    EXPECT_EQ(found->pid, static_cast<std::uint32_t>(::getpid()));
}

TEST_F(HarnessTest, PointerClicksReachTheWindowManager) {
    TestWindow left(desktop, {.title = "Left", .x = 50, .y = 50, .width = 300, .height = 200});
    TestWindow right(desktop, {.title = "Right", .x = 500, .y = 50, .width = 300, .height = 200});
    // The window opened last is active, so the left one can become active only through the click.
    ASSERT_EQ(desktop.activeWindow(), right.id());
    const ScreenRect frame = left.frame();
    desktop.click(frame.x + 60, frame.y + 8);
    EXPECT_TRUE(waitUntil(5s, [&] { return desktop.activeWindow() == left.id(); }));
}

TEST(VirtualDesktops, TwoAtOnceGetTheirOwnDisplays) {
    VirtualDesktop first;
    VirtualDesktop second({.width = 640, .height = 480, .windowManager = false});
    EXPECT_NE(first.display(), second.display());
    EXPECT_NE(first.privateFolder(), second.privateFolder());
}

} // namespace

// The tests' own formatter, on the examples of Monday 15 January 2024 at 09:05:07.
TEST(ExpectedCaption, WritesTheSwitchedPartsOfTheDateAndTime) {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 15;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    // A negative value lets mktime work out whether daylight saving time applies.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    struct Case {
        ShownParts parts;
        std::string text;
    };
    // Parts not named keep their defaults: year off, the rest on. With the month and day off, a
    // shown year keeps its slash and space, "2024/ 09:05:07", while a weekday runs straight into
    // the time, "(M)09:05:07".
    for (const Case& c : {
             Case{{}, "01/15(M) 09:05:07"},
             Case{{.year = true}, "2024/01/15(M) 09:05:07"},
             Case{{.monthDay = false}, "(M)09:05:07"},
             Case{{.year = true, .seconds = false}, "2024/01/15(M) 09:05"},
             Case{{.year = true, .monthDay = false, .weekday = false}, "2024/ 09:05:07"},
             Case{{.monthDay = false, .weekday = false, .seconds = false}, "09:05"},
         }) {
        EXPECT_EQ(expectedDateTime(c.parts, when), c.text);
    }
    EXPECT_EQ(expectedCaption({}, when, "A(80%)"), u"01/15(M) 09:05:07 A(80%)");
}
