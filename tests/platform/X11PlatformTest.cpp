#include "platform/x11/X11Platform.h"
#include "Polling.h"
#include "ScreenReader.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"
#include "XProperty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>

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
    // Events are dispatched first, as the program's loop does once it watches the platform.
    template <typename Done> WindowFacts readUntil(Done done) {
        WindowFacts snapshot;
        waitUntil(2s, [&] {
            platform.dispatchEvents();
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

// Its own connection broken while Qt's goes on: the platform says why, and reads no window.
TEST_F(X11PlatformTest, ABrokenConnectionIsToldAndReadsNoWindow) {
    TestWindow window(desktop, {.title = "Connection test"});
    ASSERT_EQ(read().foregroundWindow, window.id());
    EXPECT_EQ(platform.brokenConnection(), "");
    const std::vector<int> descriptors = platform.eventDescriptors();
    ASSERT_FALSE(descriptors.empty());
    ASSERT_EQ(::shutdown(descriptors.front(), SHUT_RDWR), 0);
    platform.dispatchEvents();
    EXPECT_THAT(platform.brokenConnection(),
                ::testing::StartsWith("the connection to the X display broke (xcb error "));
    EXPECT_EQ(read().foregroundWindow, kNoWindow);
    EXPECT_EQ(platform.eventDescriptors().size(), descriptors.size() - 1)
        << "the broken one is no longer watched";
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
    EXPECT_EQ(read().title, u"Counted") << "watched, the socket is left to the loop's dispatch";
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

// Both connections are watched; a manager that starts is reported as a window change, since
// its buttons move the strip.
TEST_F(BareX11PlatformTest, AManagerThatStartsIsReportedAsAWindowChange) {
    int heard = 0;
    platform.watchWindowChanges([&] { ++heard; });
    EXPECT_EQ(platform.eventDescriptors().size(), 3u) << "two connections and the zone watch";

    xcb_connection_t* c = desktop.connection();
    const xcb_window_t check = makeWindow(-10, -10, 1, 1);
    XProperty::setText(c, check, desktop.atom("_NET_WM_NAME"), desktop.atom("UTF8_STRING"),
                       "Openbox");
    XProperty::setCardinals(c, desktop.root(), desktop.atom("_NET_SUPPORTING_WM_CHECK"),
                            XCB_ATOM_WINDOW, {check});
    XProperty::sync(c);
    EXPECT_TRUE(waitUntil(2s, [&] {
        platform.dispatchEvents();
        return heard > 0;
    }));
}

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

// --- pictures drawn straight into a window ---------------------------------------------------

// A picture whose neighbouring pixels all differ, with every byte of the word in use.
RgbImage pattern(std::int32_t width, std::int32_t height) {
    RgbImage image(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            image.at(x, y) = (static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                              static_cast<std::uint32_t>(y) * 0x85EBCA77u) &
                             0xFFFFFFu;
        }
    }
    return image;
}

class PictureX11PlatformTest : public BareX11PlatformTest {
protected:
    static constexpr std::uint32_t Background = 0x336699;

    struct Shown {
        xcb_window_t id = XCB_NONE;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // A mapped InputOutput window filled with Background, of the root's depth or of `visual`'s.
    Shown show(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
               const xcb_visualtype_t* visual = nullptr, std::uint8_t depth = 0,
               xcb_window_t id = XCB_NONE) {
        xcb_connection_t* c = desktop.connection();
        if (id == XCB_NONE) {
            id = xcb_generate_id(c);
        }
        if (visual == nullptr) {
            const std::uint32_t values[] = {Background};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, id, desktop.root(), x, y, width, height, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                              XCB_CW_BACK_PIXEL, values);
        } else {
            // Another depth than the root's takes a border and a colormap of its own.
            const xcb_colormap_t colormap = xcb_generate_id(c);
            xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, desktop.root(),
                                visual->visual_id);
            const std::uint32_t values[] = {0xFF000000u | Background, 0, colormap};
            xcb_create_window(c, depth, id, desktop.root(), x, y, width, height, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, visual->visual_id,
                              XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
        }
        xcb_map_window(c, id);
        XProperty::sync(c);
        return {id, width, height};
    }

    // A 32-bit TrueColor visual (the server's composite extension offers one).
    const xcb_visualtype_t* argbVisual() {
        const xcb_setup_t* setup = xcb_get_setup(desktop.connection());
        for (auto depths = xcb_screen_allowed_depths_iterator(xcb_setup_roots_iterator(setup).data);
             depths.rem != 0; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0;
                 xcb_visualtype_next(&visuals)) {
                if (depths.data->depth == 32 &&
                    visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                    return visuals.data;
                }
            }
        }
        return nullptr;
    }

    // The window's pixels as the server holds them, without an alpha byte.
    RgbImage pixels(const Shown& window) {
        xcb_connection_t* c = desktop.connection();
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window.id, 0, 0,
                                              static_cast<std::uint16_t>(window.width),
                                              static_cast<std::uint16_t>(window.height), ~0u),
                                nullptr);
        RgbImage image;
        if (reply != nullptr &&
            xcb_get_image_data_length(reply) == window.width * window.height * 4) {
            image = RgbImage(window.width, window.height);
            const std::uint8_t* data = xcb_get_image_data(reply);
            for (std::size_t i = 0; i < image.pixels.size(); ++i) {
                std::uint32_t word = 0;
                std::memcpy(&word, data + i * 4, 4);
                image.pixels[i] = word & 0xFFFFFFu;
            }
        }
        std::free(reply);
        return image;
    }

    // What the window shows once `part` of `picture` is drawn at (left, top) over `image`.
    static void paste(RgbImage& image, std::int32_t left, std::int32_t top, const RgbImage& picture,
                      const WindowRect& part) {
        for (std::int32_t y = part.top; y < part.bottom; ++y) {
            for (std::int32_t x = part.left; x < part.right; ++x) {
                image.at(left + x - part.left, top + y - part.top) = picture.at(x, y);
            }
        }
    }

    // The server takes the picture on the platform's connection and the test reads on its own:
    // true once the window shows `expected` (within a deadline).
    ::testing::AssertionResult shows(const Shown& window, const RgbImage& expected) {
        RgbImage now;
        if (waitUntil(2s, [&] { return (now = pixels(window)) == expected; })) {
            return ::testing::AssertionSuccess();
        }
        if (now.empty()) {
            return ::testing::AssertionFailure() << "the window's pixels could not be read";
        }
        for (std::int32_t y = 0; y < now.height; ++y) {
            for (std::int32_t x = 0; x < now.width; ++x) {
                if (now.at(x, y) != expected.at(x, y)) {
                    return ::testing::AssertionFailure()
                           << "first difference at (" << x << ", " << y << "): " << std::hex
                           << now.at(x, y) << " instead of " << expected.at(x, y);
                }
            }
        }
        return ::testing::AssertionFailure();
    }

    // Draws, and expects the window to show `shown` (what it showed before) with the part over it.
    void expectDrawn(const Shown& window, RgbImage& shown, std::int32_t left, std::int32_t top,
                     const RgbImage& picture, const WindowRect& part) {
        EXPECT_TRUE(platform.drawPicture(window.id, left, top, picture, part, false));
        paste(shown, left, top, picture, part);
        EXPECT_TRUE(shows(window, shown));
    }

    static RgbImage background(const Shown& window) {
        return RgbImage(window.width, window.height, Background);
    }
};

TEST_F(PictureX11PlatformTest, DrawsThePartOfThePictureWhereToldAndNothingElse) {
    const Shown window = show(30, 40, 200, 100);
    RgbImage shown = background(window);
    expectDrawn(window, shown, 150, 70, pattern(40, 20), WindowRect{5, 3, 37, 17});
    // Over part of it: a column from the picture's right edge, at the window's left edge.
    expectDrawn(window, shown, 0, 1, pattern(9, 99), WindowRect{2, 0, 9, 99});
    expectDrawn(window, shown, 140, 65, pattern(3, 30), WindowRect{0, 29, 3, 30});
}

// The writer asks once what a window is; a window after it, here of another depth, is asked
// about anew and drawn with a graphics context of its own kind.
TEST_F(PictureX11PlatformTest, EachNewWindowIsLearnedAndDrawnRight) {
    const xcb_visualtype_t* argb = argbVisual();
    ASSERT_NE(argb, nullptr) << "the server offers a 32-bit visual";
    const Shown first = show(10, 10, 120, 60);
    const Shown second = show(300, 10, 120, 60, argb, 32);
    RgbImage firstShows = background(first);
    RgbImage secondShows = background(second);
    const RgbImage picture = pattern(30, 16);

    expectDrawn(first, firstShows, 4, 6, picture, WindowRect{0, 0, 30, 16});
    expectDrawn(second, secondShows, 80, 40, picture, WindowRect{10, 2, 30, 16});
    expectDrawn(first, firstShows, 0, 0, picture, WindowRect{1, 1, 2, 2});
    EXPECT_TRUE(shows(second, secondShows)) << "untouched since";
}

// The toolkit paints over its own connection, which the server does not order against the
// platform's: a paint sent before a newer picture can land after it and leave an old digit on
// the screen. Here the toolkit's paint (the window's background, cleared) is still in its
// connection's buffer when the picture is drawn.
TEST_F(PictureX11PlatformTest, APictureAfterTheToolkitsPaintingLandsAfterIt) {
    xcb_connection_t* toolkit = xcb_connect(desktop.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(toolkit), 0);
    platform.shareToolkitDisplay(toolkit);
    const Shown window = show(30, 40, 60, 30);
    const RgbImage picture = pattern(60, 30);
    const WindowRect whole{0, 0, 60, 30};
    RgbImage drawn = background(window);
    paste(drawn, 0, 0, picture, whole);

    // Unordered, the picture lands first and the toolkit's older paint covers it.
    xcb_clear_area(toolkit, 0, window.id, 0, 0, 60, 30);
    ASSERT_TRUE(platform.drawPicture(window.id, 0, 0, picture, whole, false));
    ASSERT_TRUE(shows(window, drawn));
    XProperty::sync(toolkit);
    EXPECT_TRUE(shows(window, background(window))) << "the toolkit's paint landed last";

    xcb_clear_area(toolkit, 0, window.id, 0, 0, 60, 30);
    ASSERT_TRUE(platform.drawPicture(window.id, 0, 0, picture, whole, true));
    XProperty::sync(toolkit);
    EXPECT_TRUE(shows(window, drawn)) << "the picture landed after the toolkit's paint";
    platform.shareToolkitDisplay(nullptr);
    xcb_disconnect(toolkit);
}

TEST_F(PictureX11PlatformTest, RefusesWhatItCannotDrawAndWindowsAreReadAfterwards) {
    xcb_connection_t* c = desktop.connection();
    const Shown window = show(30, 40, 200, 100);
    const xcb_window_t inputOnly = xcb_generate_id(c);
    xcb_create_window(c, 0, inputOnly, desktop.root(), 30, 40, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(c, inputOnly);
    XProperty::sync(c);
    const xcb_window_t missing = xcb_generate_id(c); // never made
    const RgbImage picture = pattern(40, 20);

    const struct {
        const char* what;
        xcb_window_t window;
        WindowRect part;
    } refused[] = {
        {"an input-only window", inputOnly, {0, 0, 40, 20}},
        {"a window that does not exist", missing, {0, 0, 40, 20}},
        {"the same one again", missing, {0, 0, 40, 20}},
        {"no window", XCB_NONE, {0, 0, 40, 20}},
        {"a part past the right edge", window.id, {30, 0, 41, 20}},
        {"a part past the bottom", window.id, {0, 10, 40, 21}},
        {"a part left of the picture", window.id, {-1, 0, 10, 20}},
        {"a part above the picture", window.id, {0, -1, 10, 20}},
        {"an empty part", window.id, {5, 5, 5, 15}},
        {"a part of no height", window.id, {5, 5, 15, 5}},
        {"a part turned over", window.id, {10, 5, 5, 15}},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(platform.drawPicture(r.window, 0, 0, picture, r.part, false)) << r.what;
    }
    EXPECT_FALSE(platform.drawPicture(window.id, 0, 0, RgbImage(), WindowRect{0, 0, 1, 1}, false))
        << "an empty picture";
    // What the window shows next is the first picture it was given.
    RgbImage shown = background(window);
    expectDrawn(window, shown, 10, 10, picture, WindowRect{0, 0, 8, 8});

    // A window that could not be looked up (not made yet) is asked about again once it is.
    const xcb_window_t laterId = xcb_generate_id(c);
    EXPECT_FALSE(platform.drawPicture(laterId, 0, 0, picture, WindowRect{0, 0, 8, 8}, false));
    const Shown later = show(250, 40, 60, 60, nullptr, 0, laterId);
    RgbImage laterShows = background(later);
    expectDrawn(later, laterShows, 1, 2, picture, WindowRect{0, 0, 8, 8});

    // A window that vanishes after it was learned: the server refuses its next picture, which
    // is told once, and the window is drawn no more.
    const Shown gone = show(300, 300, 50, 50);
    RgbImage goneShows = background(gone);
    expectDrawn(gone, goneShows, 0, 0, picture, WindowRect{0, 0, 20, 20});
    xcb_destroy_window(c, gone.id);
    XProperty::sync(c);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform.drawPicture(gone.id, 0, 0, picture, WindowRect{0, 0, 20, 20}, false))
        << "sent: the server answers later";
    const bool goneRefused = waitUntil(2s, [&] {
        platform.dispatchEvents();
        return !platform.drawPicture(gone.id, 0, 0, picture, WindowRect{0, 0, 20, 20}, false);
    });
    platform.dispatchEvents();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(goneRefused);
    EXPECT_THAT(told, ::testing::StartsWith("hovra: the X server refused a picture for window"));
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;

    setActive(window.id);
    const WindowFacts s =
        readUntil([&](const WindowFacts& f) { return f.foregroundWindow == window.id; });
    EXPECT_TRUE(platform.connected());
    EXPECT_EQ(s.foregroundWindow, window.id);
    EXPECT_EQ(s.windowRect, (WindowRect{30, 40, 230, 140}));
    expectDrawn(window, shown, 100, 50, picture, WindowRect{0, 0, 40, 20});
}

} // namespace
