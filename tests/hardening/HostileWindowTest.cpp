// Windows no well-behaved client makes, read by the X11 platform and decided by the tick on
// a private X server without a window manager (the test names the active window itself):
// properties of the wrong kind or with extreme values, and windows that vanish while ticks
// read them.
#include "core/app/Tick.h"
#include "core/controls/GlyphStrip.h"
#include "platform/x11/X11Platform.h"

#include "Polling.h"
#include "VirtualDesktop.h"
#include "XProperty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class HostileWindowTest : public testing::Test {
protected:
    VirtualDesktop desktop{{.windowManager = false}};
    X11Platform platform{desktop.display().c_str()};
    ClockSettings settings;

    xcb_connection_t* c() const { return desktop.connection(); }

    xcb_window_t makeWindow(xcb_connection_t* on, xcb_window_t root) {
        const xcb_window_t id = xcb_generate_id(on);
        xcb_create_window(on, XCB_COPY_FROM_PARENT, id, root, 10, 10, 400, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(on, id);
        return id;
    }

    void setActive(xcb_window_t window) {
        XProperty::setCardinals(c(), desktop.root(), desktop.atom("_NET_ACTIVE_WINDOW"),
                                XCB_ATOM_WINDOW, {window});
    }

    // A normal-looking frame and actions, so that the tick goes on to place the strip.
    void decorate(xcb_window_t window, std::vector<std::uint32_t> extents) {
        XProperty::setCardinals(c(), window, desktop.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL,
                                extents);
        XProperty::setCardinals(
            c(), window, desktop.atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM,
            {desktop.atom("_NET_WM_ACTION_CLOSE"), desktop.atom("_NET_WM_ACTION_MINIMIZE")});
    }

    // Reads the active window and decides a tick on it, as the clock window does.
    TickOutcome tick(TickSnapshot& snapshot) {
        snapshot.ownWindow = 0x1;
        platform.readWindow(snapshot);
        snapshot.power = platform.readPower();
        snapshot.now = {2024, 1, 15, 9, 5, 7, 2};
        snapshot.settings = &settings;
        snapshot.label = {GlyphStrip::BuiltinBitmapString, 6, 9};
        return decideTick(snapshot);
    }
};

// Extents at the ends of their range make the rectangle and metrics arithmetic overflow
// unless it is done with care; the sanitizers of the asan build watch over it.
TEST_F(HostileWindowTest, ExtremeFrameExtentsNeitherOverflowNorPlaceTheStripAbsurdly) {
    const xcb_window_t window = makeWindow(c(), desktop.root());
    const std::vector<std::vector<std::uint32_t>> cases = {
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {0x80000000, 0x80000000, 0x7FFFFFFF, 0x80000000},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {0, 0x7FFFFFFF, 0xFFFFFFFF, 0},
        {2, 2},
    };
    int heard = 0;
    platform.watchWindowChanges([&] { ++heard; });
    for (const auto& extents : cases) {
        const int changes = heard;
        decorate(window, extents);
        setActive(window);
        XProperty::sync(c());
        // Read once the platform has heard of the change.
        EXPECT_TRUE(waitUntil(std::chrono::seconds(2), [&] {
            platform.dispatchEvents();
            return heard > changes;
        }));
        TickSnapshot snapshot;
        const TickOutcome outcome = tick(snapshot);
        EXPECT_EQ(snapshot.foregroundWindow, window);
        EXPECT_TRUE(platform.connected());
        if (outcome.verdict == Verdict::Place) {
            EXPECT_GT(outcome.width, 0);
            EXPECT_GE(outcome.height, 0);
            EXPECT_LT(std::abs(outcome.left), 0x10000);
            EXPECT_LT(std::abs(outcome.top), 0x10000);
        }
    }
}

TEST_F(HostileWindowTest, TitlesOfTheWrongKindReadAsTheOtherTitleOrNone) {
    const xcb_window_t window = makeWindow(c(), desktop.root());
    decorate(window, {2, 2, 24, 2});
    setActive(window);
    const xcb_atom_t netName = desktop.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = desktop.atom("UTF8_STRING");
    // The platform hears of a change a moment after the server made it: the title is read
    // once the platform has heard of `change`.
    int heard = 0;
    platform.watchWindowChanges([&] { ++heard; });
    const auto titleAfter = [&](auto change) {
        TickSnapshot before;
        tick(before);
        const int changes = heard;
        change();
        XProperty::sync(c());
        EXPECT_TRUE(waitUntil(std::chrono::seconds(2), [&] {
            platform.dispatchEvents();
            return heard > changes;
        }));
        TickSnapshot snapshot;
        tick(snapshot);
        return snapshot.title;
    };

    EXPECT_EQ(titleAfter([&] {
                  XProperty::setText(c(), window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Plain");
                  XProperty::setCardinals(c(), window, netName, utf8, {0x41414141, 0x42424242});
              }),
              u"Plain"); // a UTF-8 title of 32-bit items is no title

    EXPECT_EQ(titleAfter([&] {
                  XProperty::setText(c(), window, netName, XCB_ATOM_STRING, "Typed as Latin-1");
              }),
              u"Plain");

    EXPECT_EQ(titleAfter([&] {
                  XProperty::setText(c(), window, netName, utf8, std::string("Nul\0inside", 10));
              }),
              u"Nul");

    EXPECT_EQ(titleAfter([&] {
                  XProperty::setText(c(), window, netName, utf8,
                                     "Tab\there\r\nand escape \x1B[31m red");
              }),
              u"Tab\there\r\nand escape \x1B[31m red");

    // Lone surrogates encoded as UTF-8 (CESU) and noncharacters.
    EXPECT_EQ(titleAfter([&] {
                  XProperty::setText(c(), window, netName, utf8,
                                     "\xED\xA0\x80|\xEF\xBF\xBF|\xF4\x8F\xBF\xBF");
              }),
              u"\uFFFD\uFFFD\uFFFD|\uFFFF|\U0010FFFF");
}

// Another client makes windows, names each the active one and destroys it soon, so that
// many reads find the window gone between the active-window reply and the window's own
// replies. No read may fail hard, every read is either the window as made or a gone window,
// and the connection stays up.
TEST_F(HostileWindowTest, WindowsThatCloseInTheMiddleOfTicks) {
    std::atomic<bool> stop{false};
    std::atomic<int> made{0};
    std::thread churn([&] {
        int screen = 0;
        xcb_connection_t* other = xcb_connect(desktop.display().c_str(), &screen);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
        const xcb_atom_t netName = XProperty::intern(other, "_NET_WM_NAME");
        const xcb_atom_t utf8 = XProperty::intern(other, "UTF8_STRING");
        const xcb_atom_t active = XProperty::intern(other, "_NET_ACTIVE_WINDOW");
        xcb_window_t previous = XCB_NONE;
        while (!stop) {
            const xcb_window_t window = makeWindow(other, root);
            XProperty::setText(other, window, netName, utf8, "Short-lived \xF0\x9F\x98\x80");
            XProperty::setCardinals(other, root, active, XCB_ATOM_WINDOW, {window});
            // Each window lives until the next is made, and every other one not even that long.
            if (previous != XCB_NONE)
                xcb_destroy_window(other, previous);
            previous = window;
            if (++made % 2 == 1) {
                xcb_destroy_window(other, window);
                previous = XCB_NONE;
            }
            xcb_flush(other);
            if (made % 16 == 0)
                XProperty::sync(other);
        }
        XProperty::sync(other);
        xcb_disconnect(other);
    });

    // A read that heard of no change asks the server nothing and takes microseconds: the
    // reads go on until the churn has made its windows and both kinds of read were seen.
    int gone = 0, whole = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int read = 0; (read < 2000 || made < 200 || whole == 0 || gone == 0) &&
                       std::chrono::steady_clock::now() < end;
         ++read) {
        TickSnapshot snapshot;
        const TickOutcome outcome = tick(snapshot);
        if (snapshot.title.empty()) {
            ++gone;
            EXPECT_EQ(snapshot.style, 0u);
            EXPECT_EQ(outcome.verdict, Verdict::Hide);
        } else {
            ++whole;
            EXPECT_EQ(snapshot.title, u"Short-lived \U0001F600");
        }
    }
    stop = true;
    churn.join();
    EXPECT_TRUE(platform.connected());
    EXPECT_GE(made, 200);
    EXPECT_GT(whole, 0);
    EXPECT_GT(gone, 0);
    std::printf("%d windows made; %d reads found the window whole, %d gone\n", made.load(), whole,
                gone);
}

} // namespace
