// The clock window's decisions without a window: a recording host and scripted services.
#include "core/app/ClockController.h"

#include "core/controls/GlyphStrip.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"

#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Both handles are invented numbers; the tests only compare them and find them in the log.
constexpr WindowHandle OwnWindow = 0x1000;
constexpr WindowHandle Editor = 0x2000;

// Log entries are byte strings, so the controller's UTF-16 texts are converted before they are
// stored or compared.
std::string u8(std::u16string_view text) {
    return TextCodec::toUtf8(text);
}

// A path's own text: its bytes on POSIX systems, its UTF-16 name as UTF-8 on Windows.
std::string text(const fs::path& path) {
    const std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

// A path as the problem texts show it, with the system's separators.
std::string shown(fs::path path) {
    // Taken by value because make_preferred() changes the path in place; the caller's path keeps
    // its separators.
    return u8(TextCodec::fromPath(path.make_preferred()));
}

// Every call of the host and of the services, in one log.
using Log = std::vector<std::string>;

// Writes down what the controller orders the window to do, so a test can compare whole sequences
// and not just end states. The hooks run inside the call they belong to, which lets a test call
// back into the controller while a menu or dialog is still open. Questions such as labelFace()
// leave no entry.
class RecordingHost final : public ClockWindowHost {
public:
    explicit RecordingHost(Log& log) : log_(log) {}

    // Read after whileMenuOpen has run, and kept from one menu to the next: a test that wants
    // another command has to set it again.
    MenuCommand menuChoice = MenuCommand::None;
    // The pictures that load; any other fails with "not a bitmap".
    std::vector<fs::path> loadablePictures;
    // One entry for each message shown, so the size tells how often the user was interrupted.
    std::vector<std::u16string> problems;
    std::function<void()> whileDialogOpen;
    std::function<void()> whileMenuOpen;
    // Runs before the bounds are logged, so a step that throws here leaves no entry of its own.
    std::function<void()> failPlacing;
    // False makes windowAtRest() empty: the host has no way to draw outside its toolkit.
    bool drawsPast = true;
    // False makes the drawing fail after it was logged, so the attempt stays visible to the test.
    bool drawingPastSucceeds = true;
    // The factors the strip was set to draw at, kept apart from the log.
    std::vector<std::int32_t> scales;

    WindowHandle ownWindow() const override { return OwnWindow; }
    LabelFace labelFace() const override { return {GlyphStrip::BuiltinBitmapString, 6, 9}; }
    void hideStrip() override { log_.push_back("hide"); }
    void markPlaced() override { log_.push_back("markPlaced"); }
    void setStripScale(std::int32_t factor) override { scales.push_back(factor); }
    void setLabelCaption(std::u16string_view caption) override {
        log_.push_back("caption " + u8(caption));
    }
    void showLabel() override { log_.push_back("showLabel"); }
    void fitLabel() override { log_.push_back("fitLabel"); }
    void setStripBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height) override {
        if (failPlacing)
            failPlacing();
        log_.push_back("bounds " + std::to_string(left) + "," + std::to_string(top) + "," +
                       std::to_string(width) + "," + std::to_string(height));
    }
    void moveLabel(std::int32_t left, std::int32_t top) override {
        log_.push_back("moveLabel " + std::to_string(left) + "," + std::to_string(top));
    }
    void showStripOnTop() override { log_.push_back("showOnTop"); }
    std::optional<WindowAtRest> windowAtRest() const override {
        if (!drawsPast)
            return std::nullopt;
        return WindowAtRest{OwnWindow, labelFace()};
    }
    bool drawCaptionPastToolkit(std::u16string_view caption) override {
        log_.push_back("drawPast " + u8(caption));
        return drawingPastSucceeds;
    }
    void stopTickTimer() override { log_.push_back("stopTimer"); }
    void startTickTimer(std::chrono::milliseconds delay) override {
        log_.push_back("startTimer " + std::to_string(delay.count()));
    }
    void stopFollowTimer() override { log_.push_back("stopFollowTimer"); }
    void startFollowTimer(std::chrono::milliseconds delay) override {
        log_.push_back("startFollowTimer " + std::to_string(delay.count()));
    }
    bool loadGlyphPicture(const fs::path& file, std::u16string& why) override {
        log_.push_back("loadPicture " + text(file));
        for (const fs::path& loadable : loadablePictures) {
            if (file == loadable)
                return true;
        }
        // This reason ends up in brackets in the problem message, where a test looks for it.
        why = u"not a bitmap";
        return false;
    }
    void showLoadProblems(std::u16string_view message) override {
        log_.push_back("problems");
        problems.emplace_back(message);
    }
    MenuCommand popupMenu() override {
        log_.push_back("popupMenu");
        if (whileMenuOpen)
            whileMenuOpen();
        return menuChoice;
    }
    void runSettingsDialog(const fs::path& settingsFile) override {
        log_.push_back("settingsDialog " + text(settingsFile));
        if (whileDialogOpen)
            whileDialogOpen();
    }
    void runAboutBox() override { log_.push_back("aboutBox"); }
    void closeWindow() override { log_.push_back("closeWindow"); }

private:
    Log& log_;
};

// Answers with whatever the test last put into its fields. Of its calls only restoreForeground()
// is logged, as it is the one that acts on another window; readings leave no trace.
class ScriptedServices final : public ClockServices {
public:
    explicit ScriptedServices(Log& log) : log_(log) {}

    WindowFacts window;
    // With the default settings this moment is drawn as "01/15(M) 09:05:07 A".
    LocalTime now{2024, 1, 15, 9, 5, 7, 2};
    std::function<void()> failReading;

    // As a platform does, a reading takes the one-shot marks: a window raised once reads as
    // raised once.
    void readWindow(WindowFacts& facts) override {
        // Throws before facts is filled, as if the window had gone while it was being read.
        if (failReading)
            failReading();
        facts = window;
        window.restacked = false;
    }
    PowerStatus readPower() override { return {}; }
    // The time point is ignored. Moving wallNow therefore changes timer delays only, and the
    // caption changes when a test sets now.
    LocalTime localTime(std::chrono::system_clock::time_point) override { return now; }
    void restoreForeground(WindowHandle window) override {
        log_.push_back("restoreForeground " + std::to_string(window));
    }

private:
    Log& log_;
};

// The usual situation: an 800 x 600 editor with a minimize box, Monday 15 January 2024,
// 09:05:07.300, default settings read from a scripted reader.
class ClockControllerTest : public testing::Test {
protected:
    // With these values the strip lands at 700,54 and measures 122 by 18: its top is 50 + 4, its
    // height one less than the caption's 19, and its right edge, 822, lies 78 left of the
    // window's.
    ClockControllerTest() {
        services.window.foregroundWindow = Editor;
        services.window.title = u"Notepad - memo.txt";
        services.window.style = WindowStyle::Visible | WindowStyle::Caption | WindowStyle::SysMenu |
                                WindowStyle::MinimizeBox;
        services.window.windowRect = {100, 50, 900, 650};
        services.window.frameY = 4;
        services.window.captionY = 19;
        services.window.buttonX = 18;
    }

    ClockController& create(fs::path programFolder = "/opt/hovra") {
        // emplace() destroys the former controller before it builds the new one, so a loop over
        // cases begins each round with a controller that has applied nothing. Host, services and
        // log are shared by all rounds and keep what a test set on them.
        controller.emplace(
            host, services, std::move(programFolder),
            [this] {
                // The controller gets a copy of loaded, so a change to loaded shows only after the
                // next load, and the counter tells whether one took place.
                ++reads;
                return loaded;
            },
            [this] { return wallNow; }, [this] { return steadyNow; });
        return *controller;
    }

    // The log from here on.
    Log take() { return std::exchange(log, {}); }

    // The host and the services hold references to the log, and the controller to both of them.
    // Members are destroyed in reverse order, so this order of declaration has to stay.
    Log log;
    RecordingHost host{log};
    ScriptedServices services{log};
    LoadedSettings loaded;
    int reads = 0;
    // At 300 ms into a second the timer is set for 10 ms past the next one: 1000 - 300 + 10 = 710.
    // This clock stands still unless a test moves it, so a tick stays off phase and sets the timer
    // each time, which is why so many expected logs end in "startTimer 710".
    std::chrono::system_clock::time_point wallNow = std::chrono::system_clock::time_point{} + 300ms;
    // Paces the follow steps, while the wall clock decides the phase of the ticks; a test can move
    // one without the other.
    std::chrono::steady_clock::time_point steadyNow{std::chrono::hours(1)};
    std::optional<ClockController> controller;
};

TEST_F(ClockControllerTest, StartLoadsTheSettingsAndArmsTheFirstTickAtOnce) {
    loaded.settings.SecDisp = false;
    ClockController& clock = create();
    EXPECT_TRUE(take().empty()) << "nothing happens before start";
    clock.start();
    // start() draws nothing itself. The zero delay leaves the first caption to the tick.
    EXPECT_THAT(take(), ElementsAre("startTimer 0"));
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(clock.settings().SecDisp);
    EXPECT_EQ(clock.closingMark(), 0);
}

TEST_F(ClockControllerTest, APlacingTickAppliesItsOutcomeInOrder) {
    create().tick();
    // The label is fitted after it has its caption, since the fit depends on the text, and the
    // strip is raised once it stands in its place. The foreground goes back to the editor after
    // the raise.
    EXPECT_THAT(take(),
                ElementsAre("markPlaced", "caption 01/15(M) 09:05:07 A", "showLabel", "fitLabel",
                            "bounds 700,54,122,18", "moveLabel 3,4", "showOnTop",
                            "restoreForeground " + std::to_string(Editor), "startTimer 710"));
}

TEST_F(ClockControllerTest, ATooNarrowTitleBarPlacesTheStripHidden) {
    // The window now spans 750 to 900 while the strip would begin at 700. The first outcome is
    // still applied in full, but it ends in hide, without a raise and without touching the
    // foreground.
    services.window.windowRect.left = 750;
    create().tick();
    EXPECT_THAT(take(),
                ElementsAre("markPlaced", "caption 01/15(M) 09:05:07 A", "showLabel", "fitLabel",
                            "bounds 700,54,122,18", "moveLabel 3,4", "hide", "startTimer 710"));
}

TEST_F(ClockControllerTest, WhereTheStripDoesNotBelongItOnlyHides) {
    ClockController& clock = create();
    // With nothing applied so far the controller has no state to compare with, so this first tick
    // hides the strip although it was not shown.
    services.window.foregroundWindow = OwnWindow;
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("hide", "startTimer 710"));
    services.window.foregroundWindow = Editor;
    services.window.style = 0;
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("startTimer 710")) << "hidden already";
    // Shows the strip once more, so that the next hide is a real change and has to be logged
    // again.
    services.window.style = WindowStyle::Visible | WindowStyle::Caption | WindowStyle::SysMenu;
    clock.tick();
    take();
    services.window.style = 0;
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("hide", "startTimer 710"));
}

// Set once a second, the timer would cost more than the tick: it keeps its period while it
// fires just past each second, and is set again when it wandered or was stopped.
TEST_F(ClockControllerTest, TheTickTimerIsSetAgainOnlyWhenItLeftItsPhase) {
    ClockController& clock = create();
    clock.start();
    clock.tick();
    take();
    const auto second = std::chrono::system_clock::time_point{} + 5s;
    // Ticks at 10, 12 and 28 ms leave the running timer alone. One at 45 ms is late and one at 990
    // ms early; both set it for 10 ms past the next second: 1000 - 45 + 10 = 965 and 1000 - 990 +
    // 10 = 20.
    for (const auto& [into, expected] :
         {std::pair{10ms, Log{}}, std::pair{28ms, Log{}}, std::pair{45ms, Log{"startTimer 965"}},
          std::pair{12ms, Log{}}, std::pair{990ms, Log{"startTimer 20"}}}) {
        wallNow = second + into;
        clock.tick();
        EXPECT_EQ(take(), expected) << into.count();
    }

    wallNow = second + 10ms;
    // A tick at 10 ms would leave the timer as it is, but the menu has stopped it, so it is set
    // anew: 1000 - 10 + 10 = 1000.
    clock.mouseDown(MouseButton::Right);
    EXPECT_THAT(take(), ElementsAre("stopTimer", "popupMenu", "startTimer 1000"))
        << "on phase, but stopped while the menu was open";
    clock.tick();
    EXPECT_THAT(take(), testing::Not(testing::Contains(HasSubstr("Timer"))));
}

// --- applying only what changed, and following between ticks --------------------------------

TEST_F(ClockControllerTest, ATickAppliesOnlyWhatChangedSinceTheLastOne) {
    ClockController& clock = create();
    clock.tick();
    take();
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("startTimer 710")) << "nothing changed";

    services.now.second = 8;
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("caption 01/15(M) 09:05:08 A", "fitLabel", "startTimer 710"))
        << "a new second is a new caption, the strip stays where and as it is";

    // The window moves by 10 both ways and keeps its size. The strip gets new bounds and is
    // raised, while the label inside it needs neither a fit nor a move.
    services.window.windowRect = {110, 60, 910, 660};
    clock.tick();
    EXPECT_THAT(take(),
                ElementsAre("bounds 710,64,122,18", "showOnTop",
                            "restoreForeground " + std::to_string(Editor), "startTimer 710"));

    services.window.foregroundWindow = Editor + 1; // another window at the same place
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("showOnTop", "restoreForeground " + std::to_string(Editor + 1),
                                    "startTimer 710"))
        << "raised over the new window";

    // The window runs from 760 to 910 and the strip stands at 710, outside it. The bounds are the
    // ones already applied, so hide is the only step; once the window is wide again, a raise is
    // enough to bring the strip back.
    services.window.windowRect.left = 760; // too narrow: hidden once, then left alone
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("hide", "startTimer 710"));
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("startTimer 710"));
    services.window.windowRect.left = 110;
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("showOnTop", "restoreForeground " + std::to_string(Editor + 1),
                                    "startTimer 710"));
}

// The factor the glyphs are drawn at goes to the window before the caption it sizes, and again
// only when it changes: the monitor's scale changed, or the window went to another monitor.
TEST_F(ClockControllerTest, TheStripsScaleIsSetBeforeItsCaptionAndOnlyWhenItChanges) {
    ClockController& clock = create();
    // Twice the usual 96 gives the factor 2, and the strip grows from 122 by 18 to 244 by 36.
    services.window.dpi = 192;
    services.window.frameY = 5;
    services.window.captionY = 37;
    services.window.buttonX = 36;
    clock.tick();
    EXPECT_THAT(host.scales, ElementsAre(2));
    EXPECT_THAT(take(),
                ElementsAre("markPlaced", "caption 01/15(M) 09:05:07 A", "showLabel", "fitLabel",
                            "bounds 505,55,244,36", "moveLabel 6,7", "showOnTop",
                            "restoreForeground " + std::to_string(Editor), "startTimer 710"));
    services.now.second = 8;
    clock.tick();
    EXPECT_THAT(host.scales, ElementsAre(2)) << "the same scale is not set again";
    take();

    services.window.dpi = 96;
    services.window.frameY = 4;
    services.window.captionY = 19;
    services.window.buttonX = 18;
    // A rest tick can do no more than draw a caption on a strip that stays as it is, so here it
    // returns false and leaves the whole change to tick().
    EXPECT_FALSE(clock.tickAtRest()) << "a new scale is no change of the caption alone";
    clock.tick();
    EXPECT_THAT(host.scales, ElementsAre(2, 1));
    // markPlaced and showLabel do not come back, as they belong to a first placing. The caption
    // does, although its text is the same, because its size depends on the factor.
    EXPECT_THAT(take(),
                ElementsAre("caption 01/15(M) 09:05:08 A", "fitLabel", "bounds 700,54,122,18",
                            "moveLabel 3,4", "showOnTop",
                            "restoreForeground " + std::to_string(Editor), "startTimer 710"))
        << "the same caption is fitted again at the new scale";
}

// Another thread ticks while the window's sleeps: it may change the caption, drawn past the
// toolkit, and nothing else; whatever else the tick would do is left, untouched, to tick().
TEST_F(ClockControllerTest, ATickAtRestDrawsANewSecondPastTheToolkitAndNothingElse) {
    ClockController& clock = create();
    // False tells the caller to run tick() instead. No timer is started in that case, since tick()
    // does so when it ends.
    EXPECT_FALSE(clock.tickAtRest()) << "nothing applied yet";
    EXPECT_TRUE(take().empty());
    clock.tick();
    take();

    services.now.second = 8;
    EXPECT_TRUE(clock.tickAtRest());
    EXPECT_THAT(take(), ElementsAre("drawPast 01/15(M) 09:05:08 A", "startTimer 710"));
    EXPECT_TRUE(clock.tickAtRest());
    EXPECT_THAT(take(), ElementsAre("startTimer 710")) << "nothing new";
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("startTimer 710")) << "the drawn caption counts as applied";

    // Hidden where the strip does not belong, it stays hidden at rest.
    services.window.foregroundWindow = OwnWindow;
    clock.tick();
    take();
    services.now.second = 9;
    // The new second would make a new caption, but a hidden strip is not drawn on. The rest tick
    // still counts as done and keeps the timer going.
    EXPECT_TRUE(clock.tickAtRest());
    EXPECT_THAT(take(), ElementsAre("startTimer 710"));
}

TEST_F(ClockControllerTest, ATickAtRestLeavesEverythingButANewCaptionToTheWindowsThread) {
    // Taken before any case runs, so each round can return to the same window, with its raise mark
    // clear.
    const WindowFacts atRest = services.window;
    const struct {
        const char* what;
        std::function<void()> change;
        std::optional<std::string> tickAfter; // the first step tick() then takes
    } cases[] = {
        {"the window moved",
         [this] {
             services.window.windowRect = {110, 60, 910, 660};
         },
         "bounds 710,64,122,18"},
        {"another window", [this] { services.window.foregroundWindow = Editor + 1; }, "showOnTop"},
        {"raised over the strip", [this] { services.window.restacked = true; }, "showOnTop"},
        {"too narrow", [this] { services.window.windowRect.left = 760; }, "hide"},
        {"not the strip's place", [this] { services.window.foregroundWindow = OwnWindow; }, "hide"},
        {"the host cannot draw past its toolkit",
         [this] {
             host.drawsPast = false;
             services.now.second = 8;
         },
         "caption 01/15(M) 09:05:08 A"},
        {"the drawing failed",
         [this] {
             host.drawingPastSucceeds = false;
             services.now.second = 8;
         },
         "caption 01/15(M) 09:05:08 A"},
        {"the settings were loaded", [this] { controller->LoadSettings(); }, "markPlaced"},
    };
    // The host and the services outlive a round, so each one first undoes what the case before it
    // changed. It then ticks once, because a rest tick needs an applied outcome to compare with.
    for (const auto& c : cases) {
        services.window = atRest;
        services.now.second = 7;
        host.drawsPast = true;
        host.drawingPastSucceeds = true;
        ClockController& clock = create();
        clock.tick();
        take();
        c.change();
        // Drops whatever the change itself logged, so that only the rest tick's own steps are
        // judged.
        take();
        EXPECT_FALSE(clock.tickAtRest()) << c.what;
        const Log atRestLog = take();
        // Each() also accepts an empty log. The one entry allowed is a drawing attempt that
        // failed; a timer start would show that the rest tick took over work it then handed on.
        EXPECT_THAT(atRestLog, testing::Each(HasSubstr("drawPast"))) << c.what;
        clock.tick();
        const Log tickLog = take();
        ASSERT_FALSE(tickLog.empty()) << c.what;
        // The first step shows what was left undone. After a failed drawing it is the caption, so
        // the attempt did not count as applied; after a load of the settings it is markPlaced, the
        // beginning of a full placing.
        EXPECT_EQ(tickLog.front(), c.tickAfter) << c.what;
    }
}

TEST_F(ClockControllerTest, NoTickAtRestRunsWhileTheMenuIsOpenOrAfterClose) {
    ClockController& clock = create();
    clock.tick();
    // Gives the rest tick a new caption to draw, so that its refusal comes from the open menu and
    // not from a lack of work.
    services.now.second = 8;
    // Stays empty until the hook runs, so a menu that did not open fails the comparison too.
    std::optional<bool> duringMenu;
    host.whileMenuOpen = [&] { duringMenu = clock.tickAtRest(); };
    clock.mouseDown(MouseButton::Right);
    EXPECT_EQ(duringMenu, false);
    // Brings the strip back to an applied state after the menu, so that closing is what makes the
    // next rest tick refuse.
    clock.tick();
    clock.closed();
    take();
    services.now.second = 9;
    EXPECT_FALSE(clock.tickAtRest());
    EXPECT_TRUE(take().empty());
}

// The rest tick reads the platform's one-shot raise mark and hands the tick over: the step
// that runs next must still raise the strip, whichever it is.
TEST_F(ClockControllerTest, ARaiseTheRestTickReadsReachesTheStepThatActsOnIt) {
    for (const bool followFirst : {false, true}) {
        ClockController& clock = create();
        clock.tick();
        take();
        services.window.restacked = true;
        // Reading clears the mark in the services. The controller has to keep it for the next
        // step, or that step would read an unmarked window and leave the strip underneath.
        EXPECT_FALSE(clock.tickAtRest());
        EXPECT_FALSE(services.window.restacked) << "the mark was read";
        if (followFirst) {
            // Asks for a follow step; the timer entry this makes is dropped, so the log holds only
            // what the step does.
            clock.windowChanged();
            take();
            clock.follow();
        } else {
            clock.tick();
        }
        EXPECT_THAT(take(), testing::Contains("showOnTop")) << (followFirst ? "follow" : "tick");
        clock.tick();
        EXPECT_THAT(take(), testing::Not(testing::Contains("showOnTop"))) << "raised once";
    }
}

// A tick handed to the window's thread before the timer stopped arrives after the stop: it
// does nothing, and the timer stays as the stop left it.
TEST_F(ClockControllerTest, ATickThatArrivesAfterAStopDoesNothing) {
    const struct {
        const char* what;
        // Receives the late tick as a callback and has to run it while the stop is in force,
        // inside the menu or dialog or after the close.
        std::function<void(ClockController&, const std::function<void()>&)> whileStopped;
    } cases[] = {
        {"the menu is open",
         [this](ClockController& clock, const std::function<void()>& late) {
             host.whileMenuOpen = late;
             clock.mouseDown(MouseButton::Right);
         }},
        {"the settings dialog is open",
         [this](ClockController& clock, const std::function<void()>& late) {
             host.whileDialogOpen = late;
             clock.command(MenuCommand::Setting);
         }},
        {"the window has closed",
         [](ClockController& clock, const std::function<void()>& late) {
             clock.closed();
             late();
         }},
    };
    for (const auto& c : cases) {
        // The host outlives this round, and a hook left over from it would refer to a duringStop
        // that no longer exists.
        host.whileMenuOpen = nullptr;
        host.whileDialogOpen = nullptr;
        ClockController& clock = create();
        clock.start();
        clock.tick();
        take();
        services.now.second = 8;
        services.window.windowRect = {300, 250, 1100, 850};
        Log duringStop;
        c.whileStopped(clock, [&] {
            // The log already holds the entries of the stop itself, such as stopTimer and
            // popupMenu, so only what follows this mark is the tick's doing. At 300 ms even a tick
            // with nothing to change would set the timer, so an empty list shows that it did
            // nothing at all.
            const std::size_t before = log.size();
            clock.tick();
            duringStop.assign(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
        });
        EXPECT_TRUE(duringStop.empty()) << c.what << ": " << testing::PrintToString(duringStop);
    }
}

TEST_F(ClockControllerTest, AfterASettingsLoadOrAFailedStepTheWholeOutcomeIsAppliedAgain) {
    ClockController& clock = create();
    clock.tick();
    take();
    // A load makes the controller forget what it applied, so the next tick goes through the full
    // sequence although window and caption are the same.
    clock.LoadSettings();
    clock.tick();
    EXPECT_THAT(take(), testing::Contains("markPlaced")) << "the glyphs may have changed";

    services.window.windowRect = {110, 60, 910, 660};
    // tick() catches this exception, but part of its outcome may have reached the window by then.
    // It therefore forgets what it applied, and the next tick begins again at markPlaced instead
    // of adding the missing bounds alone.
    host.failPlacing = [] { throw std::runtime_error("no window"); };
    clock.tick();
    host.failPlacing = nullptr;
    take();
    clock.tick();
    EXPECT_THAT(take(),
                ElementsAre("markPlaced", "caption 01/15(M) 09:05:07 A", "showLabel", "fitLabel",
                            "bounds 710,64,122,18", "moveLabel 3,4", "showOnTop",
                            "restoreForeground " + std::to_string(Editor), "startTimer 710"));
}

TEST_F(ClockControllerTest, AChangedWindowIsFollowedAtOnceLeavingTheTickTimerAlone) {
    ClockController& clock = create();
    clock.tick();
    take();
    // The window moves by 200 both ways, so 700,54 becomes 900,254. The follow step logs no
    // startTimer, because the tick timer keeps its own schedule.
    services.window.windowRect = {300, 250, 1100, 850};
    clock.windowChanged();
    clock.windowChanged(); // the same step takes both
    // The tick before placed the strip at the same steady time, yet the delay is the shortest, 4:
    // a placing by a tick does not count towards the pause between follow steps.
    EXPECT_THAT(take(), ElementsAre("startFollowTimer 4")) << "a moment for what comes with it";
    clock.follow();
    EXPECT_THAT(take(), ElementsAre("bounds 900,254,122,18", "showOnTop",
                                    "restoreForeground " + std::to_string(Editor)));

    // The window was raised where it stands: the strip is raised over it.
    services.window.restacked = true;
    clock.windowChanged();
    take();
    clock.follow();
    EXPECT_THAT(take(), ElementsAre("showOnTop", "restoreForeground " + std::to_string(Editor)));
    // The follow step has used up the raise and recorded the new place, so the tick finds nothing
    // left to do.
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("startTimer 710")) << "at rest";

    // A change that moves nothing (the title of the window changed, say) changes nothing.
    services.window.title = u"Notepad - other.txt";
    clock.windowChanged();
    take();
    clock.follow();
    EXPECT_TRUE(take().empty());
}

// A drag reports many changes a frame: one step that moves the strip a frame, the first at
// once. Steps that found nothing to change do not count.
TEST_F(ClockControllerTest, FollowStepsPlaceTheStripAtMostOnceAFrame) {
    ClockController& clock = create();
    // Moves both sides together, so the width stays the same and the strip keeps fitting into the
    // title bar.
    const auto moveBy = [&](std::int32_t dx) {
        services.window.windowRect.left += dx;
        services.window.windowRect.right += dx;
    };
    clock.windowChanged();
    clock.follow();
    take();
    steadyNow += 5ms;
    clock.windowChanged();
    // Steps that place the strip are 16 ms apart. The first one did so 5 ms ago, which leaves 16 -
    // 5 = 11.
    EXPECT_THAT(take(), ElementsAre("startFollowTimer 11"));
    steadyNow += 3ms;
    clock.windowChanged();
    // Now 8 ms have passed and a step is already pending, so its timer is neither set again nor
    // put off.
    EXPECT_TRUE(take().empty());
    steadyNow += 8ms;
    moveBy(10);
    clock.follow();
    EXPECT_THAT(take(), testing::Contains("bounds 710,54,122,18"));
    steadyNow += 16ms + 500us;
    clock.windowChanged();
    // The strip was last placed 16.5 ms ago, longer than a frame, so only the shortest delay
    // remains.
    EXPECT_THAT(take(), ElementsAre("startFollowTimer 4")) << "a frame has passed";
    moveBy(10);
    clock.follow();
    steadyNow += 10ms + 500us;
    take();
    clock.windowChanged();
    // With 10.5 ms gone, 5.5 remain. Cut to 5, the timer would fire inside the frame, so the delay
    // is 6.
    EXPECT_THAT(take(), ElementsAre("startFollowTimer 6")) << "rounded up, never early";

    clock.follow();
    take();

    // From rest, a first step that finds nothing to change (the state of the window losing
    // the focus changed first) lets the step for the new window come at once.
    steadyNow += 1s;
    clock.windowChanged();
    take();
    clock.follow();
    EXPECT_TRUE(take().empty());
    steadyNow += 2ms;
    clock.windowChanged();
    // Had the empty step counted as a placing, the delay would be 16 - 2 = 14.
    EXPECT_THAT(take(), ElementsAre("startFollowTimer 4"));
}

TEST_F(ClockControllerTest, NoFollowStepRunsWhileTheMenuOrTheSettingsDialogIsOpenOrAfterClose) {
    ClockController& clock = create();
    clock.tick();
    clock.windowChanged(); // asked for before the menu opened, its timer fires in the menu
    take();
    // Moves the window, then asks for a step and runs it at once, so a step that is let through
    // would show as new bounds in the log.
    const auto changeAndStep = [&] {
        services.window.windowRect = {300, 250, 1100, 850};
        clock.windowChanged();
        clock.follow();
    };
    host.whileMenuOpen = changeAndStep;
    clock.mouseDown(MouseButton::Right);
    // Neither startFollowTimer nor bounds appears, although a step was already pending when the
    // menu opened.
    EXPECT_THAT(take(), ElementsAre("stopTimer", "popupMenu", "startTimer 710"));

    host.whileDialogOpen = changeAndStep;
    clock.command(MenuCommand::Setting);
    EXPECT_THAT(take(),
                ElementsAre("hide", "stopTimer", "settingsDialog " + text(clock.settingsFile()),
                            "startTimer 710"));

    clock.windowChanged();
    EXPECT_THAT(take(), ElementsAre("startFollowTimer 4")) << "followed again once closed";
    clock.follow();
    take();
    clock.closed();
    take();
    // After closed() both halves must be dead: asking for a step sets no timer, and a step whose
    // timer still fires moves nothing.
    clock.windowChanged();
    clock.follow();
    EXPECT_TRUE(take().empty());
}

// A window may hide the strip to open its menu and hand the foreground back: the first tick
// after the menu shows it again, though nothing else changed.
TEST_F(ClockControllerTest, TheFirstTickAfterTheMenuShowsTheStripAgain) {
    ClockController& clock = create();
    clock.tick();
    // The second tick brings the strip to rest first, so the raise after the menu can come only
    // from the menu.
    clock.tick();
    take();
    clock.mouseDown(MouseButton::Right);
    take();
    clock.tick();
    EXPECT_THAT(take(), testing::Contains("showOnTop"));
    clock.tick();
    EXPECT_THAT(take(), testing::Not(testing::Contains("showOnTop"))) << "at rest again";
}

TEST_F(ClockControllerTest, TheNextTickIsArmedHoweverATickEnds) {
    ClockController& clock = create();
    services.failReading = [] { throw std::runtime_error("window gone"); };
    clock.tick();
    EXPECT_THAT(take(), ElementsAre("startTimer 710")) << "a failed tick shows nothing";
    // An int is no std::exception, so unlike the runtime_error above it leaves tick() and reaches
    // the caller. The timer is set on the way out all the same; otherwise one such error would
    // stop the clock.
    services.failReading = [] { throw 42; };
    EXPECT_THROW(clock.tick(), int);
    EXPECT_THAT(take(), ElementsAre("startTimer 710"));
}

TEST_F(ClockControllerTest, OnlyTheRightButtonOpensTheMenuWithTheTimerStoppedMeanwhile) {
    ClockController& clock = create();
    for (MouseButton button : {MouseButton::Left, MouseButton::Middle, MouseButton::Other})
        clock.mouseDown(button);
    EXPECT_TRUE(take().empty());
    // The timer is stopped before the menu opens and set when it returns, even if no command was
    // chosen.
    clock.mouseDown(MouseButton::Right);
    EXPECT_THAT(take(), ElementsAre("stopTimer", "popupMenu", "startTimer 710"));
}

TEST_F(ClockControllerTest, AChosenCommandRunsOnceTheTimerRunsAgain) {
    ClockController& clock = create();
    const std::string settingsFile = "settingsDialog " + text(clock.settingsFile());

    host.menuChoice = MenuCommand::Ver;
    // The timer is set before the command runs, so a command that opens a modal window does not
    // inherit a stopped clock. Setting is the exception by its own doing: it hides the strip and
    // stops the timer for as long as its dialog is open.
    clock.mouseDown(MouseButton::Right);
    EXPECT_THAT(take(), ElementsAre("stopTimer", "popupMenu", "startTimer 710", "aboutBox"))
        << "the clock keeps ticking while the About box is open";

    host.menuChoice = MenuCommand::Setting;
    clock.mouseDown(MouseButton::Right);
    EXPECT_THAT(take(), ElementsAre("stopTimer", "popupMenu", "startTimer 710", "hide", "stopTimer",
                                    settingsFile, "startTimer 710"));
    // start() was not called in this test, so the single read is the one made after the dialog.
    EXPECT_EQ(reads, 1) << "the settings are read again once the dialog has closed";

    host.menuChoice = MenuCommand::End;
    clock.mouseDown(MouseButton::Right);
    EXPECT_THAT(take(), ElementsAre("stopTimer", "popupMenu", "startTimer 710", "closeWindow"));

    // A double click closes at once, without the menu and without stopping the timer first.
    clock.doubleClick();
    EXPECT_THAT(take(), ElementsAre("closeWindow"));
}

TEST_F(ClockControllerTest, TheSettingsDialogsSavedSettingsShowAtTheNextTick) {
    ClockController& clock = create();
    clock.start();
    // Plays the part of saving inside the dialog: the new values are in place when the controller
    // reads the settings after it returns.
    host.whileDialogOpen = [this] { loaded.settings.MMDDDisp = false; };
    clock.command(MenuCommand::Setting);
    EXPECT_EQ(reads, 2);
    take();
    clock.tick();
    // Without month and day the blank in front of the time goes as well.
    EXPECT_THAT(take(), testing::Contains("caption (M)09:05:07 A"));
}

// The session ends while the menu or the settings dialog is open: the window closes from
// within it, and once it returns nothing more is loaded, armed or run.
TEST_F(ClockControllerTest, AWindowThatClosedWhileTheDialogOrMenuWasOpenDoesNothingMore) {
    ClockController& clock = create();
    clock.start();
    take();
    // Closes the window from inside the modal call. The last stopTimer and the stopFollowTimer in
    // the log come from closed(); once the dialog returns there must be neither a read nor a
    // startTimer, because no window is left to serve.
    host.whileDialogOpen = [&] {
        clock.closeQuery();
        clock.closed();
    };
    clock.command(MenuCommand::Setting);
    EXPECT_EQ(reads, 1) << "no settings read after the window closed";
    EXPECT_THAT(take(),
                ElementsAre("hide", "stopTimer", "settingsDialog " + text(clock.settingsFile()),
                            "stopTimer", "stopFollowTimer"));

    ClockController& second = create();
    second.start();
    take();
    host.menuChoice = MenuCommand::Setting;
    // The menu still returns Setting after the window has closed, so the controller has to look at
    // its closed state between popupMenu() and the command.
    host.whileMenuOpen = [&] { second.closed(); };
    second.mouseDown(MouseButton::Right);
    EXPECT_THAT(take(), ElementsAre("stopTimer", "popupMenu", "stopTimer", "stopFollowTimer"))
        << "neither the timer nor the chosen command after the window closed";
}

// One flag says the window is closing: the mark the tick sees, the released list, and a
// reload that keeps it released.
TEST_F(ClockControllerTest, TheCloseQueryMarksTheClosingStateForGood) {
    // The window's title is "Notepad - memo.txt", so an entry need not be the whole title to hide
    // the strip.
    loaded.settings.RmvList = {u"Notepad"};
    ClockController& clock = create();
    clock.start();
    clock.tick();
    EXPECT_THAT(take(), testing::Contains("hide")) << "the list hides the strip over Notepad";

    // The query empties the list but leaves the timers alone: a tick still works below, and the
    // stops come with closed().
    EXPECT_TRUE(clock.closeQuery());
    EXPECT_TRUE(clock.closing());
    EXPECT_EQ(clock.closingMark(), ClockController::ClosingMark);
    EXPECT_TRUE(clock.settings().RmvList.empty());
    // The reader still hands out the list with Notepad in it, so the controller has to empty it
    // again after each load while it is closing.
    clock.LoadSettings();
    EXPECT_TRUE(clock.settings().RmvList.empty()) << "a reload never brings the list back";
    take();
    clock.tick();
    EXPECT_THAT(take(), testing::Contains("showOnTop")) << "the list is no longer consulted";
    clock.closed();
    EXPECT_THAT(take(), ElementsAre("stopTimer", "stopFollowTimer"));
}

TEST_F(ClockControllerTest, TheShiftIsReadWhenTheSettingsLoad) {
    // The dollar sign marks hexadecimal, read as 32 signed bits, so all ones give -1. The shift is
    // subtracted from the left edge: 700 - (-1) = 701, and with 10 it is 690.
    loaded.settings.ZureText = u"$FFFFFFFF";
    ClockController& clock = create();
    clock.start();
    EXPECT_EQ(clock.shift(), -1);
    loaded.settings.ZureText = u"10"; // not loaded yet
    take();
    // The tick uses the number worked out at the last load and does not look at the text again, so
    // the strip stays at 701.
    clock.tick();
    EXPECT_THAT(take(), testing::Contains("bounds 701,54,122,18"));
    clock.LoadSettings();
    EXPECT_EQ(clock.shift(), 10);
    clock.tick();
    EXPECT_THAT(take(), testing::Contains("bounds 690,54,122,18"));
}

// --- the glyph picture and the load's problems -------------------------------------------------

TEST_F(ClockControllerTest, ARelativePictureIsReadFromTheProgramFolderAnAbsoluteOneAsIs) {
    // The folder has to stay a path all the way, because converting these bytes to text and back
    // could change the name.
    const fs::path program(std::string("/opt/\xE9t\xE9")); // Latin-1: no valid UTF-8
    ClockController& clock = create(program);
    loaded.digitalFile = u"glyphs/時計.bmp";
    // The host compares whole paths, so the load succeeds only if the controller joined folder and
    // file in exactly this way.
    host.loadablePictures = {program / fs::path(u8"glyphs/時計.bmp")};
    clock.LoadSettings();
    EXPECT_THAT(take(),
                ElementsAre("loadPicture " + text(program / fs::path(u8"glyphs/時計.bmp"))));
    loaded.digitalFile = u"/usr/share/glyphs.bmp";
    host.loadablePictures = {"/usr/share/glyphs.bmp"};
    clock.LoadSettings();
    EXPECT_THAT(take(), ElementsAre("loadPicture /usr/share/glyphs.bmp"));
    EXPECT_TRUE(host.problems.empty());
}

TEST_F(ClockControllerTest, TheProblemsOfALoadAreToldTogetherAndSayWhichPictureStays) {
    ClockController& clock = create();
    // Two things go wrong in this load, the settings file and the picture, and both have to end up
    // in the same message.
    loaded.error = u"Cannot read the settings file \"/opt/hovra/INI/Hovra.INI\": it is a folder";
    loaded.digitalFile = u"broken.bmp";
    loaded.settings.RmvList = {u"Secret"};
    clock.LoadSettings();
    ASSERT_EQ(host.problems.size(), 1u) << "one message for the whole load";
    const std::string first = u8(host.problems[0]);
    EXPECT_THAT(first, HasSubstr("it is a folder"));
    EXPECT_THAT(first, HasSubstr(shown("/opt/hovra/broken.bmp")));
    EXPECT_THAT(first, HasSubstr("(not a bitmap)"));
    // No picture has loaded so far, so the message says that the built-in glyphs are used.
    EXPECT_THAT(first, HasSubstr("内蔵の文字で表示します"));
    EXPECT_EQ(clock.settings().RmvList, std::vector<std::u16string>{u"Secret"})
        << "the rest of the settings still load";

    // A picture loads; a later load whose picture fails keeps that one, and says so.
    loaded.error.clear();
    loaded.digitalFile = u"good.bmp";
    host.loadablePictures = {"/opt/hovra/good.bmp"};
    clock.LoadSettings();
    EXPECT_EQ(host.problems.size(), 1u);
    loaded.digitalFile = u"broken.bmp";
    // A picture is in use by now, so the message names good.bmp as the one that stays and no
    // longer mentions the built-in glyphs.
    clock.LoadSettings();
    ASSERT_EQ(host.problems.size(), 2u);
    const std::string second = u8(host.problems[1]);
    EXPECT_THAT(second, testing::Not(HasSubstr("内蔵の文字")));
    EXPECT_THAT(second, HasSubstr("前に読み込んだ文字の画像で表示を続けます"));
    EXPECT_THAT(second, HasSubstr(shown("/opt/hovra/good.bmp")));

    // An empty DigitalFile leaves the picture as it is and tells nothing.
    loaded.digitalFile.clear();
    take();
    clock.LoadSettings();
    EXPECT_TRUE(take().empty());
}

// --- the settings file -----------------------------------------------------------------------

// Without a reader the settings come from the one settings file the dialog is given too, found
// beside the program whatever the encoding of its folder's name.
TEST(ClockControllerSettingsFile, IsFoundBesideAProgramFolderInAnyEncoding) {
    TempFolder temp;
    const fs::path program = temp / fs::path(std::string("\xE9t\xE9"));
    fs::create_directory(program);
    Log log;
    RecordingHost host(log);
    ScriptedServices services(log);
    // No reader is passed, so this controller goes to the real file and also finds its path by
    // itself.
    ClockController clock(host, services, program);
    EXPECT_EQ(clock.settingsFile(), program / "INI" / "Hovra.INI");
    // The dollar sign makes Zure hexadecimal, hence the shift of 16 below, and Sec=0 turns the
    // seconds off.
    writeBytes(program / "INI" / "Hovra.INI", "[Display]\r\nSec=0\r\nZure=$10\r\n");
    clock.LoadSettings();
    EXPECT_FALSE(clock.settings().SecDisp);
    EXPECT_EQ(clock.shift(), 16);
    EXPECT_TRUE(host.problems.empty());
}

// A place the platform chose replaces the program's folder for the load and the dialog; its
// notice is told with the first load alone.
TEST(ClockControllerSettingsFile, ComesFromThePlaceGivenAndItsNoticeIsToldOnce) {
    TempFolder temp;
    fs::create_directories(temp / "user" / "INI");
    writeBytes(temp / "user" / "INI" / "Hovra.INI", "[Display]\r\nWeek=0\r\n");
    Log log;
    RecordingHost host(log);
    ScriptedServices services(log);
    ClockController clock(host, services, temp / "program");
    // The folder is used as given: unlike the program's folder it gets no INI added, so the file
    // lies directly in it.
    clock.useSettingsPlace({.folder = temp / "user" / "INI", .copyFrom = {}, .notice = u"moved"});
    EXPECT_EQ(clock.settingsFile(), temp / "user" / "INI" / "Hovra.INI");
    clock.LoadSettings();
    EXPECT_FALSE(clock.settings().WeekDisp);
    ASSERT_EQ(host.problems.size(), 1u);
    // The notice is the entire message, as this load had no problem of its own to add.
    EXPECT_EQ(host.problems[0], u"moved");
    clock.LoadSettings();
    EXPECT_EQ(host.problems.size(), 1u) << "the notice was told again";
    // The test did not create this folder, so finding it would mean that the controller had
    // written there.
    EXPECT_FALSE(fs::exists(temp / "program")) << "the program's folder was touched";
}

} // namespace
