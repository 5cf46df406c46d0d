// The real program on a headless KWin (Wayland, XWayland) with the clock's script, enabled in
// kwinrc as a user enables it: one KWin for the whole group of checks, which run in order.
// On this machine: KWin 5.27, the program and the script of the build. With HOVRA_DESKTOP_ROOT
// (a Debian 13 or unstable root: KWin 6.3, 6.7): KWin, the installed /usr/bin/hovra and the
// installed script inside the root. Three kinds of window: a Qt window KWin decorates, a
// GTK 4 window with its own header bar, and an X11 window through XWayland, which KWin
// decorates too.
#include "KWinSession.h"
#include "Polling.h"
#include "ProgramCopy.h"
#include "ShellTestHelpers.h"
#include "StripDecoder.h"
#include "XProperty.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr const char* ExcludedTitle = "除外テスト窓";

Rect parseRect(const std::string& json) {
    Rect r;
    std::sscanf(json.c_str(), "[%d,%d,%d,%d]", &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// The strip's window: the black field and its one-pixel bevel.
Rect stripOf(const StripReading& reading) {
    return Rect{reading.field.x - 1, reading.field.y - 1, reading.field.right() + 1,
                reading.field.bottom() + 1};
}

// Runs Qt's events (a bus object of the test's own answers there) until `done` or `timeout`.
template <typename Done> bool spinUntil(std::chrono::milliseconds timeout, Done done) {
    return waitUntil(timeout, [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    });
}

// The clock's bus object as a program that fails the first read: counts the Attach and
// ReadStrip calls, answers Attach, fails the first ReadStrip and holds the later ones.
class ScriptedClock : public QDBusVirtualObject {
public:
    int attaches = 0;
    int reads = 0;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        if (member == QLatin1String("Attach")) {
            ++attaches;
            connection.send(message.createReply(QVariant::fromValue(1u)));
        } else if (member == QLatin1String("ReadStrip")) {
            if (++reads == 1) {
                connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                         QStringLiteral("attach first")));
            }
        } else {
            connection.send(message.createReply());
        }
        return true;
    }

    QString introspect(const QString&) const override { return {}; }
};

enum class Kind { Qt, Gtk4, X11 };

struct WindowKind {
    Kind kind;
    const char* key;
    const char* title;
    bool decoratedByKWin;
};

constexpr WindowKind Kinds[] = {
    {Kind::Qt, "qt", "Hovra Qt", true},
    {Kind::Gtk4, "gtk4", "Hovra GTK 4", false},
    {Kind::X11, "x11", "Hovra X11", true},
};

// A window a test opened.
struct OpenWindow {
    std::unique_ptr<ChildProcess> process;
    std::string title;
    bool decoratedByKWin = false;
};

class KWinTest : public testing::Test {
protected:
    static bool inRoot() { return !desktopRootSuite().empty(); }

    static void SetUpTestSuite() {
        session = std::make_unique<KWinSession>(KWinSession::Options{
            .script = inRoot() ? std::filesystem::path() : HOVRA_KWIN_SCRIPT_DIR,
            .buttonsOnRight = {}});
        std::printf("[ kwin ] %s%s\n", session->version().c_str(),
                    inRoot() ? (" in the " + desktopRootSuite() + " root").c_str() : "");
        program = std::make_unique<ProgramCopy>(HOVRA_PROGRAM_PATH);
        writeText(settingsFile(),
                  "[Display]\r\n[RmvList]\r\nRMV0001=" + shiftJis(ExcludedTitle) + "\r\n");
        // The test windows' programs where a root sees them too (its /tmp is this machine's).
        tools = session->home() / "test-tools";
        std::filesystem::create_directories(tools);
        std::filesystem::copy_file(HOVRA_QT_TEST_WINDOW, tools / "qt_test_window");
        std::filesystem::copy_file(HOVRA_TEST_WINDOW_SCRIPT, tools / "test-window.js");
    }

    // The installed program keeps its settings in the XDG folder, a copy beside itself.
    static std::filesystem::path settingsFile() {
        return inRoot() ? session->home() / ".config/hovra/INI/Hovra.INI"
                        : program->folder() / "INI/Hovra.INI";
    }

    static std::string readSettings() {
        std::ifstream in(settingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void TearDownTestSuite() {
        windows.clear();
        if (x11) {
            xcb_disconnect(x11);
            x11 = nullptr;
        }
        clock.reset();
        program.reset();
        session.reset();
    }

    void TearDown() override {
        if (HasFailure() && session) {
            printFailureLogs("KWin's", session->log(), clock.get());
            session->screenshot(std::string("kwin-failed-") +
                                testing::UnitTest::GetInstance()->current_test_info()->name());
        }
    }

    static std::unique_ptr<ChildProcess> startClock() {
        ChildProcess::Spec spec;
        spec.argv = inDesktopRoot({inRoot() ? "/usr/bin/hovra" : program->program().string()});
        spec.setEnv = session->clientEnvironment();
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

    static std::string windowNamed(const std::string& title) {
        return "named(" + quoted(title) + ")";
    }

    // A window of `kind` titled `title`; active once it is up.
    static OpenWindow& openWindow(const WindowKind& kind, const std::string& title) {
        auto found = windows.find(title);
        if (found != windows.end()) {
            return found->second;
        }
        std::vector<std::string> env = session->clientEnvironment();
        ChildProcess::Spec spec;
        switch (kind.kind) {
        case Kind::Qt:
            spec.argv = {(tools / "qt_test_window").string(), title};
            env.push_back("QT_QPA_PLATFORM=wayland");
            break;
        case Kind::Gtk4:
            spec.argv = {"gjs", (tools / "test-window.js").string(), "4", title, "header"};
            env.push_back("GDK_BACKEND=wayland");
            break;
        case Kind::X11:
            spec.argv = {"gjs", (tools / "test-window.js").string(), "3", title, "plain"};
            env.push_back("GDK_BACKEND=x11");
            break;
        }
        spec.argv = inDesktopRoot(spec.argv);
        spec.setEnv = env;
        spec.unsetEnv = {"QT_QPA_PLATFORM"};
        spec.outputFile = session->home() / ("window-" + std::to_string(windows.size()) + ".txt");
        OpenWindow window{std::make_unique<ChildProcess>(spec), title, kind.decoratedByKWin};
        const bool up = session->waitFor(windowNamed(title) + " !== null", 30s) &&
                        (kind.kind != Kind::Gtk4 || waitUntil(10s, [&] {
                             return window.process->output().find("close ") != std::string::npos;
                         }));
        EXPECT_TRUE(up) << title << ": " << window.process->output();
        return windows.emplace(title, std::move(window)).first->second;
    }

    static OpenWindow& openWindow(const WindowKind& kind) { return openWindow(kind, kind.title); }

    static void activate(const OpenWindow& window) {
        session->eval("activate(" + windowNamed(window.title) + "); return true;");
        ASSERT_TRUE(
            session->waitFor("active() && active().caption === " + quoted(window.title), 10s))
            << window.title << " did not become active";
    }

    static Rect frameOf(const OpenWindow& window) {
        return parseRect(
            session->eval("return rect(" + windowNamed(window.title) + ".frameGeometry);"));
    }

    // The title bar: above the client area where KWin decorates (a Wayland window's surface,
    // an X11 window's own place as XWayland has it), GTK's 46-pixel header bar where the
    // program draws its own.
    static Rect barOf(const OpenWindow& window) {
        Rect bar = frameOf(window);
        const std::string w = windowNamed(window.title);
        if (!window.decoratedByKWin) {
            bar.bottom = bar.top + 46;
        } else if (const int x11 = std::stoi(session->eval("return " + w + ".windowId || 0;"))) {
            bar.bottom = x11ClientTop(static_cast<xcb_window_t>(x11));
        } else {
            bar.bottom = parseRect(session->eval("return rect(" + w + ".bufferGeometry);")).top;
        }
        return bar;
    }

    static int x11ClientTop(xcb_window_t window) {
        if (!x11) {
            std::string display;
            for (const std::string& entry : session->clientEnvironment()) {
                if (entry.rfind("DISPLAY=", 0) == 0) {
                    display = entry.substr(8);
                }
            }
            x11 = xcb_connect(display.c_str(), nullptr);
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
        const std::optional<ScreenRect> rect = XProperty::outerRect(x11, window, root);
        EXPECT_TRUE(rect) << "XWayland does not know the window " << window;
        return rect ? rect->y : 0;
    }

    // The strip on the screen within the title bar of `window`, once it stands there.
    static std::optional<StripReading> stripIn(const OpenWindow& window,
                                               const std::string& keepAs = {},
                                               std::chrono::milliseconds timeout = 10s) {
        std::optional<StripReading> reading;
        Rect bar;
        const bool inBar = waitUntil(timeout, [&] {
            bar = barOf(window);
            reading = StripDecoder::builtinFont().find(session->screenshot());
            if (!reading) {
                return false;
            }
            const Rect strip = stripOf(*reading);
            return strip.left >= bar.left && strip.right <= bar.right && strip.top >= bar.top &&
                   strip.bottom <= bar.bottom;
        });
        if (!keepAs.empty()) {
            session->screenshot(keepAs);
        }
        if (!inBar) {
            std::printf("[ strip ] not in the bar %d,%d-%d,%d: %s\n", bar.left, bar.top, bar.right,
                        bar.bottom,
                        reading ? ("at " + std::to_string(reading->field.x) + "," +
                                   std::to_string(reading->field.y))
                                      .c_str()
                                : "none on the screen");
            return std::nullopt;
        }
        return reading;
    }

    static bool stripHidden() {
        return waitUntil(10s,
                         [] { return !StripDecoder::builtinFont().find(session->screenshot()); });
    }

    // The close button's left edge, screen pixels: as GTK reports it; for a frame KWin draws,
    // its close icon's centre less half of Breeze's button (23 pixels on a 37-pixel bar).
    static int closeButtonLeft(const OpenWindow& window, const RgbImage& screen) {
        const Rect bar = barOf(window);
        if (!window.decoratedByKWin) {
            return bar.left + reportedCloseButton(window.process->output()).x;
        }
        const std::vector<std::pair<int, int>> icons = inkRuns(screen, bar, bar.right - 40);
        EXPECT_FALSE(icons.empty()) << "no close icon drawn on " << window.title;
        return icons.empty() ? bar.right : (icons.back().first + icons.back().second) / 2 - 12;
    }

    // The left edge of the leftmost of Breeze's buttons right of `from`, screen pixels. With
    // the pointer on a button, Breeze fills it with its hover circle, whose row through the
    // icon's middle spans the button from edge to edge: the first pixel of that row, from
    // `from` on, that the hover changed.
    static int buttonsLeft(const OpenWindow& window, int from) {
        const Rect bar = barOf(window);
        session->movePointer(100, 700);
        const RgbImage before = session->screenshot();
        const std::vector<std::pair<int, int>> icons = inkRuns(before, bar, from);
        EXPECT_EQ(icons.size(), 3u) << "not Breeze's three buttons on " << window.title;
        if (icons.empty()) {
            return bar.right;
        }
        const int iconX = (icons.front().first + icons.front().second) / 2;
        int inkTop = bar.bottom;
        int inkBottom = bar.top;
        for (int y = bar.top + 2; y < bar.bottom - 2; ++y) {
            for (int x = icons.front().first; x <= icons.front().second; ++x) {
                if (greyOf(before.at(x, y)) < 90) {
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
        }
        const int row = (inkTop + inkBottom) / 2;
        session->movePointer(iconX, row);
        int edge = bar.right;
        waitUntil(5s, [&] {
            const RgbImage lit = session->screenshot();
            for (int x = from; x < iconX; ++x) {
                if (lit.at(x, row) != before.at(x, row)) {
                    edge = x;
                    return true;
                }
            }
            return false;
        });
        session->screenshot(std::string("kwin-hover-") + window.title);
        session->movePointer(100, 700);
        EXPECT_LT(edge, bar.right) << "no hover circle on " << window.title;
        return edge;
    }

    // Runs of columns from `from` to the bar's right end with dark pixels in the bar: the
    // icons of its buttons.
    static std::vector<std::pair<int, int>> inkRuns(const RgbImage& screen, const Rect& bar,
                                                    int from) {
        std::vector<std::pair<int, int>> runs;
        // The bar's middle half of rows: the icons, not the frame's rounded corners.
        const int quarter = (bar.bottom - bar.top) / 4;
        for (int x = from; x < bar.right - 1; ++x) {
            bool ink = false;
            for (int y = bar.top + quarter; y < bar.bottom - quarter; ++y) {
                ink = ink || greyOf(screen.at(x, y)) < 90;
            }
            if (ink && (runs.empty() || runs.back().second != x - 1)) {
                runs.emplace_back(x, x);
            } else if (ink) {
                runs.back().second = x;
            }
        }
        return runs;
    }

    // The rows of the menu the script opened at (x, y): the runs of rows with text between
    // its frame's top and bottom edges (pixels unlike the row's own background at the menu's
    // left edge: dark text, or a lit item's light text); empty while no menu shows.
    static std::vector<std::pair<int, int>> menuRows(const RgbImage& screen, int x, int y) {
        const std::uint32_t background = screen.at(x + 4, y + 4);
        if (greyOf(background) < 200) {
            return {};
        }
        // Its frame's top edge is the row of the click; its bottom edge the next such row.
        const std::uint32_t edge = screen.at(x + 4, y);
        int bottom = y + 4;
        while (bottom < std::min(screen.height - 1, y + 300) &&
               screen.at(x + 4, bottom + 1) != edge) {
            ++bottom;
        }
        std::vector<std::pair<int, int>> rows;
        for (int row = y + 2; row < bottom; ++row) {
            const int own = greyOf(screen.at(x + 4, row));
            bool text = false;
            for (int column = x + 10; column < std::min(x + 150, screen.width); ++column) {
                text = text || std::abs(greyOf(screen.at(column, row)) - own) > 80;
            }
            if (text && (rows.empty() || rows.back().second != row - 1)) {
                rows.emplace_back(row, row);
            } else if (text) {
                rows.back().second = row;
            }
        }
        return rows;
    }

    // Opens the strip's menu with a right click on the strip over `window` and chooses the
    // item at `index` (0: 設定, 1: バージョン情報, 2: 終了).
    static void choose(const OpenWindow& window, int index) {
        const std::optional<StripReading> reading = stripIn(window);
        ASSERT_TRUE(reading) << "no strip to click";
        const int x = reading->field.x + reading->field.width / 2;
        const int y = reading->field.y + reading->field.height / 2;
        std::vector<std::pair<int, int>> rows;
        // A click the pointer lost is given again.
        for (int attempt = 0; attempt < 3 && rows.size() != 3; ++attempt) {
            if (attempt > 0) {
                noteRetry("KWin: no menu after a right click at " + std::to_string(x) + "," +
                          std::to_string(y) + ": clicked again");
                session->screenshot("kwin-menu-missed-" + std::to_string(attempt));
            }
            session->click(x, y, 3);
            waitUntil(5s, [&] {
                rows = menuRows(session->screenshot(), x, y);
                return rows.size() == 3;
            });
        }
        session->screenshot("kwin-menu");
        ASSERT_EQ(rows.size(), 3u) << "the menu's three items do not show";
        session->click(x + 40, (rows[index].first + rows[index].second) / 2, 1);
    }

    static inline std::unique_ptr<KWinSession> session;
    static inline std::unique_ptr<ProgramCopy> program;
    static inline std::unique_ptr<ChildProcess> clock;
    static inline std::map<std::string, OpenWindow> windows;
    static inline int starts = 0;
    static inline std::filesystem::path tools;     // the test windows' programs
    static inline xcb_connection_t* x11 = nullptr; // to XWayland, for the X11 window's place
};

TEST_F(KWinTest, TheStripReadsAsNowLeftOfTheCloseButtonOfEachKindOfWindow) {
    runningClock();
    for (const WindowKind& kind : Kinds) {
        SCOPED_TRACE(kind.title);
        OpenWindow& window = openWindow(kind);
        activate(window);
        std::vector<std::u16string> expected;
        std::optional<StripReading> reading;
        // A reading may straddle a second: read until one matches.
        const bool now = waitUntil(10s, [&] {
            expected = captionsAround(std::time(nullptr));
            reading = stripIn(window);
            return reading && std::any_of(expected.begin(), expected.end(), [&](auto& e) {
                       return reading->caption.rfind(e, 0) == 0;
                   });
        });
        session->screenshot(std::string("kwin-") + kind.key);
        ASSERT_TRUE(reading) << "no strip in the title bar";
        EXPECT_TRUE(now) << narrow(reading->caption) << " is not " << narrow(expected[1]);
        const Rect strip = stripOf(*reading);
        const RgbImage screen = session->screenshot();
        const int buttonLeft = closeButtonLeft(window, screen);
        EXPECT_LE(strip.right, buttonLeft) << "over the close button";
        if (window.decoratedByKWin) {
            // Breeze's three buttons, all right of the strip.
            EXPECT_EQ(inkRuns(screen, barOf(window), strip.right).size(), 3u)
                << "the strip covers a button";
        }
        // Exactly 2 pixels between the strip and Breeze's first button, as its hover circle
        // shows it. GTK 4 reports its close button differently from one version to the next
        // (4.8: the 30-pixel button; 4.18 and later: the button with the bar's end padding), so
        // a header bar's is only checked to stand clear of it, and near.
        int firstButton = buttonLeft;
        if (window.decoratedByKWin) {
            firstButton = buttonsLeft(window, strip.right);
            EXPECT_EQ(strip.right + 2, firstButton) << "not 2 pixels left of the buttons";
        } else {
            EXPECT_GE(strip.right, buttonLeft - 12) << "far from the close button";
        }
        if (!window.decoratedByKWin) {
            std::printf(
                "[ %s ] GTK's close button: %s\n", kind.key,
                window.process->output().substr(window.process->output().find("close ")).c_str());
        }
        const Rect frame = frameOf(window);
        std::printf("[ %s ] frame %d,%d-%d,%d strip %d,%d-%d,%d close button from %d, first "
                    "button from %d\n",
                    kind.key, frame.left, frame.top, frame.right, frame.bottom, strip.left,
                    strip.top, strip.right, strip.bottom, buttonLeft, firstButton);
    }
}

TEST_F(KWinTest, FollowsAFocusChangeAndAMoveOfEachKindOfWindow) {
    runningClock();
    for (const WindowKind& kind : Kinds) {
        SCOPED_TRACE(kind.title);
        OpenWindow& window = openWindow(kind);
        // From another kind's window to this one.
        OpenWindow& other = openWindow(Kinds[(&kind - Kinds + 1) % 3]);
        activate(other);
        ASSERT_TRUE(stripIn(other));
        const auto focused = std::chrono::steady_clock::now();
        activate(window);
        EXPECT_TRUE(stripIn(window)) << "the strip did not follow the focus";
        const auto focusTime = std::chrono::steady_clock::now() - focused;

        const Rect before = stripOf(*stripIn(window));
        const auto moved = std::chrono::steady_clock::now();
        session->eval("const w = " + windowNamed(window.title) +
                      "; const g = w.frameGeometry; w.frameGeometry = {x: g.x + 60, y: g.y + 40,"
                      " width: g.width, height: g.height}; return true;");
        std::optional<StripReading> after;
        const bool followed = waitUntil(10s, [&] {
            after = StripDecoder::builtinFont().find(session->screenshot());
            return after && stripOf(*after).left == before.left + 60 &&
                   stripOf(*after).top == before.top + 40;
        });
        EXPECT_TRUE(followed) << "the strip did not follow the move";
        const auto moveTime = std::chrono::steady_clock::now() - moved;
        std::printf("[ follow %s ] focus change %lld ms, move %lld ms (screenshots included)\n",
                    kind.key,
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(focusTime).count()),
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(moveTime).count()));
        session->eval("const w = " + windowNamed(window.title) +
                      "; const g = w.frameGeometry; w.frameGeometry = {x: g.x - 60, y: g.y - 40,"
                      " width: g.width, height: g.height}; return true;");
    }
}

TEST_F(KWinTest, HidesOverAnExcludedTitleAFullscreenWindowAndNoActiveWindow) {
    runningClock();
    for (const WindowKind& kind : Kinds) {
        SCOPED_TRACE(kind.title);
        OpenWindow& window = openWindow(kind);
        OpenWindow& excluded = openWindow(kind, std::string(ExcludedTitle) + " " + kind.key);
        activate(excluded);
        EXPECT_TRUE(stripHidden()) << "over an excluded title";
        activate(window);
        ASSERT_TRUE(stripIn(window));

        session->eval(windowNamed(window.title) + ".fullScreen = true; return true;");
        EXPECT_TRUE(stripHidden()) << "over a fullscreen window";
        session->eval(windowNamed(window.title) + ".fullScreen = false; return true;");
        EXPECT_TRUE(stripIn(window));
    }
    session->eval("windows().forEach(w => { w.minimized = true; }); return true;");
    ASSERT_TRUE(session->waitFor("!active()", 10s));
    EXPECT_TRUE(stripHidden()) << "with no active window";
    session->eval("windows().forEach(w => { w.minimized = false; }); return true;");
}

// A single left press does nothing, as on X11: no menu, no end, the strip stays; two of them
// further apart than a double click are not one.
TEST_F(KWinTest, SingleLeftClicksDoNothing) {
    runningClock();
    OpenWindow& window = openWindow(Kinds[0]);
    activate(window);
    const std::optional<StripReading> reading = stripIn(window);
    ASSERT_TRUE(reading);
    const int x = reading->field.x + reading->field.width / 2;
    const int y = reading->field.y + reading->field.height / 2;
    std::u16string last = reading->caption;
    for (int click = 0; click < 2; ++click) {
        session->click(x, y, 1);
        // Two captions on: a whole second, longer than a double click, has passed since the
        // press, and the clock ticked after it.
        for (int tick = 0; tick < 2; ++tick) {
            std::optional<StripReading> later;
            EXPECT_TRUE(waitUntil(5s, [&] {
                later = stripIn(window);
                return later && later->caption != last;
            })) << "the strip did not tick on after a left click";
            if (later) {
                last = later->caption;
            }
        }
        ASSERT_TRUE(clock->running()) << "a left click ended the clock";
        EXPECT_TRUE(menuRows(session->screenshot(), x, y).empty()) << "a left click opened a menu";
    }
}

TEST_F(KWinTest, TheAboutBoxOpensWhileTheClockTicksWithTheStripInItsTitleBar) {
    runningClock();
    OpenWindow& x11 = openWindow(Kinds[2]);
    activate(x11);
    choose(x11, 1);
    ASSERT_TRUE(session->waitFor("active() && active().resourceClass === 'hovra'", 20s))
        << "no About box";
    OpenWindow box{nullptr, session->evalString("return active().caption;"), true};
    // The pointer off the box: over its close button, Breeze would draw the button lit.
    session->movePointer(100, 700);
    // KWin's frame around it, the strip left of its buttons, ticking.
    const std::optional<StripReading> first = stripIn(box, "kwin-about");
    ASSERT_TRUE(first) << "no strip in the About box's title bar";
    std::optional<StripReading> later;
    EXPECT_TRUE(waitUntil(5s, [&] {
        later = stripIn(box);
        return later && later->caption != first->caption;
    })) << "the clock does not tick while the box is open";
    const RgbImage screen = session->screenshot();
    EXPECT_LE(stripOf(*first).right, closeButtonLeft(box, screen));
    session->eval(windowNamed(box.title) + ".closeWindow(); return true;");
    EXPECT_TRUE(session->waitFor(windowNamed(box.title) + " === null", 10s));
}

TEST_F(KWinTest, SettingsOpenAsAWaylandWindowAndASaveShowsOnTheStrip) {
    runningClock();
    OpenWindow& qt = openWindow(Kinds[0]);
    activate(qt);
    choose(qt, 0);
    const std::string dialog = windowNamed("Hovra設定");
    ASSERT_TRUE(session->waitFor("active() && active().caption === 'Hovra設定'", 20s))
        << "no settings dialog";
    // A native Wayland window (KWin decorates it), not one of XWayland.
    EXPECT_EQ(session->eval("return " + dialog + ".resourceClass;"), "\"hovra\"");
    EXPECT_EQ(session->eval("return " + dialog + ".pid;"), std::to_string(clock->pid()));
    session->screenshot("kwin-settings");
    // "秒を表示" cleared and "保存" pressed with the pointer, at their places in the dialog's
    // client area as Qt lays it out on Debian 12.
    const Rect client = parseRect(session->eval("return rect(" + dialog + ".bufferGeometry);"));
    session->click(client.left + 66, client.top + 87, 1);
    session->click(client.left + 178, client.top + 430, 1);
    if (!session->waitFor(dialog + " === null", 10s)) {
        session->screenshot("kwin-settings-stayed");
        session->eval(dialog + ".closeWindow(); return true;");
        FAIL() << "the dialog stayed open";
    }
    EXPECT_NE(readSettings().find("Sec=0"), std::string::npos) << readSettings();
    activate(qt);
    // Without seconds: "12/17(t) 21:06 A".
    std::optional<StripReading> reading;
    EXPECT_TRUE(waitUntil(10s, [&] {
        reading = stripIn(qt, "kwin-saved");
        return reading && readsWithoutSeconds(reading->caption);
    })) << (reading ? narrow(reading->caption) : "no strip");
}

TEST_F(KWinTest, TheMenusEndEndsTheProgramWithStatusZeroOverEachKindOfWindow) {
    for (const WindowKind& kind : Kinds) {
        SCOPED_TRACE(kind.title);
        runningClock();
        OpenWindow& window = openWindow(kind);
        activate(window);
        choose(window, 2);
        const std::optional<int> status = clock->waitForExit(10s);
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 0);
        EXPECT_TRUE(stripHidden());
    }
}

TEST_F(KWinTest, ADoubleClickEndsTheProgram) {
    runningClock();
    OpenWindow& window = openWindow(Kinds[0]);
    activate(window);
    const std::optional<StripReading> reading = stripIn(window);
    ASSERT_TRUE(reading);
    // A double click the pointer lost (KWin 6.7 now and then delivers neither press to the
    // strip) is given again, in the open.
    std::optional<int> status;
    for (int attempt = 0; attempt < 3 && !status; ++attempt) {
        if (attempt > 0) {
            noteRetry("KWin: the clock still ran after a double click: clicked again");
        }
        session->click(reading->field.x + 10, reading->field.y + 5, 1, 2);
        status = clock->waitForExit(10s);
    }
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 0);
}

// KWin unloading the script and loading it again (as a screen lock does to a session's
// scripts): the clock waits for it and shows the strip again.
TEST_F(KWinTest, TheClockOutlivesTheScriptReloadedOverEachKindOfWindow) {
    for (const WindowKind& kind : Kinds) {
        SCOPED_TRACE(kind.title);
        ChildProcess& running = runningClock();
        OpenWindow& window = openWindow(kind);
        activate(window);
        ASSERT_TRUE(stripIn(window));
        session->unloadScript();
        ASSERT_TRUE(waitUntil(10s, [] { return !session->scriptLoaded(); }));
        EXPECT_TRUE(stripHidden()) << "the strip stayed without its script";
        EXPECT_FALSE(running.waitForExit(2s)) << "the clock ended although the script is on";
        session->startEnabledScripts();
        ASSERT_TRUE(waitUntil(10s, [] { return session->scriptLoaded(); }));
        EXPECT_TRUE(stripIn(window)) << "the strip did not come back";
        EXPECT_TRUE(running.running());
    }
}

// A program that answers the script's first ReadStrip with an error while it lives on the bus
// (as the clock does to a side it no longer counts as attached): the script attaches again and
// reads anew.
TEST_F(KWinTest, AReadThatFailsMakesTheScriptAttachAgain) {
    if (clock) {
        clock->terminate();
        clock.reset();
    }
    std::string address;
    for (const std::string& entry : session->clientEnvironment()) {
        if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) {
            address = entry.substr(entry.find('=') + 1);
        }
    }
    ScriptedClock fake;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address),
                                                            QStringLiteral("hovra-fake-clock"));
        bus.registerVirtualObject(QStringLiteral("/org/hovra/Clock"), &fake);
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.hovra.Clock")));
        // The script attaches as it loads.
        session->unloadScript();
        ASSERT_TRUE(waitUntil(10s, [] { return !session->scriptLoaded(); }));
        session->startEnabledScripts();
        EXPECT_TRUE(spinUntil(10s, [&] { return fake.attaches >= 2 && fake.reads >= 2; }))
            << fake.attaches << " attaches, " << fake.reads << " reads";
        bus.unregisterObject(QStringLiteral("/org/hovra/Clock"));
        bus.unregisterService(QStringLiteral("org.hovra.Clock"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("hovra-fake-clock"));
}

// The user turns the script off (System Settings writes kwinrc and has KWin reconfigure): the
// clock ends with status 0, and its next start takes XWayland with a line naming the script.
TEST_F(KWinTest, TurningTheScriptOffEndsTheClock) {
    runningClock();
    OpenWindow& window = openWindow(Kinds[2]);
    activate(window);
    ASSERT_TRUE(stripIn(window));
    session->disableScript();
    EXPECT_TRUE(stripHidden()) << "the strip stayed";
    const std::optional<int> status = clock->waitForExit(10s);
    ASSERT_TRUE(status) << "the clock kept running with its script off";
    EXPECT_EQ(*status, 0);
    clock = startClock();
    EXPECT_TRUE(waitUntil(20s, [&] {
        return clock->output().find("XWayland") != std::string::npos;
    })) << clock->output();
    EXPECT_NE(clock->output().find("KWin script"), std::string::npos) << clock->output();
    clock->terminate();
}

// A script KWin loaded under the clock's name that never answers: the clock says so and
// waits for it.
TEST_F(KWinTest, AScriptThatDoesNotAnswerIsSaid) {
    if (session->scriptLoaded()) {
        session->unloadScript();
    }
    program->writeFile("silent.qml", "import QtQuick 2.15\nItem {}\n");
    session->loadScriptAs(program->folder() / "silent.qml");
    clock = startClock();
    EXPECT_TRUE(waitUntil(20s, [&] {
        return clock->output().find("does not answer") != std::string::npos;
    })) << clock->output();
    EXPECT_TRUE(clock->running());
    clock->terminate();
    session->unloadScript();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
