#pragma once

#include "ChildProcess.h"
#include "ProgramCopy.h"
#include "ScreenReader.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The steps every end-to-end test of the real program takes: a private desktop, the program
// copied into a temporary folder, the screen read back with the built-in glyph table, and the
// program's own windows found by its process id.
class ClockSession : public testing::Test {
protected:
    static constexpr const char* ClockTitle = "Hovra0.02";

    ClockSession();
    // A desktop of its own kind, with the strip read at a whole scale factor.
    ClockSession(VirtualDesktop::Options options, std::int32_t scale);

    std::unique_ptr<ChildProcess> startClock() { return program.start(desktop); }

    // The program's top-level windows that are mapped now (the strip, a menu, a dialog).
    std::vector<VirtualDesktop::TopLevel> clockWindows(const ChildProcess& clock);
    std::optional<VirtualDesktop::TopLevel> clockWindow(const ChildProcess& clock,
                                                        const std::string& name);
    std::optional<VirtualDesktop::TopLevel> stripWindow(const ChildProcess& clock) {
        return clockWindow(clock, ClockTitle);
    }

    bool inTitleBar(TestWindow& window, const ScreenRect& r);

    // The strip as read from the screen once it stands inside `window`'s title bar.
    std::optional<StripReading>
    stripOver(TestWindow& window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Keeps the screen as it is now under build/, named after the test and `step`.
    void keepScreenshot(const std::string& step);

    // Opens the strip's menu with a right click and chooses an item by its access key.
    void chooseFromMenu(const ChildProcess& clock, const StripReading& strip, const char* key);

    // Runs an X tool on the desktop and waits for it.
    void runTool(std::vector<std::string> argv);
    void keys(const std::vector<std::string>& names);
    void type(const std::string& text);

    VirtualDesktop desktop;
    ProgramCopy program;
    ScreenReader screen;
};
