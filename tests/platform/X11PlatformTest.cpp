#include "platform/x11/X11Platform.h"
#include "Polling.h"
#include "ScreenReader.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"
#include "XProperty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t NormalStyle = WindowStyle::Visible | WindowStyle::Caption |
                                      WindowStyle::SysMenu | WindowStyle::ThickFrame |
                                      WindowStyle::MinimizeBox | WindowStyle::MaximizeBox;
// Colours of the test theme (tests/e2e/openbox).
constexpr std::uint32_t BorderColour = 0x102030;
constexpr std::uint32_t ActiveTitleColour = 0x2040A0;
constexpr std::uint32_t ClientColour = 0xFFFFFF;

class X11PlatformTest : public ::testing::Test {
protected:
    explicit X11PlatformTest(VirtualDesktop::Options options = {}) : desktop(options) {}

    VirtualDesktop desktop;
    X11Platform platform{desktop.display().c_str()};

    WindowFacts read() {
        WindowFacts snapshot;
        platform.readWindow(snapshot);
        return snapshot;
    }

    // The X server tells the platform of a change the test made at about the time it answers
    // the test: reads until `done` holds (or a deadline has passed), and gives the last read.
    template <typename Done> WindowFacts readUntil(Done done) {
        WindowFacts snapshot;
        waitUntil(2s, [&] {
            snapshot = read();
            return done(snapshot);
        });
        return snapshot;
    }

    std::uint64_t tripsOfOneRead() {
        const std::uint64_t before = platform.roundTrips();
        read();
        return platform.roundTrips() - before;
    }
};

void expectGone(const WindowFacts& s) {
    EXPECT_EQ(s.title, u"");
    EXPECT_EQ(s.style, 0u);
    EXPECT_EQ(s.windowRect, WindowRect{});
}

TEST_F(X11PlatformTest, DecoratedWindowReadsAsOpenboxFramedIt) {
    ASSERT_TRUE(platform.connected());
    TestWindow window(desktop, {.title = "Frame test",
                                .x = 200,
                                .y = 150,
                                .width = 500,
                                .height = 300,
                                .background = ClientColour});
    const WindowFacts s = read();
    const ScreenRect frame = window.frame();
    const TestWindow::Extents e = window.extents();

    EXPECT_EQ(s.foregroundWindow, window.id());
    EXPECT_EQ(s.title, u"Frame test");
    EXPECT_EQ(s.style, NormalStyle);
    EXPECT_EQ(s.windowRect, (WindowRect{frame.x, frame.y, frame.right(), frame.bottom()}));
    EXPECT_EQ(s.frameY, e.right);
    EXPECT_EQ(s.captionY, e.top - e.right);
    EXPECT_EQ(s.buttonX, s.captionY);
    EXPECT_GT(s.captionY, 10);
}

TEST_F(X11PlatformTest, KnowsOpenboxsCaptionButtons) {
    TestWindow window(desktop, {.title = "Buttons", .x = 200, .y = 150, .width = 500});
    const WindowFacts s = read();
    ASSERT_TRUE(s.captionButtonsWidth);
    EXPECT_EQ(s.windowRect.right - s.frameY - *s.captionButtonsWidth, window.rightButtonsLeft());
}

// Down the column where the clock would stand: the border, then title bar exactly over the
// rows the clock's formulas give it (from Top for CaptionY - 1 rows), then the client.
TEST_F(X11PlatformTest, TitleBarRowsAreWhereTheMetricsPutThem) {
    TestWindow window(desktop, {.title = "T",
                                .x = 200,
                                .y = 150,
                                .width = 500,
                                .height = 300,
                                .background = ClientColour});
    const WindowFacts s = read();
    ASSERT_EQ(s.style, NormalStyle);
    const std::int32_t x = s.windowRect.right - s.frameY - s.buttonX * 4 - 2 - 30;
    const std::int32_t top = s.windowRect.top + s.frameY;
    const std::int32_t height = s.captionY - 1;
    ScreenReader screen(desktop, StripDecoder(RgbImage(6, 9), u" ", 6, 9));
    RgbImage shot;
    const auto column = [&](std::int32_t y) { return shot.at(x, y); };
    const bool drawn = waitUntil(5s, [&] {
        shot = screen.grab();
        return column(top) == ActiveTitleColour;
    });
    screen.saveScreenshot("platform-title-bar");
    ASSERT_TRUE(drawn);

    EXPECT_EQ(column(s.windowRect.top), BorderColour);
    for (std::int32_t y = top; y < top + height; ++y) {
        EXPECT_EQ(column(y), ActiveTitleColour) << "row " << y;
    }
    EXPECT_EQ(column(s.windowRect.top + s.frameY + s.captionY), ClientColour);
    EXPECT_EQ(shot.at(s.windowRect.right - 1, top), BorderColour);
}

TEST_F(X11PlatformTest, UndecoratedWindowHasNoCaptionBits) {
    TestWindow window(desktop, {.title = "Bare", .decorated = false});
    const WindowFacts s = read();
    EXPECT_EQ(s.foregroundWindow, window.id());
    EXPECT_EQ(s.title, u"Bare");
    EXPECT_EQ(s.style & WindowStyle::Caption, 0u);
    EXPECT_NE(s.style & WindowStyle::Visible, 0u);
}

TEST_F(X11PlatformTest, NoActiveWindowReadsAsNone) {
    const WindowFacts s = read();
    EXPECT_EQ(s.foregroundWindow, kNoWindow);
    expectGone(s);
}

TEST_F(X11PlatformTest, WindowDestroyedBetweenTicksReadsAsGoneOrNone) {
    TestWindow window(desktop, {.title = "Short-lived"});
    EXPECT_EQ(read().title, u"Short-lived");
    const xcb_window_t id = window.id();
    window.destroy();
    const WindowFacts gone =
        readUntil([&](const WindowFacts& s) { return s.foregroundWindow != id || s.style == 0; });
    expectGone(gone);
    TestWindow next(desktop, {.title = "Next"});
    EXPECT_EQ(readUntil([](const WindowFacts& s) { return s.title == u"Next"; }).title, u"Next");
}

TEST_F(X11PlatformTest, LongAndUnusualTitlesAreReadSafely) {
    TestWindow window(desktop, {.title = "x"});
    // Each title differs from the one before.
    std::u16string last = read().title;
    const auto titleAfter = [&](auto change) {
        change();
        XProperty::sync(desktop.connection());
        last = readUntil([&](const WindowFacts& s) { return s.title != last; }).title;
        return last;
    };

    const std::u16string cut = titleAfter([&] { window.setNetName(std::string(10000, 'a')); });
    EXPECT_EQ(cut, std::u16string(254, u'a'));

    std::string emoji = "a";
    for (int i = 0; i < 300; ++i) {
        emoji += "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units
    }
    const std::u16string pairs = titleAfter([&] { window.setNetName(emoji); });
    ASSERT_EQ(pairs.size(), 253u); // the pair that would end at unit 255 is left out whole
    EXPECT_EQ(pairs.substr(0, 3), u"a\U0001F600");
    EXPECT_EQ(pairs.back(), u'\xDE00');

    EXPECT_EQ(titleAfter([&] { window.setNetName("Bad \xFF\xC3 title"); }),
              u"Bad \uFFFD\uFFFD title");

    EXPECT_EQ(titleAfter([&] {
                  window.removeNetName();
                  window.setName("Caf\xE9");
              }),
              u"Caf\u00E9");
    EXPECT_EQ(titleAfter([&] { window.setName(""); }), u"");
}

// Older X programs set only WM_NAME, in COMPOUND_TEXT, for a Japanese title. The bytes are
// those Xlib writes for this title.
TEST_F(X11PlatformTest, CompoundTextTitleReadsAsJapanese) {
    TestWindow window(desktop, {.title = "x"});
    window.removeNetName();
    XProperty::setText(desktop.connection(), window.id(), XCB_ATOM_WM_NAME,
                       desktop.atom("COMPOUND_TEXT"),
                       "\x1B$(B%a%b\x1B(B - \x1B$(BF|K\\8l\x1B(B \x1B)I\xB6\xC5 Caf\x1B-A\xE9");
    XProperty::sync(desktop.connection());
    EXPECT_EQ(read().title, u"メモ - 日本語 ｶﾅ Café");
}

// A read asks the server only after it has heard of a change: the active window's in three
// round trips (the active window, its properties, openbox's frame around it), a change of
// that window's in one, and otherwise none.
TEST_F(X11PlatformTest, AReadAsksTheServerOnlyAfterAChange) {
    EXPECT_EQ(tripsOfOneRead(), 1u) << "no active window";
    EXPECT_EQ(tripsOfOneRead(), 0u);

    TestWindow window(desktop, {.title = "Counted"});
    std::uint64_t trips = 0;
    EXPECT_TRUE(waitUntil(2s, [&] {
        trips = tripsOfOneRead();
        return read().foregroundWindow == window.id();
    }));
    EXPECT_EQ(trips, 3u);
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_EQ(tripsOfOneRead(), 0u) << "a quiet tick " << tick;
    }

    int heard = 0;
    platform.watchWindowChanges([&] { ++heard; });
    window.setNetName("Renamed");
    XProperty::sync(desktop.connection());
    EXPECT_TRUE(waitUntil(2s, [&] {
        platform.dispatchEvents();
        return heard > 0;
    }));
    EXPECT_EQ(tripsOfOneRead(), 1u);
    EXPECT_EQ(read().title, u"Renamed");
    EXPECT_EQ(tripsOfOneRead(), 0u);
}

// What openbox does to the active window, and a new active window, are heard and read.
TEST_F(X11PlatformTest, MovesResizesStatesAndFocusChangesAreHeard) {
    TestWindow first(desktop, {.title = "First", .x = 100, .y = 100, .width = 400});
    int heard = 0;
    platform.watchWindowChanges([&] { ++heard; });
    EXPECT_EQ(read().foregroundWindow, first.id());
    xcb_connection_t* c = desktop.connection();
    const auto heardAfter = [&](auto change) {
        const int before = heard;
        change();
        XProperty::sync(c);
        return waitUntil(2s, [&] {
            platform.dispatchEvents();
            return heard > before;
        });
    };
    const auto frameRect = [&] {
        const ScreenRect f = first.frame();
        return WindowRect{f.x, f.y, f.right(), f.bottom()};
    };

    const std::uint32_t place[] = {300, 200};
    EXPECT_TRUE(heardAfter([&] {
        xcb_configure_window(c, first.id(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    })) << "a move";
    EXPECT_EQ(
        readUntil([&](const WindowFacts& s) { return s.windowRect == frameRect(); }).windowRect,
        frameRect());
    EXPECT_GE(frameRect().left, 250);

    const std::uint32_t size[] = {520, 300};
    EXPECT_TRUE(heardAfter([&] {
        xcb_configure_window(c, first.id(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             size);
    })) << "a resize";
    EXPECT_EQ(
        readUntil([&](const WindowFacts& s) { return s.windowRect == frameRect(); }).windowRect,
        frameRect());

    EXPECT_TRUE(heardAfter([&] {
        XProperty::setCardinals(c, first.id(), desktop.atom("_NET_WM_ALLOWED_ACTIONS"),
                                XCB_ATOM_ATOM, {desktop.atom("_NET_WM_ACTION_CLOSE")});
    })) << "allowed actions";

    TestWindow second(desktop, {.title = "Second", .x = 150, .y = 300});
    const WindowFacts now =
        readUntil([&](const WindowFacts& s) { return s.foregroundWindow == second.id(); });
    EXPECT_EQ(now.title, u"Second");
    EXPECT_GT(heard, 0);

    second.setNetName("Heard");
    EXPECT_EQ(readUntil([](const WindowFacts& s) { return s.title == u"Heard"; }).title, u"Heard");
}

// Without a window manager the test plays its part: it names the active window itself.
class BareX11PlatformTest : public X11PlatformTest {
protected:
    BareX11PlatformTest() : X11PlatformTest({.windowManager = false}) {}

    void setActive(xcb_window_t window) {
        XProperty::setCardinals(desktop.connection(), desktop.root(),
                                desktop.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, {window});
        XProperty::sync(desktop.connection());
    }

    xcb_window_t makeWindow(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h) {
        const xcb_window_t id = xcb_generate_id(desktop.connection());
        xcb_create_window(desktop.connection(), XCB_COPY_FROM_PARENT, id, desktop.root(), x, y, w,
                          h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return id;
    }
};

TEST_F(BareX11PlatformTest, ActiveWindowThatNoLongerExistsReadsAsGone) {
    const xcb_window_t window = makeWindow(10, 10, 100, 100);
    xcb_destroy_window(desktop.connection(), window);
    setActive(window);

    const WindowFacts s = read();
    EXPECT_EQ(s.foregroundWindow, window);
    expectGone(s);
    EXPECT_TRUE(platform.connected());
}

TEST_F(BareX11PlatformTest, WindowWithoutPropertiesReadsItsGeometryAlone) {
    const xcb_window_t window = makeWindow(30, 40, 200, 100);
    xcb_map_window(desktop.connection(), window);
    setActive(window);

    const WindowFacts s = read();
    EXPECT_EQ(s.foregroundWindow, window);
    EXPECT_EQ(s.title, u"");
    EXPECT_EQ(s.style, WindowStyle::Visible);
    EXPECT_EQ(s.windowRect, (WindowRect{30, 40, 230, 140}));
    EXPECT_EQ(s.frameY, 0);
    EXPECT_EQ(s.captionY, 0);
}

TEST_F(BareX11PlatformTest, HiddenAndFullscreenStatesAndAllowedActionsMapToStyleBits) {
    const xcb_window_t window = makeWindow(0, 0, 300, 200);
    xcb_map_window(desktop.connection(), window);
    xcb_connection_t* c = desktop.connection();
    XProperty::setCardinals(c, window, desktop.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL,
                            {2, 2, 24, 2});
    XProperty::setCardinals(
        c, window, desktop.atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM,
        {desktop.atom("_NET_WM_ACTION_CLOSE"), desktop.atom("_NET_WM_ACTION_MAXIMIZE_VERT")});
    setActive(window);
    const WindowFacts s = read();
    EXPECT_EQ(s.style, WindowStyle::Visible | WindowStyle::Caption | WindowStyle::SysMenu |
                           WindowStyle::MaximizeBox);
    EXPECT_EQ(s.frameY, 2);
    EXPECT_EQ(s.captionY, 22);
    EXPECT_EQ(s.windowRect, (WindowRect{-2, -24, 302, 202}));

    XProperty::setCardinals(c, window, desktop.atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM,
                            {desktop.atom("_NET_WM_ACTION_RESIZE")});
    XProperty::sync(c);
    const auto styleUntil = [&](std::uint32_t mask, std::uint32_t expected) {
        return readUntil([&](const WindowFacts& f) { return (f.style & mask) == expected; }).style &
               mask;
    };
    EXPECT_EQ(styleUntil(~WindowStyle::Visible, WindowStyle::Caption | WindowStyle::ThickFrame),
              WindowStyle::Caption | WindowStyle::ThickFrame);

    const std::uint32_t shown = WindowStyle::Visible | WindowStyle::Caption;
    XProperty::setCardinals(c, window, desktop.atom("_NET_WM_STATE"), XCB_ATOM_ATOM,
                            {desktop.atom("_NET_WM_STATE_HIDDEN")});
    XProperty::sync(c);
    EXPECT_EQ(styleUntil(shown, WindowStyle::Caption), WindowStyle::Caption);

    XProperty::setCardinals(c, window, desktop.atom("_NET_WM_STATE"), XCB_ATOM_ATOM,
                            {desktop.atom("_NET_WM_STATE_FULLSCREEN")});
    XProperty::sync(c);
    EXPECT_EQ(styleUntil(shown, WindowStyle::Visible), WindowStyle::Visible);

    xcb_unmap_window(c, window);
    XProperty::sync(c);
    EXPECT_EQ(styleUntil(WindowStyle::Visible, 0), 0u) << "unmapped";
}

} // namespace
