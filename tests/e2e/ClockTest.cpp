// The real program on a private X desktop (Xvfb + openbox), read back from the screen.
#include "ClockSession.h"
#include "ExpectedCaption.h"
#include "Polling.h"
#include "XProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

std::string utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\u" + std::to_string(static_cast<unsigned>(c));
        }
    }
    return out;
}

// "MM/DD(w) hh:mm:ss", the clock's default date and time text, for a moment of local time.
std::string dateTimeText(std::time_t when) {
    return expectedDateTime(ShownParts{}, when);
}

// Seconds of the day shown by a default caption: "01/15(M) 09:05:07 A" gives 32707.
std::optional<int> shownSecond(const std::string& caption) {
    static const std::regex pattern(R"(^\d\d/\d\d\(.\) (\d\d):(\d\d):(\d\d) )");
    std::smatch match;
    if (!std::regex_search(caption, match, pattern)) {
        return std::nullopt;
    }
    return std::stoi(match[1]) * 3600 + std::stoi(match[2]) * 60 + std::stoi(match[3]);
}

class ClockTest : public ClockSession {
protected:
    // Keeps the screen as it is now, numbered in the order of the test's steps.
    void keepScreenshot() { ClockSession::keepScreenshot(std::to_string(++screenshots)); }

    std::optional<StripReading> stripOver(TestWindow& window,
                                          std::chrono::milliseconds timeout = 5s) {
        auto reading = ClockSession::stripOver(window, timeout);
        keepScreenshot();
        return reading;
    }

    // True when no strip shows now and none comes back for a second and a half.
    bool staysHidden(const ChildProcess& clock) {
        const bool hidden =
            waitUntil(3s, [&] { return !screen.readStrip() && !stripWindow(clock); }) &&
            !waitUntil(1500ms, [&] { return screen.readStrip() || stripWindow(clock); });
        keepScreenshot();
        return hidden;
    }

    // Where the strip must stand over `window` for `caption`: the title bar's right end, two
    // pixels left of openbox's leftmost caption button, as wide as the caption plus its
    // margins.
    ScreenRect expectedPlace(TestWindow& window, std::u16string_view caption) {
        const ScreenRect frame = window.frame();
        const TestWindow::Extents e = window.extents();
        const std::int32_t width = static_cast<std::int32_t>(caption.size()) * 6 + 8;
        const std::int32_t frameY = e.right;
        const std::int32_t captionY = e.top - e.right;
        const std::int32_t buttonsLeft = window.rightButtonsLeft().value_or(frame.right());
        return ScreenRect{buttonsLeft - 2 - width, frame.y + frameY, width, captionY - 1};
    }

    void expectTodaysTime(const std::u16string& caption, std::time_t before, std::time_t after) {
        const std::string text = utf8(caption);
        bool matched = false;
        for (std::time_t t = before - 1; t <= after; ++t) {
            matched = matched || text.rfind(dateTimeText(t) + " ", 0) == 0;
        }
        EXPECT_TRUE(matched) << "shown: " << text << ", now: " << dateTimeText(after);
        static const std::regex power(R"( (A|A\(\d+%\)|B\d+%)$)");
        EXPECT_TRUE(std::regex_search(text, power)) << text;
    }

    // True when the strip came to stand where it belongs over `window` (for a caption as long
    // as `caption`) while its text still showed `changedIn`, the second in which the window
    // changed: the follow step placed it, not the next tick, which shows the next second.
    // The deadline only keeps a broken follow from hanging the test; says how long it took.
    bool placedBeforeNextTick(const ChildProcess& clock, TestWindow& window,
                              const std::u16string& caption, std::time_t changedIn,
                              const std::string& what) {
        const auto start = std::chrono::steady_clock::now();
        std::optional<StripReading> shown;
        const bool placed = waitUntil(5s, [&] {
            const auto strip = stripWindow(clock);
            if (!strip || strip->rect != expectedPlace(window, caption)) {
                return false;
            }
            shown = screen.readStrip();
            return shown.has_value();
        });
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("%s: strip in place after %lld ms\n", what.c_str(),
                    static_cast<long long>(took.count()));
        if (!placed) {
            ADD_FAILURE() << what << ": the strip never came to stand over the window";
            return false;
        }
        const std::string text = utf8(shown->caption);
        const bool sameSecond = text.rfind(dateTimeText(changedIn) + " ", 0) == 0;
        EXPECT_TRUE(sameSecond) << what << ": placed only when it showed " << text
                                << ", the change came at " << dateTimeText(changedIn);
        return sameSecond;
    }

    // The screen's pixels in `rect` now.
    RgbImage pixelsOf(const ScreenRect& rect) {
        const RgbImage shot = screen.grab();
        RgbImage part(rect.width, rect.height);
        for (std::int32_t y = 0; y < rect.height; ++y) {
            for (std::int32_t x = 0; x < rect.width; ++x) {
                part.at(x, y) = shot.at(rect.x + x, rect.y + y);
            }
        }
        return part;
    }

    void xdotool(std::vector<std::string> argv) {
        argv.insert(argv.begin(), "xdotool");
        runTool(std::move(argv));
    }

    int screenshots = 0;
};

// Ticks come just after each wall-clock second. This returns the second now once it is early
// enough in it (past the tick, most of it still ahead) that a change made at once and followed
// is placed before the next tick, and waits for the next second's start otherwise: a drag's
// steps come several a second.
std::time_t earlyInASecond() {
    for (;;) {
        const auto now = std::chrono::system_clock::now();
        const auto intoSecond =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch() % 1s);
        if (intoSecond >= 50ms && intoSecond <= 400ms) {
            return std::chrono::system_clock::to_time_t(now);
        }
        std::this_thread::sleep_for(intoSecond < 50ms ? 50ms - intoSecond : 1050ms - intoSecond);
    }
}

TEST_F(ClockTest, StandsInTheActiveTitleBarLeftOfTheButtonsShowingTheTime) {
    TestWindow editor(desktop, {.title = "Editor - e2e", .x = 120, .y = 140, .width = 720});
    auto clock = startClock();

    const std::time_t before = std::time(nullptr);
    const auto reading = stripOver(editor);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(reading) << "no strip in the title bar; output: " << clock->output();

    expectTodaysTime(reading->caption, before, after);
    const ScreenRect place = expectedPlace(editor, reading->caption);
    const auto strip = stripWindow(*clock);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->rect, place);
    EXPECT_TRUE(strip->overrideRedirect) << "the window manager never frames the strip";
    EXPECT_EQ(reading->field,
              (ScreenRect{place.x + 1, place.y + 1, place.width - 2, place.height - 2}))
        << "black inside a one-pixel bevel";
    EXPECT_EQ(desktop.activeWindow(), editor.id()) << "the strip never takes the focus";
}

// Every creation, move and map of a window below the root, as the X server reports them.
class RootWatch {
public:
    struct Event {
        std::uint8_t type; // XCB_CREATE_NOTIFY, XCB_CONFIGURE_NOTIFY or XCB_MAP_NOTIFY
        xcb_window_t window;
        ScreenRect rect; // for a creation or a move
    };

    explicit RootWatch(const VirtualDesktop& desktop)
        : connection_(xcb_connect(desktop.display().c_str(), nullptr)) {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, desktop.root(), XCB_CW_EVENT_MASK, &mask);
        sync(); // watching from here on
    }
    ~RootWatch() { xcb_disconnect(connection_); }
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;

    // Every event the server sent up to now.
    std::vector<Event> events() {
        sync();
        std::vector<Event> found;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
                found.push_back({type, e->window, {e->x, e->y, e->width, e->height}});
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                found.push_back({type, e->window, {e->x, e->y, e->width, e->height}});
            } else if (type == XCB_MAP_NOTIFY) {
                found.push_back(
                    {type, reinterpret_cast<xcb_map_notify_event_t*>(event)->window, {}});
            }
            std::free(event);
        }
        return found;
    }

private:
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
};

// The strip is mapped for the first time where the first tick placed it, in the title bar:
// never at its start place, not even for one frame.
TEST_F(ClockTest, IsFirstMappedInTheTitleBarNeverAtItsStartPlace) {
    TestWindow editor(desktop, {.title = "Editor - e2e", .x = 120, .y = 140, .width = 720});
    RootWatch watch(desktop);
    auto clock = startClock();
    ASSERT_TRUE(stripOver(editor)) << clock->output();
    const auto strip = stripWindow(*clock);
    ASSERT_TRUE(strip);

    std::optional<ScreenRect> place;
    std::optional<ScreenRect> placeWhenMapped;
    for (const RootWatch::Event& event : watch.events()) {
        if (event.window != strip->id)
            continue;
        if (event.type == XCB_MAP_NOTIFY && !placeWhenMapped)
            placeWhenMapped = place;
        else if (event.type != XCB_MAP_NOTIFY)
            place = event.rect;
    }
    ASSERT_TRUE(placeWhenMapped) << "the strip's creation and first map were seen";
    EXPECT_EQ(*placeWhenMapped, strip->rect);
    EXPECT_TRUE(inTitleBar(editor, *placeWhenMapped));
}

// How soon is the benchmark's figure and the between-ticks test's rule; here only where.
TEST_F(ClockTest, FollowsTheFocusToAnotherWindow) {
    TestWindow first(desktop, {.title = "First", .x = 60, .y = 60, .width = 600, .height = 200});
    TestWindow second(desktop,
                      {.title = "Second", .x = 300, .y = 400, .width = 820, .height = 240});
    auto clock = startClock();
    ASSERT_TRUE(stripOver(second));

    first.activate();
    const auto start = std::chrono::steady_clock::now();
    const auto reading = stripOver(first);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(reading) << "the strip did not follow the focus";
    std::printf("followed the focus in %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_EQ(stripWindow(*clock)->rect, expectedPlace(first, reading->caption));
}

TEST_F(ClockTest, HidesOverAnExcludedTitle) {
    // [RmvList] RMV0001=秘密, in Shift-JIS as the settings dialog writes it on Windows.
    program.writeFile("INI/Hovra.INI", "[Display]\r\nSec=1\r\n[RmvList]\r\nRMV0001="
                                       "\x94\xe9\x96\xa7\r\n");
    TestWindow plain(desktop, {.title = "Plain", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    ASSERT_TRUE(stripOver(plain)) << clock->output();

    TestWindow secret(desktop, {.title = "\xe7\xa7\x98\xe5\xaf\x86\xe3\x81\xae\xe3\x83\xa1"
                                         "\xe3\x83\xa2 - Editor", // 秘密のメモ
                                .x = 200,
                                .y = 300,
                                .width = 700});
    EXPECT_TRUE(staysHidden(*clock));
    plain.activate();
    EXPECT_TRUE(stripOver(plain)) << "back over a window that is not excluded";
}

// The settings are the ones beside the program, whatever folder it is started from: here one
// that holds settings of its own, which must be neither read nor added to.
TEST_F(ClockTest, ReadsTheSettingsBesideTheProgramWhenStartedFromAnotherFolder) {
    program.writeFile("INI/Hovra.INI", "[Display]\r\nYYYY=1\r\nSec=0\r\n");
    const std::filesystem::path elsewhere = desktop.privateFolder() / "elsewhere";
    std::filesystem::create_directories(elsewhere / "INI");
    const std::string decoy = "[Display]\r\nWeek=0\r\n";
    std::ofstream(elsewhere / "INI/Hovra.INI", std::ios::binary) << decoy;
    TestWindow plain(desktop, {.title = "Plain", .x = 60, .y = 60, .width = 700});

    auto clock = program.start(desktop, {}, {}, elsewhere);
    const std::time_t before = std::time(nullptr);
    const auto reading = stripOver(plain);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(reading) << clock->output();
    bool beside = false;
    for (std::time_t t = before - 1; t <= after; ++t) {
        beside = beside || reading->caption.rfind(
                               expectedCaption({.year = true, .seconds = false}, t, "")) == 0;
    }
    EXPECT_TRUE(beside) << "shown: " << utf8(reading->caption)
                        << "; the settings beside the program have the year on, the seconds off";

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(elsewhere)) {
        names.push_back(entry.path().lexically_relative(elsewhere).string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"INI", "INI/Hovra.INI"}));
    std::ifstream kept(elsewhere / "INI/Hovra.INI", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), decoy);
}

TEST_F(ClockTest, HidesOverAnUndecoratedWindow) {
    TestWindow plain(desktop, {.title = "Plain", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    ASSERT_TRUE(stripOver(plain));
    TestWindow bare(desktop,
                    {.title = "Bare", .x = 200, .y = 300, .width = 700, .decorated = false});
    EXPECT_TRUE(staysHidden(*clock));
}

TEST_F(ClockTest, HidesOverATooNarrowTitleBar) {
    TestWindow plain(desktop, {.title = "Plain", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    const auto reading = stripOver(plain);
    ASSERT_TRUE(reading);

    TestWindow narrow(desktop, {.title = "Narrow", .x = 200, .y = 300, .width = 140});
    const std::int32_t room = narrow.rightButtonsLeft().value() - 2 - narrow.frame().x;
    ASSERT_LT(room, expectedPlace(narrow, reading->caption).width)
        << "the window must be too narrow for the strip";
    EXPECT_TRUE(staysHidden(*clock));
}

TEST_F(ClockTest, HidesWhenNoWindowIsActiveOrTheActiveOneIsGone) {
    auto window = std::make_unique<TestWindow>(
        desktop, TestWindow::Options{.title = "Only", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    ASSERT_TRUE(stripOver(*window));

    runTool({"xdotool", "windowminimize", std::to_string(window->id())});
    ASSERT_TRUE(waitUntil(2s, [&] { return desktop.activeWindow() == XCB_NONE; }));
    EXPECT_TRUE(staysHidden(*clock)) << "no active window";

    window->activate();
    ASSERT_TRUE(stripOver(*window));
    // openbox keeps naming a destroyed window active: it reads as a window that is gone.
    window.reset();
    EXPECT_TRUE(staysHidden(*clock)) << "the active window is gone";
}

TEST_F(ClockTest, TwentySecondsInARowNeitherSkipNorRepeat) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    ASSERT_TRUE(stripOver(editor));

    std::vector<int> shown;
    const auto end = std::chrono::steady_clock::now() + 21500ms;
    while (std::chrono::steady_clock::now() < end) {
        if (const auto reading = screen.readStrip()) {
            const auto second = shownSecond(utf8(reading->caption));
            ASSERT_TRUE(second) << utf8(reading->caption);
            if (shown.empty() || shown.back() != *second) {
                shown.push_back(*second);
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_GE(shown.size(), 21u);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], (shown[i - 1] + 1) % 86400) << "reading " << i;
    }
}

TEST_F(ClockTest, ARightClickOpensTheMenuAtThePointerAndExitEndsTheProgram) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    const auto reading = stripOver(editor);
    ASSERT_TRUE(reading);

    const std::int32_t x = reading->field.x + reading->field.width / 2;
    const std::int32_t y = reading->field.y + reading->field.height / 2;
    // A left and a middle click, then the right click, each at a pixel of its own: the program
    // takes them in order, so once the right click's menu is open the other two were handled,
    // and whatever they had opened would show beside it, or put the menu at their pixel.
    desktop.click(x - 8, y, 1);
    desktop.click(x - 5, y, 2);
    desktop.click(x, y, 3);
    std::optional<VirtualDesktop::TopLevel> menu;
    ASSERT_TRUE(waitUntil(3s, [&] {
        for (const auto& top : clockWindows(*clock)) {
            if (top.name != ClockTitle && top.overrideRedirect) {
                menu = top;
            }
        }
        return menu.has_value();
    })) << "no menu opened";
    EXPECT_LE(std::abs(menu->rect.x - x), 2);
    EXPECT_LE(std::abs(menu->rect.y - y), 2);
    EXPECT_EQ(clockWindows(*clock).size(), 2u) << "left and middle clicks open nothing";
    keepScreenshot();

    // The menu stays open past a tick: the program has handled a key in it (the first item
    // lit) after a tick was due.
    const auto tickDue = std::chrono::system_clock::now() + 1100ms;
    ASSERT_TRUE(waitUntil(2s, [&] { return std::chrono::system_clock::now() >= tickDue; }));
    const RgbImage unlit = pixelsOf(menu->rect);
    runTool({"xdotool", "key", "Down"});
    EXPECT_TRUE(waitUntil(3s, [&] { return pixelsOf(menu->rect) != unlit; }))
        << "the menu took no key";
    EXPECT_TRUE(clock->running());
    EXPECT_EQ(clockWindows(*clock).size(), 2u) << "the menu is still open";

    // The settings and version items open dialogs (tested with the dialogs); exit ends it.

    runTool({"xdotool", "key", "x"});
    EXPECT_EQ(clock->waitForExit(5s), 0) << "終了 (&X) ends the program";
}

TEST_F(ClockTest, ADoubleClickEndsTheProgramWithStatusZero) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    const auto reading = stripOver(editor);
    ASSERT_TRUE(reading);
    desktop.doubleClick(reading->field.x + 2, reading->field.y + 2);
    EXPECT_EQ(clock->waitForExit(5s), 0);
    EXPECT_FALSE(screen.readStrip());
}

// The lowest-numbered socket a process holds: the program makes its platform's X connections
// before Qt makes its own.
std::optional<int> firstSocketOf(pid_t pid) {
    std::optional<int> first;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds)) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind("socket:", 0) == 0) {
            const int fd = std::stoi(entry.path().filename().string());
            first = std::min(fd, first.value_or(fd));
        }
    }
    return first;
}

// Shuts a socket of another process down for both sides, as when its peer ends. Taking the
// socket needs ptrace rights over the process (a child of the test has them); an empty answer
// is success, else what was refused.
std::string shutDownSocketOf(pid_t pid, int fd) {
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) {
        return std::string("pidfd_open: ") + std::strerror(errno);
    }
    const int copy = static_cast<int>(::syscall(SYS_pidfd_getfd, process, fd, 0));
    std::string refused;
    if (copy < 0) {
        refused =
            std::string("pidfd_getfd (ptrace rights over the program): ") + std::strerror(errno);
    } else if (::shutdown(copy, SHUT_RDWR) != 0) {
        refused = std::string("shutdown: ") + std::strerror(errno);
    }
    if (copy >= 0) {
        ::close(copy);
    }
    ::close(process);
    return refused;
}

// Only the platform's own connection breaks, Qt's goes on: the program ends as when Qt loses its
// connection, with one line and status 1, rather than hide its strip for good without a word.
TEST_F(ClockTest, ABrokenPlatformConnectionEndsTheProgramWithOneLineAndStatusOne) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    ASSERT_TRUE(stripOver(editor)) << clock->output();
    const std::optional<int> platformSocket = firstSocketOf(clock->pid());
    ASSERT_TRUE(platformSocket);
    ASSERT_EQ(shutDownSocketOf(clock->pid(), *platformSocket), "");
    EXPECT_EQ(clock->waitForExit(5s), 1);
    EXPECT_TRUE(std::regex_match(clock->output(),
                                 std::regex("hovra: the connection to the X display broke \\(xcb "
                                            "error \\d+\\); did the X server end\\?\n")))
        << clock->output();
}

TEST_F(ClockTest, OneInstanceAtATimeAndANewStartAfterTheFirstHasEnded) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 700});
    auto first = startClock();
    const auto reading = stripOver(editor);
    ASSERT_TRUE(reading);

    // A second start ends by itself, at once, with status 0 and no word; the first one goes on.
    auto second = startClock();
    EXPECT_EQ(second->waitForExit(30s), 0) << "a second start ends by itself";
    EXPECT_TRUE(second->output().empty()) << "silently: " << second->output();
    int strips = 0;
    for (const auto& top : desktop.topLevels()) {
        strips += top.name == ClockTitle ? 1 : 0;
    }
    EXPECT_EQ(strips, 1) << "no second window";
    EXPECT_TRUE(first->running());

    desktop.doubleClick(reading->field.x + 2, reading->field.y + 2);
    ASSERT_EQ(first->waitForExit(5s), 0);

    auto third = startClock();
    EXPECT_TRUE(stripOver(editor)) << "a start after the first has ended works";
    EXPECT_TRUE(third->running());
}

// The seconds go to the screen past Qt's own copy of the strip: when a window that covered
// the strip for a few ticks goes away, the strip shows the time of now at once, not the caption
// Qt painted last.
TEST_F(ClockTest, UncoveredShowsTheCurrentTimeAtOnce) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 700});
    auto clock = startClock();
    const auto reading = stripOver(editor);
    ASSERT_TRUE(reading) << clock->output();
    const auto strip = stripWindow(*clock);
    ASSERT_TRUE(strip);

    // The cover hides the strip down to the middle of its glyphs and leaves the lower half of
    // the last digit of the seconds open. Override-redirect: the window manager never restacks
    // it below the strip.
    const std::size_t lastDigit = reading->caption.rfind(u':') + 2;
    const ScreenRect lowerHalf{reading->text.x + 6 * static_cast<std::int32_t>(lastDigit),
                               reading->text.y + 5, 6, 4};
    xcb_connection_t* c = desktop.connection();
    const xcb_window_t cover = xcb_generate_id(c);
    const std::uint32_t values[] = {0x808080, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, desktop.root(),
                      static_cast<std::int16_t>(strip->rect.x - 4),
                      static_cast<std::int16_t>(strip->rect.y - 4),
                      static_cast<std::uint16_t>(strip->rect.width + 8),
                      static_cast<std::uint16_t>(lowerHalf.y - (strip->rect.y - 4)), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, cover);
    XProperty::sync(c);
    ASSERT_TRUE(waitUntil(2s, [&] { return !screen.readStrip(); })) << "the strip is covered";

    // Two ticks or more under the cover, seen in the rows it leaves open: every change of the
    // last digit changes its lower half.
    int ticks = 0;
    RgbImage lastRows = pixelsOf(lowerHalf);
    ASSERT_TRUE(waitUntil(5s, [&] {
        const RgbImage rows = pixelsOf(lowerHalf);
        ticks += rows != lastRows ? 1 : 0;
        lastRows = rows;
        return ticks >= 2;
    })) << "no tick drew under the cover";
    // Then early in a second, most of it before the next tick.
    ASSERT_FALSE(screen.readStrip()) << "still covered";
    const std::time_t uncovered = earlyInASecond();
    xcb_unmap_window(c, cover);
    XProperty::sync(c);

    // The strip must show that very second: a reading of a later one may be the next tick's
    // drawing and proves nothing of the uncovering (the deadline only keeps a hang out).
    std::optional<StripReading> uncoveredReading;
    waitUntil(5s, [&] { return (uncoveredReading = screen.readStrip()).has_value(); });
    keepScreenshot();
    xcb_destroy_window(c, cover);
    ASSERT_TRUE(uncoveredReading) << "the strip shows again";
    const std::string text = utf8(uncoveredReading->caption);
    EXPECT_EQ(text.rfind(dateTimeText(uncovered) + " ", 0), 0u)
        << "shown: " << text << ", uncovered at " << dateTimeText(uncovered);
}

// --- following the window between ticks -----------------------------------------------------

// How fast it follows is the benchmark's figure; here each change must be followed before the
// next tick, while the strip still shows the second the change came in.
TEST_F(ClockTest, FollowsAFocusChangeAMoveAndAResizeAtOnceAlsoBetweenTicks) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 700});
    TestWindow other(desktop, {.title = "Other", .x = 200, .y = 420, .width = 640});
    auto clock = startClock();
    const auto reading = stripOver(other);
    ASSERT_TRUE(reading) << clock->output();
    const std::u16string caption = reading->caption;
    const std::string id = std::to_string(editor.id());

    std::time_t changedIn = earlyInASecond();
    editor.activate();
    EXPECT_TRUE(placedBeforeNextTick(*clock, editor, caption, changedIn, "a focus change"));

    const ScreenRect before = editor.frame();
    changedIn = earlyInASecond();
    xdotool({"windowmove", id, "240", "150"});
    EXPECT_TRUE(placedBeforeNextTick(*clock, editor, caption, changedIn, "a move"));
    EXPECT_GT(editor.frame().x, before.x + 100) << "the window moved";

    changedIn = earlyInASecond();
    xdotool({"windowsize", id, "820", "300"});
    EXPECT_TRUE(placedBeforeNextTick(*clock, editor, caption, changedIn, "a resize"));
    EXPECT_GT(editor.frame().width, before.width + 100) << "the window grew";

    changedIn = earlyInASecond();
    xdotool({"windowmove", id, "100", "200"});
    EXPECT_TRUE(
        placedBeforeNextTick(*clock, editor, caption, changedIn, "a move right after a tick"));
    EXPECT_TRUE(stripOver(editor)) << "drawn there";
}

// A drag as the window manager carries it out: the window moved by a few pixels at a time,
// each step asked for as soon as the one before has been followed, early in a second.
TEST_F(ClockTest, StaysOnTheTitleBarAtEveryStepOfADrag) {
    TestWindow editor(desktop, {.title = "Dragged", .x = 60, .y = 60, .width = 600});
    auto clock = startClock();
    const auto reading = stripOver(editor);
    ASSERT_TRUE(reading) << clock->output();
    const ScreenRect start = editor.client();
    xcb_connection_t* c = desktop.connection();
    for (std::uint32_t step = 1; step <= 30; ++step) {
        const std::uint32_t place[] = {static_cast<std::uint32_t>(start.x) + step * 9,
                                       static_cast<std::uint32_t>(start.y) + step * 6};
        const std::time_t changedIn = earlyInASecond();
        xcb_configure_window(c, editor.id(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_flush(c);
        EXPECT_TRUE(placedBeforeNextTick(*clock, editor, reading->caption, changedIn,
                                         "drag step " + std::to_string(step)));
    }
    EXPECT_GT(editor.frame().x, start.x + 200) << "the window moved";
    EXPECT_TRUE(stripOver(editor));
}

} // namespace
