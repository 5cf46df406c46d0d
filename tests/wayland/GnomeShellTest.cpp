// The real program on a headless GNOME Shell (Wayland, XWayland) with the clock's extension:
// one shell for the whole group of checks, which run in order. On this machine (GNOME 43) the
// build's program and extension; in a Debian root (HOVRA_DESKTOP_ROOT: trixie's GNOME 48,
// sid's 51) the shell, the program and the extension the package installed there.
#include "GnomeShellSession.h"
#include "Polling.h"
#include "ProgramCopy.h"
#include "ShellTestHelpers.h"
#include "StripDecoder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

using namespace std::chrono_literals;

namespace {

const std::string Uuid = GnomeShellSession::extensionUuid();
const std::string Strip = "global.window_group.get_children().find(a => a.name === 'hovra-strip')";
constexpr const char* ExcludedTitle = "除外テスト窓";

std::string windowNamed(const std::string& title) {
    return "global.display.list_all_windows().find(w => w.title === '" + title + "')";
}

Rect parseRect(const std::string& text) {
    Rect r;
    std::sscanf(text.c_str(), "%d %d %d %d", &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

// A window a test opened, with where its toolkit put the close button (screen pixels), where
// it says so.
struct OpenWindow {
    std::unique_ptr<ChildProcess> process;
    std::string title;
    bool framedByShell = false;
};

class GnomeShellTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        session = std::make_unique<GnomeShellSession>(
            GnomeShellSession::Options{.extension = HOVRA_GNOME_EXTENSION_43});
        program = std::make_unique<ProgramCopy>(HOVRA_PROGRAM_PATH);
        std::filesystem::copy_file(HOVRA_TEST_WINDOW_SCRIPT, session->home() / "test-window.js");
        // The shell's virtual pointer exists before the first click.
        session->eval("(() => { const Clutter = imports.gi.Clutter; const seat ="
                      " Clutter.get_default_backend().get_default_seat(); global._hovraPointer ="
                      " seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);"
                      " return true; })()");
        writeText(settingsFile(),
                  "[Display]\r\n[RmvList]\r\nRMV0001=" + shiftJis(ExcludedTitle) + "\r\n");
    }

    static void TearDownTestSuite() {
        windows.clear();
        clock.reset();
        program.reset();
        session.reset();
    }

    void TearDown() override {
        if (HasFailure() && session) {
            printFailureLogs("the shell's", session->log(), clock.get());
            session->screenshot(std::string("wayland-failed-") +
                                testing::UnitTest::GetInstance()->current_test_info()->name());
        }
    }

    // The build's program keeps its settings beside itself; the installed one in the user's
    // configuration folder.
    static std::filesystem::path settingsFile() {
        return desktopRootSuite().empty() ? program->folder() / "INI/Hovra.INI"
                                          : session->home() / ".config/hovra/INI/Hovra.INI";
    }

    static std::string settingsText() {
        std::ifstream in(settingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::unique_ptr<ChildProcess> startClock(std::vector<std::string> extraEnv = {}) {
        std::vector<std::string> env = session->clientEnvironment();
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        ChildProcess::Spec spec;
        spec.argv = desktopRootSuite().empty() ? std::vector{program->program().string()}
                                               : inDesktopRoot({"/usr/bin/hovra"});
        spec.setEnv = env;
        spec.unsetEnv = {"QT_QPA_PLATFORM"};
        spec.workingFolder = program->folder();
        spec.outputFile = program->folder() / ("clock-" + std::to_string(++starts) + ".txt");
        return std::make_unique<ChildProcess>(spec);
    }

    static ChildProcess& runningClock() {
        if (!clock || !clock->running()) {
            clock = startClock();
        }
        return *clock;
    }

    // A GTK window of `version` (3 or 4) with a header bar on Wayland, or a plain GTK 3 window
    // on XWayland that the shell frames; active once it is up.
    static OpenWindow& openWindow(const std::string& key, int version, bool x11,
                                  const std::string& title) {
        auto found = windows.find(key);
        if (found != windows.end()) {
            return found->second;
        }
        std::vector<std::string> env = session->clientEnvironment();
        env.push_back(std::string("GDK_BACKEND=") + (x11 ? "x11" : "wayland"));
        OpenWindow window;
        window.title = title;
        window.framedByShell = x11;
        ChildProcess::Spec spec;
        spec.argv = inDesktopRoot({"gjs", (session->home() / "test-window.js").string(),
                                   std::to_string(version), title, x11 ? "plain" : "header"});
        spec.setEnv = env;
        spec.outputFile = session->home() / (key + ".txt");
        window.process = std::make_unique<ChildProcess>(spec);
        const bool up =
            session->waitFor(windowNamed(title) + "?.get_compositor_private()?.visible", 30s) &&
            (x11 || waitUntil(10s, [&] {
                 return window.process->output().find("close ") != std::string::npos;
             }));
        EXPECT_TRUE(up) << title << ": " << window.process->output();
        return windows.emplace(key, std::move(window)).first->second;
    }

    static void activate(const OpenWindow& window) {
        session->eval(windowNamed(window.title) + ".activate(global.get_current_time()); true");
        ASSERT_TRUE(
            session->waitFor("global.display.focus_window?.title === '" + window.title + "'", 10s));
    }

    static Rect frameOf(const OpenWindow& window) {
        return parseRect(session->evalString(
            "(() => { const r = " + windowNamed(window.title) +
            ".get_frame_rect(); return `${r.x} ${r.y} ${r.x + r.width} ${r.y + r.height}`; })()"));
    }

    static Rect stripRect() {
        return parseRect(session->evalString(
            "(() => { const s = " + Strip +
            "; return `${s.x} ${s.y} ${s.x + s.width} ${s.y + s.height}`; })()"));
    }

    // The strip is shown, within the active window's frame and just above it.
    static bool stripOver(const OpenWindow& window) {
        const bool over = session->waitFor(
            "(() => { const s = " + Strip + "; const w = " + windowNamed(window.title) +
                "; const f = w.get_frame_rect(); const c = global.window_group.get_children();"
                " return s.visible && s.x > f.x && s.x + s.width < f.x + f.width && s.y >= f.y &&"
                " c.indexOf(s) === c.indexOf(w.get_compositor_private()) + 1; })()",
            10s);
        if (!over) {
            std::printf("[ strip ] not over %s: %s\n", window.title.c_str(),
                        session
                            ->evalString("(() => { const s = " + Strip +
                                         "; const c = global.window_group.get_children();"
                                         " return s ? `${s.visible} ${s.x},${s.y} ${s.width}x"
                                         "${s.height} at ${c.indexOf(s)} of ${c.map(a => a.name ??"
                                         " a.meta_window?.title).join('|')}` : 'none'; })()")
                            .c_str());
        }
        return over;
    }

    static bool stripHidden() { return session->waitFor("!(" + Strip + "?.visible)", 10s); }

    // The close button's left edge, screen pixels: as GTK reports it; for a frame the shell
    // draws, its close icon's centre on the screen less half of the theme's 28-pixel button.
    static int closeButtonLeft(const OpenWindow& window, const RgbImage& screen) {
        const Rect frame = frameOf(window);
        if (!window.framedByShell) {
            const ReportedButton button = reportedCloseButton(window.process->output());
            if (button.origin == "buffer") {
                const Rect buffer = parseRect(
                    session->evalString("(() => { const r = " + windowNamed(window.title) +
                                        ".get_buffer_rect(); return `${r.x} ${r.y} 0 0`; })()"));
                return buffer.left + button.x;
            }
            return frame.left + button.x;
        }
        // The dark pixels of the icon in the bar's rightmost 40 columns.
        int inkLeft = frame.right, inkRight = frame.left;
        for (int y = frame.top + 4; y < frame.top + 34; ++y) {
            for (int x = frame.right - 40; x < frame.right; ++x) {
                if (greyOf(screen.at(x, y)) < 90) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        EXPECT_LT(inkLeft, inkRight) << "no close icon drawn on " << window.title;
        return (inkLeft + inkRight + 1) / 2 - 14;
    }

    static void clickAt(int x, int y, int button) {
        session->eval(
            "(() => { const Clutter = imports.gi.Clutter; const seat = "
            "Clutter.get_default_backend().get_default_seat();"
            " global._hovraPointer = global._hovraPointer ?? seat.create_virtual_device("
            "Clutter.InputDeviceType.POINTER_DEVICE); const p = global._hovraPointer;"
            " const t = GLib.get_monotonic_time(); p.notify_absolute_motion(t, " +
            std::to_string(x) + ", " + std::to_string(y) + "); p.notify_button(t + 10, " +
            std::to_string(button) + ", Clutter.ButtonState.PRESSED); p.notify_button(t + 20, " +
            std::to_string(button) + ", Clutter.ButtonState.RELEASED); return true; })()");
    }

    // `count` presses and releases of `button` at the strip's centre, 50 ms apart by the
    // events' own clock (one shell call, so nothing can come between them).
    static void clickStrip(int button, int count) {
        ASSERT_TRUE(session->waitFor(Strip + "?.visible", 10s));
        session->eval("(() => { const s = " + Strip +
                      "; const Clutter = imports.gi.Clutter; const p = global._hovraPointer;"
                      " const t = GLib.get_monotonic_time(); p.notify_absolute_motion(t,"
                      " s.x + s.width / 2, s.y + s.height / 2); for (let i = 0; i < " +
                      std::to_string(count) + "; i++) { p.notify_button(t + 10 + i * 50000, " +
                      std::to_string(button) +
                      ", Clutter.ButtonState.PRESSED); p.notify_button(t + 20 + i * 50000, " +
                      std::to_string(button) +
                      ", Clutter.ButtonState.RELEASED); } return true; })()");
    }

    static std::string menuItem(const std::string& text) {
        return "(() => { const menu = Main.uiGroup.get_children().find(a => a.name === "
               "'hovra-menu'); if (!menu || !menu.visible) return null; const all = [];"
               " const walk = a => { all.push(a); a.get_children().forEach(walk); }; walk(menu);"
               " return all.find(a => a instanceof imports.gi.St.Label && a.text === '" +
               text + "') ?? null; })()";
    }

    // Opens the strip's menu with a right click and chooses `text`.
    static void choose(const std::string& text) {
        // A click the shell's new virtual pointer lost is given again.
        bool open = false;
        for (int attempt = 0; attempt < 5 && !open; ++attempt) {
            // At the strip's centre as it stands at the click, once it shows; a menu of the
            // shell's that a click beside it opened (the desktop's) is closed first.
            ASSERT_TRUE(session->waitFor(Strip + "?.visible", 10s));
            session->eval("(() => { const focus = global.stage.get_key_focus(); if (focus &&"
                          " focus.name !== 'hovra-menu') focus._delegate?.close?.(); const s = " +
                          Strip +
                          "; const Clutter = imports.gi.Clutter; const p = global._hovraPointer;"
                          " const t = GLib.get_monotonic_time(); p.notify_absolute_motion(t,"
                          " s.x + s.width / 2, s.y + s.height / 2); p.notify_button(t + 10, 3,"
                          " Clutter.ButtonState.PRESSED); p.notify_button(t + 20, 3,"
                          " Clutter.ButtonState.RELEASED); return true; })()");
            open = session->waitFor(menuItem(text) + "?.visible", 3s);
        }
        ASSERT_TRUE(open) << text << ": the shell's key focus is "
                          << session->eval("String(global.stage.get_key_focus())");
        // The item has its place once the menu is laid out.
        ASSERT_TRUE(session->waitFor("(() => { const l = " + menuItem(text) +
                                         "; const [w] = l.get_transformed_size(); const [, y] ="
                                         " l.get_transformed_position(); return w > 0 && y > 0;"
                                         " })()",
                                     5s));
        for (const char* item : {"設定 (S)", "ﾊﾞｰｼﾞｮﾝ情報 (V)", "終了 (X)"}) {
            EXPECT_TRUE(session->waitFor(menuItem(item), 1s)) << item;
        }
        const Rect at = parseRect(session->evalString(
            "(() => { const l = " + menuItem(text) +
            "; const [x, y] = l.get_transformed_position(); const [w, h] ="
            " l.get_transformed_size(); return `${Math.round(x)} ${Math.round(y)}"
            " ${Math.round(x + w)} ${Math.round(y + h)}`; })()"));
        clickAt((at.left + at.right) / 2, (at.top + at.bottom) / 2, 1);
    }

    static std::optional<StripReading> readStrip(const std::string& keepAs) {
        return StripDecoder::builtinFont().find(session->screenshot(keepAs));
    }

    static inline std::unique_ptr<GnomeShellSession> session;
    static inline std::unique_ptr<ProgramCopy> program;
    static inline std::unique_ptr<ChildProcess> clock;
    static inline std::map<std::string, OpenWindow> windows;
    static inline std::map<std::string, Rect> stripOverWindow; // where the strip stood
    static inline int starts = 0;
};

struct WindowKind {
    const char* key;
    int version;
    bool x11;
    const char* title;
};

constexpr WindowKind Kinds[] = {
    {"gtk4", 4, false, "Hovra GTK 4"},
    {"gtk3", 3, false, "Hovra GTK 3"},
    {"x11", 3, true, "Hovra X11"},
};

TEST_F(GnomeShellTest, TheStripReadsAsNowLeftOfTheCloseButtonOfEachKindOfWindow) {
    runningClock();
    for (const WindowKind& kind : Kinds) {
        SCOPED_TRACE(kind.title);
        OpenWindow& window = openWindow(kind.key, kind.version, kind.x11, kind.title);
        activate(window);
        ASSERT_TRUE(stripOver(window));
        const Rect strip = stripRect();
        std::optional<StripReading> reading;
        std::vector<std::u16string> expected;
        // The screen may still show the frame before the strip moved, and a reading may
        // straddle a second: read until the picture stands where the strip does.
        const bool read = waitUntil(10s, [&] {
            expected = captionsAround(std::time(nullptr));
            reading = readStrip(std::string("wayland-") + kind.key);
            return reading && reading->field.x >= strip.left &&
                   reading->field.right() <= strip.right && reading->field.y >= strip.top &&
                   reading->field.bottom() <= strip.bottom;
        });
        ASSERT_TRUE(reading) << "no strip on the screen";
        EXPECT_TRUE(read) << "the picture " << reading->field << " is not where the strip stands";
        const std::u16string shown = reading->caption;
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                [&](const std::u16string& e) { return shown.rfind(e, 0) == 0; }))
            << narrow(shown) << " is not " << narrow(expected[1]);
        stripOverWindow[kind.key] = strip;
        const Rect frame = frameOf(window);
        const int buttonLeft = closeButtonLeft(window, session->screenshot());
        // GTK 3 reports its button with its 2-pixel margins, as the program counts it: the
        // strip stands exactly 2 pixels left of that. GTK 4 reports the button without them,
        // and the shell's own frame is read from its icon's ink: each within its margins.
        if (kind.key == std::string("gtk3")) {
            EXPECT_EQ(strip.right, buttonLeft - 2) << "not 2 pixels left of the close button";
        } else {
            EXPECT_LE(strip.right, buttonLeft) << "over the close button";
            EXPECT_GE(strip.right, buttonLeft - 4) << "far from the close button";
        }
        EXPECT_GE(strip.top, frame.top);
        std::printf("[ %s ] frame %d,%d-%d,%d strip %d,%d-%d,%d close button from %d\n", kind.key,
                    frame.left, frame.top, frame.right, frame.bottom, strip.left, strip.top,
                    strip.right, strip.bottom, buttonLeft);
    }
}

// Frames counted by the shell's own paints and clock, from the change to the strip's arrival.
TEST_F(GnomeShellTest, FollowsAFocusChangeAndAMoveWithinFrames) {
    runningClock();
    OpenWindow& gtk4 = openWindow("gtk4", 4, false, "Hovra GTK 4");
    OpenWindow& gtk3 = openWindow("gtk3", 3, false, "Hovra GTK 3");
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    const Rect before = stripRect();
    const Rect frame = frameOf(gtk4);
    const auto follow = [&](const std::string& change, const Rect& expected) {
        const std::string at = "s.x === " + std::to_string(expected.left) +
                               " && s.y === " + std::to_string(expected.top);
        session->eval(
            "(() => { const s = " + Strip +
            "; global._hovraPaints = 0; global._hovraPaintHook = global._hovraPaintHook ??"
            " global.stage.connect('after-paint', () => global._hovraPaints++);"
            " global._hovraArrived = null; global._hovraStart = GLib.get_monotonic_time();"
            " const arrive = () => { if (global._hovraArrived === null && " +
            at +
            ") global._hovraArrived = [GLib.get_monotonic_time() - global._hovraStart,"
            " global._hovraPaints]; }; global._hovraWatch = [s.connect('notify::x', arrive),"
            " s.connect('notify::y', arrive)]; " +
            change + "; return true; })()");
        const bool arrived = session->waitFor("global._hovraArrived !== null", 10s);
        const std::string figures = session->evalString(
            "(() => { const s = " + Strip +
            "; global._hovraWatch.forEach(id => s.disconnect(id)); return global._hovraArrived ?"
            " `${global._hovraArrived[0] / 1000} ms, ${global._hovraArrived[1]} frames` :"
            " 'never'; })()");
        return std::make_pair(arrived, figures);
    };
    // To the other window, whose strip stood in the first check at a known place.
    ASSERT_EQ(stripOverWindow.count("gtk3"), 1u);
    const auto [focused, focusFigures] = follow(
        windowNamed(gtk3.title) + ".activate(global.get_current_time())", stripOverWindow["gtk3"]);
    EXPECT_TRUE(focused) << "the strip did not follow the focus";
    std::printf("[ follow ] focus change: %s\n", focusFigures.c_str());
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    const auto [moved, moveFigures] =
        follow(windowNamed(gtk4.title) + ".move_frame(true, " + std::to_string(frame.left + 60) +
                   ", " + std::to_string(frame.top + 40) + ")",
               Rect{before.left + 60, before.top + 40, 0, 0});
    EXPECT_TRUE(moved) << "the strip did not follow the move";
    std::printf("[ follow ] move: %s\n", moveFigures.c_str());
    EXPECT_TRUE(stripOver(gtk4));
    EXPECT_EQ(stripRect().top, before.top + 40);
    session->eval(windowNamed(gtk4.title) + ".move_frame(true, " + std::to_string(frame.left) +
                  ", " + std::to_string(frame.top) + "); true");
}

TEST_F(GnomeShellTest, HidesOverAnExcludedTitleAFullscreenWindowAndNoActiveWindow) {
    runningClock();
    OpenWindow& gtk4 = openWindow("gtk4", 4, false, "Hovra GTK 4");
    OpenWindow& excluded = openWindow("excluded", 4, false, ExcludedTitle);
    activate(excluded);
    EXPECT_TRUE(stripHidden()) << "over an excluded title";
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));

    session->eval(windowNamed(gtk4.title) + ".make_fullscreen(); true");
    EXPECT_TRUE(stripHidden()) << "over a fullscreen window";
    session->eval(windowNamed(gtk4.title) + ".unmake_fullscreen(); true");
    EXPECT_TRUE(stripOver(gtk4));

    session->eval("global.display.list_all_windows().forEach(w => w.minimize()); true");
    ASSERT_TRUE(session->waitFor("global.display.focus_window === null", 10s));
    EXPECT_TRUE(stripHidden()) << "with no active window";
    session->eval("global.display.list_all_windows().forEach(w => w.unminimize()); true");
    activate(gtk4);
    EXPECT_TRUE(stripOver(gtk4));
}

TEST_F(GnomeShellTest, ASecondStartEndsAtOnce) {
    runningClock();
    auto second = startClock();
    const std::optional<int> status = second->waitForExit(20s);
    ASSERT_TRUE(status) << "the second start keeps running";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(second->output(), "");
    EXPECT_TRUE(clock->running());
}

TEST_F(GnomeShellTest, SettingsOpenAsAWaylandWindowAndASaveShowsOnTheStrip) {
    runningClock();
    OpenWindow& gtk4 = openWindow("gtk4", 4, false, "Hovra GTK 4");
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    choose("設定 (S)");
    const std::string dialog = windowNamed("Hovra設定");
    ASSERT_TRUE(session->waitFor("global.display.focus_window?.title === 'Hovra設定'", 20s))
        << "no settings dialog";
    EXPECT_EQ(session->eval(dialog + ".get_client_type()"), "0") << "not a Wayland window";
    // Keys go to the dialog once it shows its first frame and the menu has let the keyboard go.
    ASSERT_TRUE(session->waitFor(dialog + ".get_compositor_private()?.visible && "
                                          "Main.modalCount === 0",
                                 10s));
    session->screenshot("wayland-settings");
    // "秒を表示" cleared and "保存" pressed with the mouse, at their places in the dialog as Qt
    // lays it out under its own title bar on Debian 12.
    const Rect frame = parseRect(session->evalString(
        "(() => { const r = " + dialog +
        ".get_frame_rect(); return `${r.x} ${r.y} ${r.x + r.width} ${r.y + r.height}`; })()"));
    std::printf("[ settings ] dialog frame %d,%d-%d,%d\n", frame.left, frame.top, frame.right,
                frame.bottom);
    clickAt(frame.left + 66, frame.top + 117, 1);
    clickAt(frame.left + 178, frame.top + 460, 1);
    if (!session->waitFor("!" + dialog, 10s)) {
        session->screenshot("wayland-settings-stayed");
        session->eval(dialog + ".delete(global.get_current_time()); true");
        FAIL() << "the dialog stayed open";
    }
    EXPECT_NE(settingsText().find("Sec=0"), std::string::npos) << settingsText();
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    // Without seconds: "12/17(t) 21:06 A".
    std::optional<StripReading> reading;
    EXPECT_TRUE(waitUntil(10s, [&] {
        reading = readStrip("wayland-saved");
        return reading && readsWithoutSeconds(reading->caption);
    })) << (reading ? narrow(reading->caption) : "no strip");
}

TEST_F(GnomeShellTest, TheAboutBoxOpensWhileTheClockTicksWithTheStripInItsTitleBar) {
    runningClock();
    OpenWindow& gtk4 = openWindow("gtk4", 4, false, "Hovra GTK 4");
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    choose("ﾊﾞｰｼﾞｮﾝ情報 (V)");
    const std::string about = "global.display.focus_window";
    ASSERT_TRUE(session->waitFor(about + "?.get_wm_class() === 'hovra' && " + about +
                                     ".get_compositor_private()?.visible",
                                 20s))
        << "no About box";
    const std::string title = session->evalString(about + ".title");
    OpenWindow box{nullptr, title, false};
    EXPECT_TRUE(stripOver(box));
    // Qt's own title bar, 30 pixels high: the strip in it, left of its three buttons, and
    // showing the time on the screen.
    // Right of the strip, the bar shows Qt's three icons whole: three runs of columns with dark
    // pixels. The shell shows the box before Qt has drawn it and may still place it, so the
    // box, the strip and the pixels are read again until they agree.
    Rect frame;
    Rect strip;
    const auto iconRuns = [&](const RgbImage& screen) {
        int runs = 0;
        bool inRun = false;
        for (int x = strip.right; x < frame.right - 3; ++x) {
            bool ink = false;
            for (int y = frame.top; y < frame.top + 30; ++y) {
                ink = ink || greyOf(screen.at(x, y)) < 90;
            }
            runs += ink && !inRun ? 1 : 0;
            inRun = ink;
        }
        return runs;
    };
    std::optional<StripReading> reading;
    int runs = 0;
    EXPECT_TRUE(waitUntil(10s, [&] {
        frame = frameOf(box);
        strip = stripRect();
        const RgbImage screen = session->screenshot("wayland-about");
        reading = StripDecoder::builtinFont().find(screen);
        runs = iconRuns(screen);
        return reading && reading->field.x >= strip.left && reading->field.right() <= strip.right &&
               runs == 3 && strip.top >= frame.top && strip.bottom <= frame.top + 30;
    })) << "the strip does not show over the About box";
    EXPECT_EQ(runs, 3) << "the strip covers the title bar's buttons";
    EXPECT_GE(strip.top, frame.top);
    EXPECT_LE(strip.bottom, frame.top + 30);
    session->eval(windowNamed(title) + ".delete(global.get_current_time()); true");
    EXPECT_TRUE(session->waitFor("!" + windowNamed(title), 10s));
}

// A lock disables the extension (the `unlock-dialog` mode lists it not), as does the shell
// when another extension is switched off; each time the clock waits and its strip comes back.
TEST_F(GnomeShellTest, ALockAndTheShellsOwnDisableLeaveTheClockRunningWithTheStripBack) {
    runningClock();
    OpenWindow& gtk4 = openWindow("gtk4", 4, false, "Hovra GTK 4");
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    session->eval("Main.sessionMode.pushMode('unlock-dialog'); true");
    EXPECT_TRUE(session->waitFor("!" + Strip, 10s)) << "the strip stayed over the lock";
    EXPECT_TRUE(session->waitFor("Main.extensionManager.lookup('" + Uuid + "')?.state !== 1", 10s));
    session->eval("Main.sessionMode.popMode('unlock-dialog'); true");
    activate(gtk4);
    EXPECT_TRUE(stripOver(gtk4)) << "no strip after the unlock";
    ASSERT_TRUE(clock->running()) << clock->output();

    session->eval("Main.extensionManager._callExtensionDisable('" + Uuid + "'); true");
    EXPECT_TRUE(session->waitFor("!" + Strip, 10s));
    session->eval("Main.extensionManager._callExtensionEnable('" + Uuid + "'); true");
    EXPECT_TRUE(stripOver(gtk4)) << "no strip after the shell enabled the extension again";
    EXPECT_TRUE(clock->running()) << clock->output();
}

// On X11 a single left click on the strip does nothing: the clock goes on and its menu, asked
// for by the right click after it, opens.
TEST_F(GnomeShellTest, ASingleLeftClickDoesNothingAndTheNextRightClickOpensTheMenu) {
    runningClock();
    OpenWindow& gtk4 = openWindow("gtk4", 4, false, "Hovra GTK 4");
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    clickStrip(1, 1);
    clickStrip(3, 1);
    EXPECT_TRUE(session->waitFor(menuItem("終了 (X)") + "?.visible", 10s)) << "no menu";
    session->eval("Main.uiGroup.get_children().find(a => a.name === 'hovra-menu')"
                  "?._delegate?.close(false); true");
    EXPECT_TRUE(session->waitFor("!(" + menuItem("終了 (X)") + "?.visible)", 10s));
    EXPECT_TRUE(clock->running()) << clock->output();
    EXPECT_TRUE(stripOver(gtk4));
    EXPECT_EQ(session->log().find("TypeError"), std::string::npos) << session->log();
}

TEST_F(GnomeShellTest, ADoubleClickOnTheStripEndsTheClockWithStatusZero) {
    runningClock();
    OpenWindow& gtk4 = openWindow("gtk4", 4, false, "Hovra GTK 4");
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    clickStrip(1, 2);
    const std::optional<int> status = clock->waitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(stripHidden());
}

TEST_F(GnomeShellTest, TheMenusEndEndsTheProgramWithStatusZero) {
    runningClock();
    OpenWindow& gtk4 = openWindow("gtk4", 4, false, "Hovra GTK 4");
    activate(gtk4);
    ASSERT_TRUE(stripOver(gtk4));
    choose("終了 (X)");
    const std::optional<int> status = clock->waitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(stripHidden());
}

TEST_F(GnomeShellTest, DisablingTheExtensionRemovesTheStripAndTheNextStartTakesXWayland) {
    runningClock();
    OpenWindow& x11 = openWindow("x11", 3, true, "Hovra X11");
    activate(x11);
    ASSERT_TRUE(stripOver(x11));
    session->eval("Main.extensionManager.disableExtension('" + Uuid + "')");
    EXPECT_TRUE(session->waitFor("!" + Strip, 10s)) << "the strip stayed";
    // The clock ends with it.
    const std::optional<int> status = clock->waitForExit(10s);
    ASSERT_TRUE(status) << "the clock kept running without its strip";
    EXPECT_EQ(*status, 0);
    clock = startClock();
    EXPECT_TRUE(waitUntil(20s, [&] {
        return clock->output().find("XWayland") != std::string::npos;
    })) << clock->output();
    EXPECT_NE(clock->output().find("gnome-extensions enable " + Uuid), std::string::npos);
    EXPECT_TRUE(clock->running());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
