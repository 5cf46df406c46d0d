#pragma once

#include "core/app/ClockServices.h"
#include "core/app/ClockWindowHost.h"
#include "core/app/TickOutcome.h"
#include "core/app/TickSnapshot.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/SettingsFile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Everything the clock window decides that is not drawing: the settings it holds and how they
// load, the tick and the order its outcome is applied in, the timer's rules, the menu and
// its commands, and the closing state. A front end implements ClockWindowHost and forwards
// its window's events here.
class ClockController {
public:
    using SettingsReader = std::function<LoadedSettings()>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The closing mark the tick sees once the close query has run.
    static constexpr std::int32_t ClosingMark = 99;

    // Without a reader the settings are read from settingsFile().
    ClockController(ClockWindowHost& host, ClockServices& services,
                    std::filesystem::path programFolder, SettingsReader readSettings = {},
                    Clock clock = std::chrono::system_clock::now);

    // The settings file of the program: INI/Hovra.INI beside it, or the user's fallback
    // folder. The one place that finds it, for loading and for the settings dialog.
    std::filesystem::path settingsFile() const;

    const ClockSettings& settings() const { return FSettings; }
    // The shift in pixels, read from ZureText when the settings loaded.
    std::int32_t shift() const { return FShift; }
    // Set by the close query, for good: the tick no longer consults the exclusion list, which
    // is released and stays so across later loads.
    bool closing() const { return FClosing; }
    std::int32_t closingMark() const { return FClosing ? ClosingMark : 0; }

    // Loads the settings and arms the timer so that the first tick comes at once.
    void start();
    // Reads the settings, replaces the glyph picture when one is named, and shows what went
    // wrong, all together.
    void LoadSettings();
    // One tick: the timer is stopped, the platform read, the outcome decided and applied,
    // and the timer armed for just after the next second, whatever happened.
    void tick();

    // A button pressed on the strip: the right one opens the menu, with the timer stopped
    // until it closes; the chosen command runs after that.
    void mouseDown(MouseButton button);
    void doubleClick();
    void command(MenuCommand chosen);

    // The window is asked to close: marks the closing state; the close goes on.
    bool closeQuery();
    // The window has closed: no tick runs any more.
    void closed();

private:
    TickSnapshot& readSnapshot();
    void applyOutcome(const TickOutcome& outcome);
    void armNextTick();
    void settingsCycle();
    void loadGlyphPicture(std::u16string_view digitalFile, std::vector<std::u16string>& problems);
    void releaseList();

    ClockWindowHost& FHost;
    ClockServices& FServices;
    std::filesystem::path FProgramFolder;
    SettingsReader FReadSettings;
    Clock FClock;
    ClockSettings FSettings;
    std::int32_t FShift = 0;
    bool FClosing = false;
    // The glyph picture that replaced the built-in one; empty while the built-in one shows.
    std::filesystem::path FGlyphPicture;
    TickSnapshot FSnapshot; // kept between ticks so that its title buffer is reused
};
