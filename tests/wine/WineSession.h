#pragma once

#include "ChildProcess.h"
#include "ExpectedCaption.h"
#include "ProgramCopy.h"
#include "ScreenReader.h"
#include "VirtualDesktop.h"
#include "core/app/WindowFacts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The steps every test of the Windows program takes: a private Xvfb screen with a Wine virtual
// desktop at its top left (so Windows' screen coordinates are the screen's), hovra.exe copied
// into a temporary folder, test windows made by wine_probe.exe, and the screen read back with
// the built-in glyph table. The Wine processes of the test's prefix end with the session.
class WineSession : public testing::Test {
protected:
    // A test window of wine_probe: its process, its rectangle and the metrics Windows reports.
    struct ProbeWindow {
        std::unique_ptr<ChildProcess> process;
        WindowRect rect;
        std::int32_t frameY = 0;
        std::int32_t captionY = 0;
        std::int32_t buttonX = 0;
        std::int32_t dpi = 0;
    };

    // What wine_probe state reports of the desktop.
    struct DesktopState {
        std::string foregroundTitle;
        int menus = 0;
    };

    WineSession();
    ~WineSession() override;

    // A captioned window titled `title` (UTF-8) in front; fails the test when none shows up.
    ProbeWindow openWindow(const std::string& title, int x, int y, int width, int height);
    // Brings a window to the front by its title, or by its window class.
    bool activate(const std::string& title);
    bool activateClass(const std::string& windowClass);
    DesktopState state();
    // Moves and sizes the window titled `title`; the milliseconds the probe measured until the
    // strip stood at the formula's place over it, or nothing when it did not within 3 s.
    std::optional<int> moveWindow(const std::string& title, int x, int y, int width, int height);
    // The title (UTF-8) of a top-level window of the class `windowClass`; nothing when there is
    // none.
    std::optional<std::string> titleOfClass(const std::string& windowClass);
    // The client area, in screen pixels, of the shown window titled `title` (UTF-8); nothing
    // when no such window shows.
    std::optional<WindowRect> clientArea(const std::string& title);
    // The text (UTF-8, line breaks kept) of the tooltip the clock window shows now; nothing
    // when none shows.
    std::optional<std::string> clockTooltip();
    // What a screen reader gets of the client area of the window of class `windowClass`: its
    // MSAA role and its name (UTF-8); nothing when it gets no object.
    std::optional<std::pair<long, std::string>> accessibleObject(const std::string& windowClass);
    // What the last probe command printed, for a failure's message.
    const std::string& lastProbeOutput() const { return FLastProbeOutput; }

    // hovra.exe from the program folder under Wine, with `setEnv` among its variables, started
    // in `workingFolder` (empty: the program folder); its output kept beside it.
    std::unique_ptr<ChildProcess> startClock(std::vector<std::string> setEnv = {},
                                             const std::filesystem::path& workingFolder = {});

    // Reads the screen until a strip shows that `accept` takes; the last reading, or nothing.
    template <typename Accept>
    std::optional<StripReading> waitForStrip(std::chrono::milliseconds timeout, Accept accept);
    // True when no strip shows now and none comes back for a second and a half.
    bool staysHidden();
    // The strip as it stands over `window`, at the formula's place; a screenshot is kept.
    std::optional<StripReading>
    stripOver(const ProbeWindow& window,
              std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The caption the clock shows at `when` with `parts` on mains without a battery, which is
    // what Wine reports.
    static std::u16string captionAt(const ShownParts& parts, std::time_t when);
    // The black field inside the strip's one-pixel bevel, where the formula puts the strip over
    // `window` for `caption` (read from the screen, so every unit is a glyph): W = 6 x glyphs + 8
    // wide and CaptionY - 1 high, at the window's top plus FrameY, its right edge FrameY, four
    // buttons of ButtonX and 2 pixels left of the window's right edge.
    static ScreenRect formulaField(const ProbeWindow& window, std::u16string_view caption);

    // Keeps the screen as it is now under build/, named after the test and its step.
    void keepScreenshot();
    // Presses a key (an xdotool key name) on the desktop.
    void key(const std::string& name);

    static std::filesystem::path windowsBuild();

    VirtualDesktop desktop;
    ProgramCopy program;
    ScreenReader screen;
    std::filesystem::path prefix;

private:
    std::unique_ptr<ChildProcess> runWine(std::vector<std::string> arguments,
                                          std::vector<std::string> setEnv = {},
                                          const std::filesystem::path& workingFolder = {});
    // A one-shot wine_probe command: its exit status and what it printed.
    std::optional<int> probe(std::vector<std::string> arguments, std::string* output = nullptr);

    std::string FLastProbeOutput;
    int FStarts = 0;
    int FScreenshots = 0;
};

template <typename Accept>
std::optional<StripReading> WineSession::waitForStrip(std::chrono::milliseconds timeout,
                                                      Accept accept) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::optional<StripReading> reading = screen.readStrip();
        if (reading && accept(*reading)) {
            return reading;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
