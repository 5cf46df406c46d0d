#pragma once

#include "core/app/ClockServices.h"
#include "core/app/ClockWindowHost.h"
#include "core/app/TickOutcome.h"
#include "core/app/TickSnapshot.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsPlace.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Everything the clock window decides that is not drawing: the settings it holds and how they
// load, the tick and the order its outcome is applied in, the timer's rules, the menu and
// its commands, and the closing state. A front end implements ClockWindowHost and forwards
// its window's events here.
//
// Between ticks the strip follows the foreground window: the platform reports a change,
// windowChanged() asks the host for a follow step (at most one a frame), and follow() reads,
// decides and applies as a tick does. Either applies only what differs from what it applied
// last, so a tick at rest changes the caption and nothing else.
class ClockController {
public:
    using SettingsReader = std::function<LoadedSettings()>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    // The shortest time from a follow step that changed the window to the next step: one
    // frame at 60 Hz. A step that found nothing to change does not count.
    static constexpr std::chrono::milliseconds FollowInterval{16};
    // How long the first report waits for those that come with it: a window manager's focus
    // change comes as two changes about a millisecond apart (no active window, then the new
    // one), which one step takes together, so the strip neither hides nor waits a frame.
    static constexpr std::chrono::milliseconds FollowGather{4};

    // The closing mark the tick sees once the close query has run.
    static constexpr std::int32_t ClosingMark = 99;

    // Without a reader the settings are read from settingsFile().
    ClockController(ClockWindowHost& host, ClockServices& services,
                    std::filesystem::path programFolder, SettingsReader readSettings = {},
                    Clock clock = std::chrono::system_clock::now,
                    SteadyClock steadyClock = std::chrono::steady_clock::now);

    // The settings file of the program: INI/Hovra.INI beside it, or the user's fallback
    // folder. The one place that finds it, for loading and for the settings dialog.
    std::filesystem::path settingsFile() const;
    // From now on the settings live in `place.folder`, not where the program's folder puts
    // them; its notice is shown with the next load's problems. Given before start().
    void useSettingsPlace(SettingsPlace place);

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
    // One tick: the platform read, the outcome decided and applied, and, whatever happened,
    // the timer set again for just after the next second unless it still fires there. A tick
    // that arrives while the menu or the settings dialog is open, or after the window closed
    // (one handed over from another thread before the timer stopped), does nothing.
    void tick();
    // The same tick as another thread runs it while the window's own thread sleeps and so
    // cannot run with it: when the outcome changes nothing but the caption, and the host
    // draws that caption past its toolkit, it is applied (the timer rules as for tick()) and
    // true returned; otherwise nothing of the window is touched and false returned, and the
    // window's thread must run tick().
    bool tickAtRest();

    // The foreground window may have changed, moved, or changed its title or state: a follow
    // step is asked of the host, FollowGather from now or one frame after the last step that
    // changed the window, whichever is later; a step already asked for takes this change
    // too. Ignored while the menu or the settings dialog is open (the next tick catches up)
    // and once the window has closed.
    void windowChanged();
    // One follow step: read, decide and apply as a tick does; the tick timer is left alone.
    void follow();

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
    // What was last applied to the window, so that only what differs is applied again; the
    // caption is FAppliedCaption.
    struct Applied {
        bool placed = false;
        bool shown = false;
        std::int32_t left = 0, top = 0, width = 0, height = 0;
        std::int32_t labelLeft = 0, labelTop = 0;
        std::int32_t scale = 1;
        WindowHandle foreground = kNoWindow;
    };
    TickSnapshot& readSnapshot(WindowHandle ownWindow, const LabelFace& label);
    // Each returns whether it changed anything of the window.
    bool readAndApply();
    bool applyOutcome(const TickOutcome& outcome, bool restacked);
    bool applyPlace(const TickOutcome& outcome, const std::optional<Applied>& was, bool restacked,
                    Applied& now);
    bool hideIfShown(const std::optional<Applied>& was);
    static bool moves(const Applied& was, const TickOutcome& outcome);
    static bool movesLabel(const Applied& was, const TickOutcome& outcome);
    static bool needsRaise(const Applied& was, const TickOutcome& outcome, bool restacked);
    static bool onlyCaptionDiffers(const Applied& was, const TickOutcome& outcome, bool restacked);
    void armNextTick();
    void stopTicks();
    void settingsCycle();
    void loadGlyphPicture(std::u16string_view digitalFile, std::vector<std::u16string>& problems);
    void releaseList();

    ClockWindowHost& FHost;
    ClockServices& FServices;
    std::filesystem::path FProgramFolder;
    // Empty while the program's folder decides (SettingsFile::settingsFolder).
    std::filesystem::path FSettingsFolder;
    std::u16string FSettingsNotice;
    SettingsReader FReadSettings;
    Clock FClock;
    SteadyClock FSteadyClock;
    ClockSettings FSettings;
    std::int32_t FShift = 0;
    bool FClosing = false;
    // The glyph picture that replaced the built-in one; empty while the built-in one shows.
    std::filesystem::path FGlyphPicture;
    TickSnapshot FSnapshot; // kept between ticks so that its title buffer is reused
    // Unknown (nothing is taken for granted) until the first outcome and after each settings
    // load, and after a step that failed midway.
    std::optional<Applied> FApplied;
    std::u16string FAppliedCaption; // meaningful while FApplied holds
    TickOutcome FOutcome;           // kept between ticks so that its caption buffer is reused
    // The menu or the settings dialog is open: no follow step runs.
    bool FPaused = false;
    bool FClosed = false;
    bool FFollowAsked = false;
    bool FTickTimerRunning = false;
    // The platform reported the window raised (a one-shot mark) and no step has yet applied an
    // outcome since: a tick at rest that read the mark leaves it to the step that acts on it.
    bool FRaiseDue = false;
    std::optional<std::chrono::steady_clock::time_point> FLastFollow;
};
