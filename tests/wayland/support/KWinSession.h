#pragma once

#include "ChildProcess.h"
#include "SessionFolders.h"
#include "core/controls/RgbImage.h"

#include <QDBusConnection>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EvalResults;
class FakePointer;
class VirtualDesktop;

// A private headless KWin on Wayland (1024 x 768), with XWayland: its own session bus, home,
// runtime and settings folders (kwinrc and kdeglobals written before the start), the clock's
// script enabled in kwinrc, as a user turns it on. Started once for a group of checks. It runs
// JavaScript (a script loaded, run and unloaded for each question, which calls back with the
// answer), takes screenshots and moves and clicks a pointer of its own (KWin's fake input).
// On this machine (KWin 5.27) it runs --virtual and takes screenshots with ScreenShot2; in a
// Debian root (desktopRootSuite(): KWin 6, whose virtual output has no ScreenShot2 without a
// GPU) it runs inside the root, as a window on a private Xvfb whose screen is read instead.
class KWinSession {
public:
    struct Options {
        // The script's folder to install for the session's user; empty: the one the package
        // installed (share/kwin/scripts), enabled all the same.
        std::filesystem::path script;
        std::string buttonsOnRight; // kwinrc's ButtonsOnRight; empty: Breeze's default
    };

    // Throws std::runtime_error, with KWin's log, when KWin does not come up with its script.
    explicit KWinSession(Options options);
    ~KWinSession();
    KWinSession(const KWinSession&) = delete;
    KWinSession& operator=(const KWinSession&) = delete;

    // The value the function body `body` returns, as JSON, run inside KWin with the helpers
    // windows(), active(), activate(w) and named(title) (either API generation). Throws with
    // the exception's text when it throws, or when no answer comes.
    std::string eval(std::string_view body);
    // eval() without quotes around a string.
    std::string evalString(std::string_view body);
    // Loads `body` as a script that stays loaded until stopWatcher(), with the same helpers and
    // note(text), which hands `text` to the next nextNote() (a benchmark's measurements made
    // inside KWin). One watcher at a time.
    void startWatcher(std::string_view body);
    void stopWatcher();
    // The next note the watcher sent, waiting up to `timeout`; empty when none came.
    std::string nextNote(std::chrono::milliseconds timeout);
    // Asks the JavaScript expression `condition` until it is true or `timeout` passed.
    bool waitFor(std::string_view condition, std::chrono::milliseconds timeout);

    // The whole screen now, kept as `name`.png in the screenshot folder when a name is given.
    RgbImage screenshot(const std::string& name = {});

    // Moves the pointer to (x, y) and presses and releases `button` (1 left, 2 middle,
    // 3 right) `count` times, as a double click does when it is 2.
    void click(int x, int y, int button = 1, int count = 1);
    // Moves the pointer to (x, y) without a click (off a button that would show its hover).
    void movePointer(int x, int y);

    // KWin's own calls for scripts (/Scripting): whether the clock's script runs, unloading
    // it, and loading the enabled scripts again as KWin does at its start.
    bool scriptLoaded();
    void unloadScript();
    void startEnabledScripts();
    // Turns the clock's script off in kwinrc, as System Settings does, and has KWin read its
    // settings again (org.kde.KWin /KWin reconfigure), which unloads it.
    void disableScript();
    // Loads `qml` as a declarative script under the clock's script's name.
    void loadScriptAs(const std::filesystem::path& qml);

    // What a program of this session needs: the Wayland and X11 displays, the bus, the
    // folders, the desktop's name.
    std::vector<std::string> clientEnvironment() const;
    const std::filesystem::path& home() const { return FFolders.home; }
    // "5.27.5", "6.3.6": kwin_wayland --version.
    const std::string& version() const { return FVersion; }
    // KWin's process (a benchmark counts its CPU time).
    int kwinPid() const;
    std::string log() const;

private:
    void startBus();
    void writeSettings(const Options& options, bool scriptEnabled);
    void startKWin();
    std::filesystem::path copyKWin();
    RgbImage screenFromKWin();
    RgbImage screenFromScreenShot2();
    void installScript(const std::filesystem::path& script);
    void waitUntilReady();
    std::string findXwaylandDisplay() const;
    std::string displayLockedByKWin() const;
    int runScript(const std::filesystem::path& file, const std::string& name, bool declarative);
    std::string scriptingCall(const char* method, const QString& argument);

    SessionFolders FFolders;
    std::string FSessionBus;
    std::string FDisplay;
    std::string FVersion;
    std::unique_ptr<ChildProcess> FSessionDaemon;
    std::unique_ptr<VirtualDesktop> FScreen; // the Xvfb KWin shows its output on, in a root
    std::unique_ptr<ChildProcess> FKWin;
    QDBusConnection FBus;
    std::unique_ptr<EvalResults> FResults;
    std::unique_ptr<FakePointer> FPointer;
    int FEvals = 0;
    bool FWatching = false;
    int FShots = 0;
};
