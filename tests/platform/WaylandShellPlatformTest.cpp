/*
 * Feeds hand-made window reports through the Wayland platform and checks the window facts that
 * come out. The first tests use the whole platform: a report calls the watcher and is then read
 * back as facts. The later ones take the parts that fill gaps in a KWin report: DesktopLayouts
 * adds button layouts from settings files, and ProcessToolkits tells the toolkit from a process's
 * mapped libraries. Both keep what they have read, so much of the checking is about when a kept
 * answer is used and when it is replaced. The last test joins the parts again.
 */
#include "platform/wayland/WaylandShellPlatform.h"
#include "platform/ShellPlatform.h"
#include "platform/wayland/DesktopLayouts.h"
#include "platform/wayland/ProcessToolkits.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The base the other tests vary. It leaves frameManager, pid, the layouts and the minimize and
// maximize flags at their defaults, so a test that depends on one of them has to set it.
ShellWindowReport gtkWindow() {
    ShellWindowReport report;
    report.id = 42;
    report.title = u"Editor";
    report.frame = {100, 50, 900, 650};
    report.client = report.frame;
    report.type = ShellWindowType::Normal;
    report.titleBar = TitleBarOwner::Client;
    report.toolkit = ClientToolkit::Gtk;
    report.canClose = true;
    return report;
}

// The same facts object is read into twice, so the second half also shows that reading clears
// title, style and buttons left from the first window.
TEST(WaylandShellPlatform, AReportIsReadAsTheWindowAndHeardAtOnce) {
    std::unique_ptr<ShellPlatform> platform = createShellPlatform();
    int heard = 0;
    platform->watchWindowChanges([&] { ++heard; });
    platform->reportWindow(gtkWindow());
    EXPECT_EQ(heard, 1);

    WindowFacts facts;
    platform->readWindow(facts);
    EXPECT_EQ(facts.foregroundWindow, 42u);
    EXPECT_EQ(facts.title, u"Editor");
    EXPECT_EQ(facts.windowRect, (WindowRect{100, 50, 900, 650}));
    ASSERT_TRUE(facts.captionButtons);
    // The button area ends at the 900 given in the frame.
    EXPECT_EQ(facts.captionButtons->right, 900);
    EXPECT_EQ(facts.captionY, 46);

    // No window: everything the last one said is gone.
    platform->reportWindow(ShellWindowReport{});
    EXPECT_EQ(heard, 2);
    platform->readWindow(facts);
    EXPECT_EQ(facts.foregroundWindow, kNoWindow);
    EXPECT_TRUE(facts.title.empty());
    EXPECT_EQ(facts.style, 0u);
    EXPECT_FALSE(facts.captionButtons);
}

// The time zone's file watch is the loop's to read, as on X11: a changed zone shows at once.
TEST(WaylandShellPlatform, TheLoopWatchesTheTimeZonesFileWatch) {
    std::unique_ptr<ShellPlatform> platform = createShellPlatform();
    platform->watchWindowChanges([] {});
    // Without a descriptor the event loop would have nothing to wait on and a changed time zone
    // would go unnoticed.
    EXPECT_FALSE(platform->eventDescriptors().empty());
    platform->dispatchEvents(); // nothing has changed: nothing is reported, nothing blocks
    platform->watchWindowChanges({});
}

// KWin's reports: the frame layout from kwinrc, GTK's from GNOME's key, each read when a
// report first needs it and again once KWin loaded its settings anew.
class KWinReports : public testing::Test {
protected:
    // The etc folder is named but not created, so the layouts in these tests can come from the
    // user's kwinrc alone.
    KWinReports() {
        std::filesystem::create_directories(folder_ / "config");
        writeBytes(folder_ / "config/kwinrc", "[org.kde.kdecoration2]\nButtonsOnRight=IX\n");
        folders_.home = folder_.path();
        folders_.configHome = folder_ / "config";
        folders_.configDirs = {folder_ / "etc"};
    }

    // Each query is logged in asked_, which lets a test count how often the settings were
    // consulted. The answer carries quotes and a newline, as gsettings prints it, so the plain
    // layout expected later proves they are stripped. The lambda holds a pointer to the fixture,
    // which must outlive the config.
    WindowManagerConfig config() {
        return WindowManagerConfig(folders_, [this](std::string_view schema, std::string_view key) {
            asked_.push_back(std::string(schema) + " " + std::string(key));
            return std::string("'close,minimize:'\n");
        });
    }

    // The toolkit is reset to Unknown because gtkWindow sets it to Gtk. Reports with the same
    // generation number share one reading of the settings.
    static ShellWindowReport kwinWindow(TitleBarOwner titleBar, std::uint32_t generation = 0) {
        ShellWindowReport report = gtkWindow();
        report.frameManager = WindowManagerKind::KWin;
        report.titleBar = titleBar;
        report.toolkit = ClientToolkit::Unknown;
        report.settingsGeneration = generation;
        return report;
    }

    TempFolder folder_;
    ConfigFolders folders_;
    std::vector<std::string> asked_;
};

TEST_F(KWinReports, FramesTakeKWinsLayoutAndOwnTitleBarsGnomesKey) {
    DesktopLayouts layouts(config());
    ShellWindowReport framed = kwinWindow(TitleBarOwner::Compositor);
    layouts.complete(framed);
    EXPECT_EQ(framed.frameLayout, "IX");
    EXPECT_TRUE(asked_.empty()) << "GNOME's key is read only for a title bar the program draws";

    // A title bar drawn by the program fills buttonLayout, where a frame drawn by KWin fills
    // frameLayout above.
    ShellWindowReport own = kwinWindow(TitleBarOwner::Client);
    layouts.complete(own);
    EXPECT_EQ(own.buttonLayout, "close,minimize:");
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], "org.gnome.desktop.wm.preferences button-layout");

    // Read once per generation of KWin's settings.
    writeBytes(folder_ / "config/kwinrc", "[org.kde.kdecoration2]\nButtonsOnRight=X\n");
    // The file now says X, but generation 0 was already read, so IX is still the right answer and
    // the key is not asked a second time.
    ShellWindowReport again = kwinWindow(TitleBarOwner::Compositor);
    layouts.complete(again);
    ShellWindowReport ownAgain = kwinWindow(TitleBarOwner::Client);
    layouts.complete(ownAgain);
    EXPECT_EQ(again.frameLayout, "IX");
    EXPECT_EQ(asked_.size(), 1u);
    // Generation 1 differs from the one kept, which forces a new reading and brings in X.
    ShellWindowReport reconfigured = kwinWindow(TitleBarOwner::Compositor, 1);
    layouts.complete(reconfigured);
    EXPECT_EQ(reconfigured.frameLayout, "X");
}

// gtkWindow sets no KWin frame manager, so complete must return without touching the report. The
// config here would answer with other layouts, and any lookup would show in asked_.
TEST_F(KWinReports, GnomeShellsReportsAreLeftAsTheyAre) {
    DesktopLayouts layouts(config());
    ShellWindowReport report = gtkWindow();
    report.titleBar = TitleBarOwner::Client;
    report.buttonLayout = "appmenu:close";
    const ShellWindowReport before = report;
    layouts.complete(report);
    EXPECT_EQ(report, before);
    EXPECT_TRUE(asked_.empty());
}

// The toolkit of a title bar KWin does not draw, told by the process's libraries.
class ProcessToolkitsTest : public testing::Test {
protected:
    // Writes the two files a process is judged by. In stat, the state S is field 3 and the numbers
    // 1 to 18 fill fields 4 to 21, which puts the start time in field 22. A parser has to count
    // from the last closing parenthesis, since the name itself holds some.
    void process(int pid, const std::string& started, const std::string& maps) {
        const std::filesystem::path folder = proc_ / std::to_string(pid);
        std::filesystem::create_directories(folder);
        // The name may hold blanks and parentheses.
        writeBytes(folder / "stat", std::to_string(pid) + " (gjs (x) y) S 1 2 3 4 5 6 7 8 9 10 " +
                                        "11 12 13 14 15 16 17 18 " + started + " 99 100\n");
        writeBytes(folder / "maps", maps);
    }

    TempFolder proc_;
};

TEST_F(ProcessToolkitsTest, GtkIsToldByTheLibraryItMapsAndKeptPerProcess) {
    // The GTK library stands on the second line, so a search that stopped at the first mapping
    // would miss it.
    const std::string gtk4 =
        "7f00-7f10 r-xp 0 08:01 12 /usr/lib/x86_64-linux-gnu/libc.so.6\n"
        "7f20-7f30 r-xp 0 08:01 13 /usr/lib/x86_64-linux-gnu/libgtk-4.so.1.800.3\n";
    const std::string gtk3 = "7f20-7f30 r-xp 0 08:01 13 /usr/lib/x86_64-linux-gnu/libgtk-3.so.0\n";
    const std::string qt = "7f20-7f30 r-xp 0 08:01 13 /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6\n";
    process(100, "5000", gtk4);
    process(101, "5001", gtk3);
    process(102, "5002", qt);
    ProcessToolkits toolkits(proc_.path());
    EXPECT_EQ(toolkits.of(100), ClientToolkit::Gtk);
    EXPECT_EQ(toolkits.of(101), ClientToolkit::Gtk);
    EXPECT_EQ(toolkits.of(102), ClientToolkit::Unknown);
    EXPECT_EQ(toolkits.of(103), ClientToolkit::Unknown) << "no such process";
    EXPECT_EQ(toolkits.of(0), ClientToolkit::Unknown);

    // The same process is not read again; a new one under the same id is.
    writeBytes(proc_ / "100/maps", qt);
    // Process 100 still has start time 5000, so the kept answer holds although its maps now list
    // Qt.
    EXPECT_EQ(toolkits.of(100), ClientToolkit::Gtk);
    // Start time 6000 under the same id marks another process, so its maps are read and Gtk gives
    // way to Unknown.
    process(100, "6000", qt);
    EXPECT_EQ(toolkits.of(100), ClientToolkit::Unknown);
}

// The report names a pid but no toolkit; the platform has to look the process up in the folder
// given to it before it can place GTK's buttons.
TEST_F(ProcessToolkitsTest, AKWinReportWithoutAToolkitGetsTheProcesssOne) {
    process(200, "7000", "7f20-7f30 r-xp 0 08:01 13 /usr/lib/libgtk-4.so.1\n");
    WaylandShellPlatform platform(
        "/nonexistent",
        WindowManagerConfig(
            ConfigFolders{},
            [](auto, auto) { return std::string("'appmenu:minimize,maximize,close'"); }),
        proc_.path());
    ShellWindowReport report = gtkWindow();
    report.frameManager = WindowManagerKind::KWin;
    report.toolkit = ClientToolkit::Unknown;
    report.pid = 200;
    // Together with canClose from gtkWindow this allows all three buttons of the layout the
    // settings reader answers.
    report.canMinimize = report.canMaximize = true;
    platform.reportWindow(report);
    WindowFacts facts;
    platform.readWindow(facts);
    // GTK's bar with its three buttons: 6 in, 34 wide, 6 apart.
    EXPECT_EQ(facts.captionY, 46);
    ASSERT_TRUE(facts.captionButtons);
    // 900 - 6 - 102 - 12 gives 780; a missing button would move this edge to the right.
    EXPECT_EQ(facts.captionButtons->left, 900 - 6 - 3 * 34 - 2 * 6);
}

} // namespace
