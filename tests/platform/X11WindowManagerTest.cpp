/*
 * Checks that the facts X11WindowManager reports follow what the X root window announces. One test
 * measures a real Openbox: the computed button width must match the buttons on screen. The fixture
 * starts a server without a manager and writes the announcing properties itself, over a connection
 * separate from the manager's. Changes therefore arrive asynchronously and are polled for, through
 * facts() or, once a loop is said to watch, through dispatchEvents().
 */
#include "platform/x11/X11WindowManager.h"

#include "core/app/WindowFacts.h"

#include "Polling.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"
#include "XProperty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using K = WindowManagerKind;

constexpr std::uint32_t Normal = WindowStyle::Visible | WindowStyle::Caption |
                                 WindowStyle::SysMenu | WindowStyle::ThickFrame |
                                 WindowStyle::MinimizeBox | WindowStyle::MaximizeBox;

// Folders of the test's own, so that nothing of the developer's desktop is read.
class ConfigTree {
public:
    // mkdtemp writes the unique name over the X's, so it needs a writable string. Only the root
    // exists afterwards: config, etc and share are mere paths until a test creates them.
    ConfigTree() {
        std::string pattern = (fs::temp_directory_path() / "hovra-wm-x11-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        folders.home = root_;
        folders.configHome = root_ / "config";
        folders.configDirs = {root_ / "etc"};
        folders.dataHome = HOVRA_E2E_OPENBOX_DIR; // the tests' openbox theme
        folders.dataDirs = {root_ / "share"};
    }
    ~ConfigTree() { fs::remove_all(root_); }

    WindowManagerConfig config() const {
        // Every settings query gets the same quoted reply, whatever it asks for; the quotes are
        // gone by the time the Metacity layout reads x:close.
        return WindowManagerConfig(folders, [](auto, auto) { return std::string("'x:close'"); });
    }

    fs::path root_;
    ConfigFolders folders;
};

TEST(X11WindowManagerTest, OpenboxOfTheTestDesktopWithItsConfigurationFileAndTheme) {
    VirtualDesktop desktop;
    ConfigTree tree;
    X11WindowManager manager(desktop.display().c_str(), tree.config());
    const CaptionButtonFacts& facts = manager.facts();
    EXPECT_EQ(facts.manager, K::Openbox);
    EXPECT_EQ(facts.layout, "NLIMC") << "from the rc.xml named in _OB_CONFIG_FILE";
    EXPECT_EQ(facts.paddingX, 3);
    EXPECT_EQ(facts.border, 1);

    // Its buttons are windows of their own: the width lands on the leftmost one.
    TestWindow window(desktop, {.title = "Buttons", .x = 100, .y = 100, .width = 500});
    const TestWindow::Extents e = window.extents();
    // Taking the side border off the top extent leaves the title bar's height: a top of 20 and a
    // right of 1 would give 19. Counting back from the frame's right edge by border and width must
    // then land on the leftmost button.
    const auto width = CaptionButtons::width(facts, Normal, e.top - e.right, e.right);
    ASSERT_TRUE(width);
    EXPECT_EQ(window.frame().right() - e.right - *width, window.rightButtonsLeft());
}

// A bare server where the test plays the window manager's announcements.
class AnnouncedManagerTest : public testing::Test {
protected:
    AnnouncedManagerTest() : desktop({.windowManager = false}) {}

    // A check window named `name`, announced on the root.
    xcb_window_t announce(const std::string& name) {
        xcb_connection_t* c = desktop.connection();
        const xcb_window_t check = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, check, desktop.root(), -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Named before it is announced, so that a manager acting on the root's change already
        // finds the name.
        rename(check, name);
        // The window names itself as well as being named by the root: under EWMH that tells a live
        // announcement from one left behind by a dead manager.
        XProperty::setCardinals(c, check, desktop.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                                {check});
        XProperty::setCardinals(c, desktop.root(), desktop.atom("_NET_SUPPORTING_WM_CHECK"),
                                XCB_ATOM_WINDOW, {check});
        XProperty::sync(c);
        return check;
    }

    void rename(xcb_window_t check, const std::string& name) {
        XProperty::setText(desktop.connection(), check, desktop.atom("_NET_WM_NAME"),
                           desktop.atom("UTF8_STRING"), name);
        XProperty::sync(desktop.connection());
    }

    // The manager's facts once they name `kind`, within a second.
    bool becomes(X11WindowManager& manager, K kind) {
        // Each poll calls facts(), which here also takes in pending changes, so this helper does
        // not suit a manager watched by a loop.
        return waitUntil(1s, [&] { return manager.facts().manager == kind; });
    }

    VirtualDesktop desktop;
    ConfigTree tree;
};

TEST_F(AnnouncedManagerTest, FollowsTheManagerAndAsksNothingWhileItStays) {
    fs::create_directories(tree.folders.configHome);
    std::ofstream(tree.folders.configHome / "kwinrc")
        << "[org.kde.kdecoration2]\nButtonsOnRight=LIAX\n";
    X11WindowManager manager(desktop.display().c_str(), tree.config());
    EXPECT_EQ(manager.facts().manager, K::Unknown);

    const xcb_window_t kwin = announce("KWin");
    ASSERT_TRUE(becomes(manager, K::KWin));
    EXPECT_EQ(manager.facts().layout, "LIAX");

    // Taken once the change has been absorbed, so the calls below must be answered from what is
    // already known.
    const std::uint64_t trips = manager.roundTrips();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(manager.facts().manager, K::KWin);
    }
    EXPECT_EQ(manager.roundTrips(), trips) << "nothing changed: nothing asked";

    // Named after it announced itself, or replaced by another.
    rename(kwin, "Metacity");
    ASSERT_TRUE(becomes(manager, K::Metacity));
    EXPECT_EQ(manager.facts().layout, "x:close");
    announce("IceWM 3.3.1 (Linux/x86_64)");
    EXPECT_TRUE(becomes(manager, K::IceWM));

    // Gone: the root names a window that no longer exists.
    xcb_connection_t* c = desktop.connection();
    XProperty::setCardinals(c, desktop.root(), desktop.atom("_NET_SUPPORTING_WM_CHECK"),
                            XCB_ATOM_WINDOW, {0x3FFFFF});
    XProperty::sync(c);
    EXPECT_TRUE(becomes(manager, K::Unknown));
}

// Watched by a loop, the manager reads its connection only when the loop dispatches.
TEST_F(AnnouncedManagerTest, WatchedByALoopItReadsItsConnectionOnlyWhenDispatched) {
    X11WindowManager manager(desktop.display().c_str(), tree.config());
    manager.setWatchedByLoop(true);
    ASSERT_GE(manager.eventDescriptor(), 0);
    EXPECT_FALSE(manager.dispatchEvents()) << "nothing happened yet";

    announce("KWin");
    EXPECT_EQ(manager.facts().manager, K::Unknown) << "not dispatched yet";
    EXPECT_TRUE(waitUntil(1s, [&] { return manager.dispatchEvents(); }));
    EXPECT_EQ(manager.facts().manager, K::KWin);
    // The dispatch above took in the announcement, so nothing is left to report.
    EXPECT_FALSE(manager.dispatchEvents());
}

TEST(X11WindowManagerTest, WithoutADisplayTheManagerIsUnknown) {
    ConfigTree tree;
    X11WindowManager manager(":99999", tree.config());
    EXPECT_EQ(manager.facts().manager, K::Unknown);
}

} // namespace
