/*
 * Gives tests their shared steps against the running program: finding its windows by process id,
 * reading the strip from the screen, and driving it with clicks and X tools. Steps that depend on
 * the program's reaction poll through waitUntil. Keyboard input goes through runTool, which runs a
 * short-lived ChildProcess in the desktop's environment.
 */
#include "ClockSession.h"

#include "Polling.h"

#include <cstdio>

using namespace std::chrono_literals;

ClockSession::ClockSession() : ClockSession(VirtualDesktop::Options{}, 1) {}

// Members are built in the order of their declaration, and screen needs the desktop to exist
// already.
ClockSession::ClockSession(VirtualDesktop::Options options, std::int32_t scale)
    : desktop(options), program(HOVRA_PROGRAM_PATH),
      screen(desktop, StripDecoder::builtinFont(scale)) {}

std::vector<VirtualDesktop::TopLevel> ClockSession::clockWindows(const ChildProcess& clock) {
    std::vector<VirtualDesktop::TopLevel> found;
    for (const auto& top : desktop.topLevels()) {
        if (top.pid == static_cast<std::uint32_t>(clock.pid())) {
            found.push_back(top);
        }
    }
    return found;
}

std::optional<VirtualDesktop::TopLevel> ClockSession::clockWindow(const ChildProcess& clock,
                                                                  const std::string& name) {
    for (const auto& top : clockWindows(clock)) {
        if (top.name == name) {
            return top;
        }
    }
    return std::nullopt;
}

bool ClockSession::inTitleBar(TestWindow& window, const ScreenRect& r) {
    const ScreenRect frame = window.frame();
    return ScreenRect{frame.x, frame.y, frame.width, window.extents().top}.contains(r);
}

std::optional<StripReading> ClockSession::stripOver(TestWindow& window,
                                                    std::chrono::milliseconds timeout) {
    // Each poll overwrites reading, so on success it holds the very strip that passed the title
    // bar test. After a timeout it may hold one found elsewhere, which is why found decides the
    // result.
    std::optional<StripReading> reading;
    const bool found = waitUntil(timeout, [&] {
        reading = screen.readStrip();
        return reading && inTitleBar(window, reading->field);
    });
    return found ? reading : std::nullopt;
}

void ClockSession::keepScreenshot(const std::string& step) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const auto file = screen.saveScreenshot("e2e-" + std::string(test->name()) + "-" + step);
    std::printf("screenshot: %s\n", file.c_str());
}

void ClockSession::chooseFromMenu(const ChildProcess& clock, const StripReading& strip,
                                  const char* key) {
    desktop.click(strip.field.x + strip.field.width / 2, strip.field.y + 2, 3);
    // The key must not be sent before the menu exists. An override-redirect window of this process
    // whose name differs from the strip's counts as the menu.
    ASSERT_TRUE(waitUntil(3s, [&] {
        for (const auto& top : clockWindows(clock)) {
            if (top.overrideRedirect && top.name != ClockTitle) {
                return true;
            }
        }
        return false;
    })) << "no menu opened";
    keys({key});
}

void ClockSession::runTool(std::vector<std::string> argv) {
    ChildProcess::Spec spec;
    spec.argv = std::move(argv);
    spec.setEnv = desktop.programEnvironment();
    ChildProcess tool(spec);
    // A timeout fails here too, since an empty optional does not equal 0. The message reads
    // argv[1], so callers pass at least two words.
    ASSERT_EQ(tool.waitForExit(5s), 0) << spec.argv[0] << " " << spec.argv[1];
}

void ClockSession::keys(const std::vector<std::string>& names) {
    // A fatal assertion returns from runTool only, so the loop still goes on to the next key.
    for (const std::string& name : names) {
        runTool({"xdotool", "key", "--delay", "30", name});
    }
}

void ClockSession::type(const std::string& text) {
    runTool({"xdotool", "type", "--delay", "30", text});
}
