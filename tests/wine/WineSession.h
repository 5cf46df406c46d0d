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
//
// The parameter is the display scale in dots per inch (96 is 100 %, 192 is 200 %): Wine draws
// the whole prefix at it (each scale has a prefix of its own), and the screen and the desktop
// are as much larger, so that the dialogs fit at that scale.
class WineSession : public testing::TestWithParam<int> {
protected:
    // A test window of wine_probe: its process, its rectangle and the metrics Windows reports.
    struct ProbeWindow {
        std::unique_ptr<ChildProcess> process;
        WindowRect rect;
        std::int32_t frameY = 0;
        std::int32_t captionY = 0;
        std::int32_t buttonX = 0;
        std::int32_t dpi = 0;
        // The first column of the leftmost caption button, as the window answers hit tests.
        std::int32_t buttonsLeft = 0;
        // A drawn title band (openDrawnWindow), in screen pixels: its buttons, the drag area
        // before them and the rows of that area.
        struct Bar {
            std::int32_t buttonsLeft = 0;
            std::int32_t dragLeft = 0;
            std::int32_t bandTop = 0;
            std::int32_t bandBottom = 0;
        };
        std::optional<Bar> bar;
    };

    // What wine_probe state reports of the desktop.
    struct DesktopState {
        std::string foregroundTitle;
        int menus = 0;
        std::vector<WindowRect> menuRects;
    };

    // The scale of this session, in dots per inch.
    int dpi() const { return FDpi; }
    // Design pixels at 96 dpi at this scale, rounded as Windows rounds (halves away from zero).
    std::int32_t at(std::int32_t design) const;
    // The whole factor the strip's glyphs are drawn at on Wine at this scale: 2 at 192 dpi; 1
    // at 96, 120 and 144, where Wine's title bars (19, 24 and 28 pixels) are too short for 2x
    // glyphs inside the strip's bevel.
    std::int32_t glyphFactor() const;
    // The name of the scale for pictures and messages: "96dpi".
    std::string scaleName() const;

    WineSession();
    ~WineSession() override;

    // A captioned window titled `title` (UTF-8) in front; fails the test when none shows up.
    ProbeWindow openWindow(const std::string& title, int x, int y, int width, int height);
    // The same, maximised.
    ProbeWindow openMaximisedWindow(const std::string& title);
    // A window that draws its own title band (wine_probe drawn: chromium, terminal, client,
    // unaware) in front.
    ProbeWindow openDrawnWindow(const std::string& kind, const std::string& title, int x, int y,
                                int width, int height);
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
    // What a screen reader finds by pointer at (x, y): "ROLE STATE(hex)", name and default
    // action, tab-separated; with `runDefaultAction`, the action is run too. Nothing when it
    // finds no object.
    std::optional<std::string> accessibleAt(int x, int y, bool runDefaultAction);
    // What a screen reader gets of each child window of the shown window titled `title`: the
    // MSAA role, state, name and value (UTF-8; nothing for no value). Empty when there is no
    // such window.
    struct AccessibleControl {
        long role = 0;
        long state = 0;
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<AccessibleControl> accessibleControls(const std::string& title);
    // What the last probe command printed, for a failure's message.
    const std::string& lastProbeOutput() const { return FLastProbeOutput; }
    // The same window's rectangle, its frame included.
    std::optional<WindowRect> windowArea(const std::string& title);

    // How many window events hovra.exe's platform has taken in so far (wine_probe reports).
    std::optional<std::uint64_t> reportsHeard();
    // Windows of a probe that never come to the front raise location and name events, `rate`
    // a second for `seconds`; how many, or nothing when the probe failed.
    std::optional<long long> raiseForeignEvents(int seconds, int rate);
    // A log-off as the system does it (wine_probe end-session): true when every window of the
    // clock's program agreed to end the session and then was told it ends.
    bool endSession();
    // wine_probe copied into the program's folder, run from there with `arguments` and
    // `setEnv`; its exit status.
    std::optional<int> runProbeBesideProgram(std::vector<std::string> arguments,
                                             std::vector<std::string> setEnv);
    // A program of the Wine prefix (taskkill, reg, ...) with `arguments`; its exit status, and
    // what it printed in `output` when given.
    std::optional<int> runInPrefix(std::vector<std::string> arguments,
                                   std::string* output = nullptr);

    // hovra.exe from the program folder under Wine, with `setEnv` among its variables, started
    // in `workingFolder` (empty: the program folder); its output kept beside it.
    std::unique_ptr<ChildProcess> startClock(std::vector<std::string> setEnv = {},
                                             const std::filesystem::path& workingFolder = {});

    // Reads the screen (or only `area` of it) until a strip shows that `accept` takes; the last
    // reading, or nothing.
    template <typename Accept>
    std::optional<StripReading> waitForStrip(std::chrono::milliseconds timeout, Accept accept,
                                             std::optional<WindowRect> area = std::nullopt);
    // The strip within `area` of the screen, in screen coordinates.
    std::optional<StripReading> readStripIn(const WindowRect& area);
    // True when no strip shows now and none comes back for a second and a half.
    bool staysHidden();
    // The strip as it stands over `window`, 2 pixels left of the leftmost button it answers;
    // a screenshot is kept.
    std::optional<StripReading>
    stripOver(const ProbeWindow& window,
              std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The caption the clock shows at `when` with `parts` on mains without a battery, which is
    // what Wine reports.
    static std::u16string captionAt(const ShownParts& parts, std::time_t when);
    // The black field inside the strip's bevel (as wide as the glyphs' factor f) for `caption`
    // (read from the screen, so every unit is a glyph): W = (6 x glyphs + 8) x f wide; CaptionY
    // - 1 high on a bar up to 24 x f, else as high as the glyphs and their 9 black rows (times f)
    // and centred in the bar less its last row. formulaField: at the window's top plus FrameY, its
    // right edge FrameY, four buttons of ButtonX and 2 pixels left of the window's right edge.
    // besideButtonsField: the same rows, 2 pixels left of the leftmost button the window
    // answers. dragAreaField: 2 pixels left of a drawn bar's buttons, no higher than its drag
    // area's rows and centred on them.
    ScreenRect formulaField(const ProbeWindow& window, std::u16string_view caption) const;
    ScreenRect besideButtonsField(const ProbeWindow& window, std::u16string_view caption) const;
    ScreenRect dragAreaField(const ProbeWindow& window, std::u16string_view caption) const;

    // Right-clicks the strip and chooses a menu item by its underlined letter.
    void chooseFromMenu(const StripReading& strip, const std::string& letter);
    // Waits for a window of that title to show (or, with `shown` false, to be gone).
    std::optional<WindowRect> waitForWindow(const std::string& title, bool shown = true);
    // A left click at a point of a window's client area.
    void clickAt(const WindowRect& client, int x, int y);

    // Keeps the screen as it is now under build/, named after the test and its step.
    void keepScreenshot();
    // Keeps the part `rect` of the screen as build/.../screenshots/`name`.png.
    void keepPicture(const WindowRect& rect, const std::string& name);
    // Presses a key (an xdotool key name) on the desktop.
    void key(const std::string& name);

    static std::filesystem::path windowsBuild();

    VirtualDesktop desktop;
    ProgramCopy program;
    ScreenReader screen;
    std::filesystem::path prefix;

    // A Windows program (its path, then its arguments) started under Wine in this session's
    // prefix and desktop, in `workingFolder` (empty: the program folder).
    std::unique_ptr<ChildProcess> runWine(std::vector<std::string> arguments,
                                          std::vector<std::string> setEnv = {},
                                          const std::filesystem::path& workingFolder = {});

private:
    ProbeWindow readProbeWindow(std::vector<std::string> arguments, const std::string& title);
    // The strip's field with its right edge at `right`, its rows as the caption rule gives
    // them and centred on rows `bandTop` to `bandBottom`.
    ScreenRect fieldAt(const ProbeWindow& window, std::int32_t right, std::int32_t bandTop,
                       std::int32_t bandBottom, std::u16string_view caption) const;
    // A one-shot wine_probe command: its exit status and what it printed.
    std::optional<int> probe(std::vector<std::string> arguments, std::string* output = nullptr);

    std::string FLastProbeOutput;
    int FDpi;
    int FStarts = 0;
    int FScreenshots = 0;
};

// The settings dialog's title.
inline const std::string SettingTitle = "Hovra設定";

// The display scales the tests run at: the costly checks at 100 % and 200 %, the cheap ones
// at 125 % and 150 % too.
inline const auto TwoScales = testing::Values(96, 192);
inline const auto FourScales = testing::Values(96, 120, 144, 192);
inline const auto OneScale = testing::Values(96);
inline std::string scaleName(const testing::TestParamInfo<int>& info) {
    return std::to_string(info.param) + "dpi";
}

template <typename Accept>
std::optional<StripReading> WineSession::waitForStrip(std::chrono::milliseconds timeout,
                                                      Accept accept,
                                                      std::optional<WindowRect> area) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::optional<StripReading> reading = area ? readStripIn(*area) : screen.readStrip();
        if (reading && accept(*reading)) {
            return reading;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
