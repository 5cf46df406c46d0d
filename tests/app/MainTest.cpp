/*
 * Drives the clock window against a fake platform, with settings and a time that the test holds,
 * so that a tick can be a direct call of tmTimeTimer with known input. The window asks for both
 * through callbacks, so a test changes the fixture's members and then ticks or reloads. Two tests
 * hold a LoopLock, under which ticks start on a second thread that gets its turn while the event
 * loop sleeps. Others look at painted pixels, the menu, closing, glyph pictures read from disk,
 * and the program's icon with its installed sizes.
 */
#include "qt/app/Main.h"

#include "platform/fake/FakePlatform.h"
#include "qt/app/LoopLock.h"
#include "qt/app/Panel.h"
#include "qt/app/ProgramIcon.h"
#include "qt/controls/BMPLabel.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr WindowHandle Editor = 0x400001;

// The active window of the usual example: 800 x 600 at (100, 50) with a minimize box.
FakePlatform::Window editorWindow() {
    // The expected places below are worked out from these numbers: right edge 900, top 50, frame
    // 4, button width 18. Changing one of them moves the strip in many tests.
    FakePlatform::Window w;
    w.handle = Editor;
    w.title = u"Notepad - memo.txt";
    w.style = WindowStyle::Visible | WindowStyle::Caption | WindowStyle::SysMenu |
              WindowStyle::MinimizeBox;
    w.rect = {100, 50, 900, 650};
    w.frameY = 4;
    w.captionY = 19;
    w.buttonX = 18;
    return w;
}

std::chrono::system_clock::time_point localTime(int y, int mo, int d, int h, int mi, int s) {
    // QDateTime takes these parts as local time, so the expected captions do not depend on the
    // time zone of the machine.
    const QDateTime when(QDate(y, mo, d), QTime(h, mi, s));
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(when.toMSecsSinceEpoch()));
}

class ClockWindowTest : public testing::Test {
protected:
    void SetUp() override {
        platform.setWindow(editorWindow());
        // The 300 ms put the first tick inside a second, which leaves 700 ms to the next one; a
        // whole second would not show that the wait is shortened.
        now = localTime(2024, 1, 15, 9, 5, 7) + std::chrono::milliseconds(300);
    }

    // The window refers to the platform and its callbacks to the fixture, so it has to go before
    // those members do. If it has already freed itself the QPointer is null, and deleting null
    // does nothing.
    void TearDown() override { delete window.data(); }

    // Shows the window at its start place, before any tick. Calling this again drops the pointer
    // to the earlier window, so that one must be freed first.
    TfmHovra& create() {
        window = new TfmHovra(
            platform, [this] { return settings; }, [this] { return now; });
        window->show();
        return *window;
    }

    std::u16string caption() const { return std::u16string(window->bmplblDateTime->Caption()); }

    // A closed window frees itself once the events of its closing are done.
    bool windowFreed() {
        // A deferred delete waits for an event loop, and a test that calls the window directly
        // runs none. Sending the events of this type carries it out now, and the QPointer then
        // turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    FakePlatform platform;
    LoadedSettings settings;
    std::chrono::system_clock::time_point now;
    QPointer<TfmHovra> window;
};

TEST_F(ClockWindowTest, IsBuiltAsDesigned) {
    TfmHovra& w = create();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Hovra0.02"));
    EXPECT_EQ(w.PVtmVer, QStringLiteral("0.02"));
    EXPECT_EQ(w.Tag(), 0);
    const Qt::WindowFlags flags = w.windowFlags();
    for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                Qt::WindowDoesNotAcceptFocus, Qt::X11BypassWindowManagerHint}) {
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    }
    EXPECT_EQ(w.pnlDate->Color(), QColor(0, 0, 64)) << "dark blue until the first placement";
    EXPECT_EQ(w.pnlDate->BevelInner(), TPanel::TBevel::bvLowered);
    EXPECT_EQ(w.bmplblDateTime->parentWidget(), w.pnlDate);
    // The start caption has seven characters of 6 pixels each, hence the width of 42.
    EXPECT_EQ(w.bmplblDateTime->geometry(), QRect(2, 2, 42, 9));
    EXPECT_TRUE(w.bmplblDateTime->Caption() == u" % B A ");
    EXPECT_TRUE(w.bmplblDateTime->BitmapString() == u"1234567890/: ()SMTWtFs%BA");
    EXPECT_FALSE(w.bmplblDateTime->isVisibleTo(&w));
    EXPECT_TRUE(w.tmTime->isActive());
    // No event loop has run since the window was built, so this is still the timer's first setting
    // and not one made by a tick.
    EXPECT_EQ(w.tmTime->interval(), 0) << "the first tick comes at once";
    EXPECT_EQ(w.windowIcon().pixmap(32, 32).size(), QSize(32, 32));
}

// The texts are compared with their mnemonics, so the key letters S, V and X are fixed here too.
TEST_F(ClockWindowTest, TheMenuHasItsThreeItems) {
    TfmHovra& w = create();
    const QList<QAction*> items = w.pmMain->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("設定 (&S)"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 (&V)"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("終了 (&X)"));
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isEnabled());
}

TEST_F(ClockWindowTest, ATickPlacesTheStripLeftOfTheCaptionButtons) {
    TfmHovra& w = create();
    w.tmTimeTimer();

    EXPECT_EQ(caption(), u"01/15(M) 09:05:07 A");
    // The caption has 19 characters of 6 pixels, 114 in all, and 8 more make the width 122. The
    // left edge is 900 - 122 - 4 - 4 * 18 - 2 = 700, and the top is 50 + 4 = 54.
    EXPECT_EQ(w.geometry(), QRect(700, 54, 122, 18));
    EXPECT_EQ(w.bmplblDateTime->geometry(), QRect(3, 4, 114, 9))
        << "the label has its caption's size in the very tick that sets it";
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.bmplblDateTime->isVisible());
    EXPECT_EQ(w.pnlDate->Color(), QColor(0, 0, 0));
    EXPECT_EQ(w.pnlDate->geometry(), QRect(0, 0, 122, 18)) << "the panels fill the window";
    EXPECT_EQ(platform.restoredWindows(), std::vector<WindowHandle>{Editor});
    EXPECT_TRUE(w.tmTime->isActive());
    EXPECT_FALSE(w.tmTime->isSingleShot());
    EXPECT_EQ(w.tmTime->timerType(), Qt::PreciseTimer);
    // The time is 300 ms into the second, so 700 ms are left. The upper bound allows a tick up to
    // 60 ms past the change of second, but none before it, which would show the old second again.
    EXPECT_GE(w.tmTime->interval(), 700) << "the next tick just after 09:05:08";
    EXPECT_LE(w.tmTime->interval(), 760);

    now = localTime(2024, 1, 15, 9, 5, 8) + std::chrono::milliseconds(10);
    w.tmTimeTimer();
    EXPECT_EQ(caption(), u"01/15(M) 09:05:08 A");
    EXPECT_TRUE(w.tmTime->isActive());
    // At 10 ms past the second the interval is the full 1000 and not 990: so small a delay is not
    // corrected.
    EXPECT_EQ(w.tmTime->interval(), 1000) << "on time: from now on once a second";
}

// The platform's report of a change runs a follow step from the event loop, which moves the
// strip at once and leaves the tick timer as it was.
TEST_F(ClockWindowTest, AReportedWindowChangeMovesTheStripBeforeTheNextTick) {
    TfmHovra& w = create();
    w.tmTimeTimer();
    // No tick comes meanwhile: every read counted is a follow step's, and the step must leave
    // the timer as it is.
    w.tmTime->stop();
    FakePlatform::Window moved = editorWindow();
    // The window moves by 200 both ways, so the strip is expected to go from (700, 54) to (900,
    // 254).
    moved.rect = {300, 250, 1100, 850};
    platform.setWindow(moved);
    platform.reportWindowChange();
    platform.reportWindowChange();
    // Counted after both reports, so the one read expected below must come from the event loop and
    // not from inside reportWindowChange.
    const std::size_t readsBefore = platform.windowReads();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.geometry() == QRect(900, 254, 122, 18); }, 2000));
    EXPECT_EQ(platform.windowReads(), readsBefore + 1) << "both reports in one step";
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.tmTime->isActive()) << "the tick timer left alone";

    w.close();
    platform.reportWindowChange(); // after close: nothing follows, nothing breaks
    EXPECT_TRUE(windowFreed());
}

// At rest a second changes a cell or two: they go to the window straight through the
// platform, where the label stands in it.
TEST_F(ClockWindowTest, TheNextSecondsCellGoesToTheWindowThroughThePlatform) {
    platform.setDrawsPictures(true);
    TfmHovra& w = create();
    w.tmTimeTimer();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Counted once the window is exposed, so that only what the next tick draws is measured.
    const std::size_t drawnBefore = platform.pictures().size();

    now += std::chrono::seconds(1);
    w.tmTimeTimer();
    EXPECT_EQ(caption(), u"01/15(M) 09:05:08 A");
    ASSERT_EQ(platform.pictures().size(), drawnBefore + 1);
    const FakePlatform::Picture& drawn = platform.pictures().back();
    EXPECT_EQ(drawn.window, w.OwnHandle());
    // The last digit of the seconds has index 16 in the caption, so it spans 16 * 6 = 96 up to
    // 102. The place in the window adds the label's own offset, 3 and 4.
    EXPECT_EQ(drawn.part, (WindowRect{96, 0, 102, 9})) << "the seventeenth cell only";
    EXPECT_EQ(drawn.left, 3 + 96);
    EXPECT_EQ(drawn.top, 4);
    EXPECT_EQ(drawn.picture, w.bmplblDateTime->CaptionImage());
    EXPECT_TRUE(drawn.afterToolkit) << "Qt painted the strip when it showed it";

    now += std::chrono::seconds(1);
    w.tmTimeTimer();
    ASSERT_EQ(platform.pictures().size(), drawnBefore + 2);
    // Qt painted nothing between the two ticks, so the mark that was true for the first picture is
    // false for this one.
    EXPECT_FALSE(platform.pictures().back().afterToolkit);
}

// Runs the event loop, asleep between looks, until `done` or the deadline: the loop lock is
// let go only while the loop sleeps.
bool sleepInLoopUntil(const std::function<bool()>& done, int deadlineMs = 5000) {
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The loop wakes every 5 ms for a look and sleeps in between, which gives the tick thread its
    // turns.
    look.start(5);
    // The loop is the receiver, so this call is dropped when the loop goes out of scope early and
    // cannot fire later.
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    // Asked once more, so the answer is the state at the end, whether the condition or the
    // deadline stopped the loop.
    return done();
}

// What Qt says of calls from the wrong thread ("Timers cannot be started from another
// thread", and the like).
std::vector<std::string> threadWarnings;
// A message handler is a plain function that can hold no state, hence the list outside it, which
// each test clears before installing. While it is installed, other messages are dropped without
// being printed.
void recordThreadWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QStringLiteral("thread"), Qt::CaseInsensitive))
        threadWarnings.push_back(message.toStdString());
}

// Under the loop lock the ticks come from the tick thread: a new second goes to the window
// from there, while the event loop sleeps; anything more is handed to the window's thread,
// and so is a window change the tick thread reads first.
TEST_F(ClockWindowTest, UnderTheLoopLockASecondAtRestIsDrawnFromTheTickThread) {
    // The lock must exist before the window is built, as the window then leaves its Qt timer idle
    // and ticks from a thread.
    LoopLock loopLock;
    ASSERT_EQ(LoopLock::current(), &loopLock);
    threadWarnings.clear();
    const QtMessageHandler previousHandler = qInstallMessageHandler(recordThreadWarning);
    platform.setDrawsPictures(true);
    std::thread::id lastTickThread;
    bool reportChange = false;
    window = new TfmHovra(
        platform, [this] { return settings; },
        [&] {
            // The callback runs on whichever thread does the tick, so the stored id tells where
            // the time was last asked for.
            lastTickThread = std::this_thread::get_id();
            // The exchange clears the flag as it reads it, so the change is reported once, from
            // inside a tick and before that tick has its time.
            if (std::exchange(reportChange, false))
                platform.reportWindowChange();
            return now;
        });
    TfmHovra& w = *window;
    EXPECT_FALSE(w.tmTime->isActive()) << "the Qt timer stays idle";
    ASSERT_TRUE(sleepInLoopUntil([&] { return w.isVisible(); }));
    EXPECT_EQ(caption(), u"01/15(M) 09:05:07 A");
    // Placing and showing the strip is more than redrawing a cell, so the last to ask for the time
    // was the window's own thread.
    EXPECT_EQ(lastTickThread, std::this_thread::get_id()) << "the first tick is handed over";

    // Changed between two runs of the loop, while this thread has the lock and the tick thread
    // cannot be reading it.
    now += std::chrono::seconds(1);
    const std::size_t drawnBefore = platform.pictures().size();
    ASSERT_TRUE(sleepInLoopUntil([&] { return caption() == u"01/15(M) 09:05:08 A"; }));
    EXPECT_NE(lastTickThread, std::this_thread::get_id());
    ASSERT_EQ(platform.pictures().size(), drawnBefore + 1);
    EXPECT_EQ(platform.pictures().back().part, (WindowRect{96, 0, 102, 9}));

    FakePlatform::Window moved = editorWindow();
    moved.rect = {300, 250, 1100, 850};
    platform.setWindow(moved);
    reportChange = true;
    ASSERT_TRUE(sleepInLoopUntil([&] { return w.geometry() == QRect(900, 254, 122, 18); }));
    EXPECT_FALSE(reportChange);
    qInstallMessageHandler(previousHandler);
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(threadWarnings.empty()) << threadWarnings.front();
    // The callback refers to local variables of this test, and the lock is local too. All of them
    // end before TearDown, so the window and its thread must end here.
    delete window.data();
}

// The window closes (a double click) while the tick thread sleeps towards its next tick: the
// thread is woken and joined with the window, and nothing is said of threads.
TEST_F(ClockWindowTest, UnderTheLoopLockTheWindowClosesWhileTheTickThreadSleeps) {
    LoopLock loopLock;
    threadWarnings.clear();
    const QtMessageHandler previousHandler = qInstallMessageHandler(recordThreadWarning);
    platform.setDrawsPictures(true);
    window = new TfmHovra(
        platform, [this] { return settings; }, [this] { return now; });
    // The first tick is handed over and shows the strip; the next is most of a second away.
    ASSERT_TRUE(sleepInLoopUntil([&] { return window->isVisible(); }));
    QTest::mouseDClick(window->pnlDate, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(windowFreed());
    // The thread was joined with the window: a tick it handed over is dropped with it.
    const std::size_t reads = platform.windowReads();
    // Delivers whatever is still queued; a tick that had outlived the window would read the
    // foreground window and raise the count.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(platform.windowReads(), reads) << "no tick after the close";
    qInstallMessageHandler(previousHandler);
    EXPECT_TRUE(threadWarnings.empty()) << threadWarnings.front();
}

// The platform's own connection broke while Qt's goes on: the window says so once, for the
// program to end as when Qt loses its connection, never hiding for good without a word.
TEST_F(ClockWindowTest, APlatformThatLostItsConnectionIsToldOnce) {
    TfmHovra& w = create();
    QSignalSpy lost(&w, &TfmHovra::PlatformLost);
    w.tmTimeTimer();
    EXPECT_EQ(lost.size(), 0);
    platform.setBrokenConnection("the connection to the X display broke (xcb error 1)");
    // Two ticks meet the broken connection, and the single signal expected below shows that the
    // second stays silent.
    w.tmTimeTimer();
    w.tmTimeTimer();
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost[0][0].toString(),
              QStringLiteral("the connection to the X display broke (xcb error 1)"));
}

TEST_F(ClockWindowTest, ThePaintedStripIsCyanOnBlackInsideALoweredBevel) {
    TfmHovra& w = create();
    w.tmTimeTimer();
    // The grab paints the widgets into an image, bevel included, so the pixels do not depend on
    // what else is on the screen.
    const QImage shot = w.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(122, 18));
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(128, 128, 128)) << "shadow at the top left";
    EXPECT_EQ(shot.pixelColor(121, 17), QColor(255, 255, 255)) << "highlight at the bottom right";
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(0, 0, 0));
    int cyan = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            cyan += shot.pixelColor(x, y) == QColor(0, 255, 255) ? 1 : 0;
        }
    }
    // A loose lower bound, so that small changes to the glyphs do not break the test; the exact
    // pixels are checked just below.
    EXPECT_GT(cyan, 100);
    // The first glyph, "0", starts at the label's left (3, 4): its top bar is at columns 5-7.
    EXPECT_EQ(shot.pixelColor(3 + 2, 4), QColor(0, 255, 255));
    EXPECT_EQ(shot.pixelColor(3 + 0, 4), QColor(0, 0, 0));
}

TEST_F(ClockWindowTest, HidesWhereTheStripDoesNotBelong) {
    struct Case {
        const char* what;
        std::function<void(FakePlatform::Window&)> change;
    };
    // Each row changes one thing in the usual window. In the narrow one the strip would need 122 +
    // 4 + 72 + 2 = 200 pixels, and the window has only 150.
    const std::vector<Case> cases{
        {"too narrow", [](FakePlatform::Window& w) { w.rect.right = w.rect.left + 150; }},
        {"no window", [](FakePlatform::Window& w) { w = FakePlatform::Window{}; }},
        {"undecorated", [](FakePlatform::Window& w) { w.style &= ~WindowStyle::Caption; }},
        {"excluded title", [](FakePlatform::Window& w) { w.title = u"Secret - Notes"; }},
        {"fixed title", [](FakePlatform::Window& w) { w.title = u"Vantrel Calc"; }},
    };
    // Set before the window is built, since it loads its settings then. The entry matches a part
    // of the title "Secret - Notes"; the row with the fixed title is hidden although this list
    // does not name it.
    settings.settings.RmvList = {u"Secret"};
    TfmHovra& w = create();
    for (const Case& c : cases) {
        // Every round first brings the strip back over the usual window. Without that, a strip
        // left hidden by the row before would pass for hidden by this one.
        platform.setWindow(editorWindow());
        w.tmTimeTimer();
        ASSERT_TRUE(w.isVisible()) << c.what;
        const std::size_t restored = platform.restoredWindows().size();
        FakePlatform::Window changed = editorWindow();
        c.change(changed);
        platform.setWindow(changed);
        w.tmTimeTimer();
        EXPECT_FALSE(w.isVisible()) << c.what;
        EXPECT_EQ(platform.restoredWindows().size(), restored) << c.what;
        // The ticks must go on while the strip is hidden, or it would not come back when a fitting
        // window is in front.
        EXPECT_TRUE(w.tmTime->isActive()) << c.what;
    }
}

TEST_F(ClockWindowTest, HidesOverItself) {
    TfmHovra& w = create();
    w.tmTimeTimer();
    // The same window as usual but for the handle, so the handle alone must cause the hiding.
    FakePlatform::Window itself = editorWindow();
    itself.handle = w.OwnHandle();
    platform.setWindow(itself);
    w.tmTimeTimer();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ClockWindowTest, FollowsTheSettingsAndThePower) {
    settings.settings.YYYYDisp = true;
    settings.settings.SecDisp = false;
    settings.settings.ZureText = u"10";
    platform.setPower(PowerStatus{1, 80, 0xFFFFFFFF, 0xFFFFFFFF});
    TfmHovra& w = create();
    w.tmTimeTimer();
    EXPECT_EQ(caption(), u"2024/01/15(M) 09:05 A(80%)");
    EXPECT_EQ(w.width(), 26 * 6 + 8);
    // The year and the power text make 26 characters, so the strip is 26 * 6 + 8 = 164 wide.
    // ZureText moves it 10 further left: 900 - 164 - 4 - 72 - 2 - 10 = 648.
    EXPECT_EQ(w.x(), 900 - (26 * 6 + 8) - 4 - 18 * 4 - 2 - 10);
}

TEST_F(ClockWindowTest, TheCloseQueryMarksTheWindowAndReleasesTheListForGood) {
    settings.settings.RmvList = {u"Notepad"};
    TfmHovra& w = create();
    w.tmTimeTimer();
    EXPECT_FALSE(w.isVisible()) << "the list hides the strip over Notepad";

    // The query alone, as when the session's end is cancelled after it asked every window: the
    // window stays and keeps ticking.
    EXPECT_TRUE(w.FormCloseQuery());
    EXPECT_EQ(w.Tag(), 99);
    EXPECT_TRUE(w.RmvListReleased());
    EXPECT_TRUE(w.Settings().RmvList.empty());

    // The settings source still lists Notepad, so the list stays empty only because the window
    // remembers that it was released.
    w.LoadSettings();
    EXPECT_TRUE(w.Settings().RmvList.empty()) << "a reload never brings the list back";
    w.tmTimeTimer();
    EXPECT_TRUE(w.isVisible()) << "with the mark set the list is not consulted";
}

TEST_F(ClockWindowTest, ADoubleClickOnTheLabelOrThePanelEndsTheProgram) {
    for (bool onLabel : {true, false}) {
        // Each round needs a new window: the one before was freed by its double click, and
        // references to it are no longer valid.
        TfmHovra& w = create();
        w.tmTimeTimer();
        QWidget* target = onLabel ? static_cast<QWidget*>(w.bmplblDateTime) : w.pnlDate;
        QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_TRUE(windowFreed()) << (onLabel ? "label" : "panel");
    }
}

TEST_F(ClockWindowTest, LeftAndMiddleClicksOpenNothingAndLeaveTheTimerRunning) {
    TfmHovra& w = create();
    w.tmTimeTimer();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        QTest::mouseClick(w.pnlDate, button, {}, QPoint(1, 1));
        QTest::mouseClick(w.bmplblDateTime, button, {}, QPoint(1, 1));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(w.tmTime->isActive());
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(ClockWindowTest, ARightClickOpensTheMenuWithTheTimerStoppedUntilItCloses) {
    TfmHovra& w = create();
    w.tmTimeTimer();
    bool menuOpen = false;
    bool timerStopped = false;
    // The click below returns only after the menu has closed, so whatever is to happen while it is
    // open must be set up beforehand. The checks run inside the callback for the same reason.
    const ModalDriver driver([&] {
        if (QApplication::activePopupWidget() == w.pmMain) {
            menuOpen = true;
            timerStopped = !w.tmTime->isActive();
            w.pmMain->close();
        }
    });
    QTest::mouseClick(w.bmplblDateTime, Qt::RightButton, {}, QPoint(1, 1));
    EXPECT_FALSE(driver.gaveUp());
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(timerStopped);
    EXPECT_TRUE(w.tmTime->isActive()) << "the timer runs again once the menu is closed";
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ClockWindowTest, ExitFromTheMenuEndsTheProgram) {
    TfmHovra& w = create();
    w.tmTimeTimer();
    // The window frees itself (and its menu) once it has closed.
    const QPointer<QMenu> menu = w.pmMain;
    const QPointer<QAction> end = w.ppmEnd;
    const ModalDriver driver([&] {
        if (menu != nullptr && QApplication::activePopupWidget() == menu) {
            // Return triggers the active item, so the exit item is made active first.
            menu->setActiveAction(end);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QTest::mouseClick(w.pnlDate, Qt::RightButton, {}, QPoint(1, 1));
    EXPECT_FALSE(driver.gaveUp());
    EXPECT_TRUE(windowFreed());
}

TEST_F(ClockWindowTest, AGlyphPictureThatCannotBeLoadedIsToldOnceAndTheLoadGoesOn) {
    QTemporaryDir folder;
    // The folder is new and empty, so the picture named below cannot be found in it.
    platform.setProgramFolder(folder.path().toStdString());
    settings.digitalFile = u"no-such-font.bmp";
    settings.settings.RmvList = {u"Secret"};
    TfmHovra& w = create();
    // The list shows that the other settings were taken over even though the picture failed.
    EXPECT_EQ(w.Settings().RmvList, std::vector<std::u16string>{u"Secret"});
    EXPECT_EQ(w.bmplblDateTime->BaseBitmap(), GlyphStrip::builtin());

    QList<QMessageBox*> boxes;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) {
            boxes << box;
        }
    }
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->text().contains(QStringLiteral("no-such-font.bmp")));
    EXPECT_FALSE(boxes[0]->isModal()) << "the clock goes on while the message is up";
    boxes[0]->close();
    QApplication::processEvents();

    w.tmTimeTimer();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ClockWindowTest, AGlyphPictureBesideTheProgramReplacesTheStrip) {
    QTemporaryDir folder;
    // 150 is 25 cells of 6 pixels, one for each character of the label's BitmapString, and 9 is
    // the height of a cell.
    QImage picture(150, 9, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 0));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("yellow.bmp")), "BMP"));
    platform.setProgramFolder(folder.path().toStdString());
    settings.digitalFile = u"yellow.bmp";
    TfmHovra& w = create();
    w.tmTimeTimer();
    EXPECT_EQ(w.bmplblDateTime->BaseBitmap().at(0, 0), 0xFFFF00u);
    // This pixel is black with the built-in glyphs, so yellow here means the new picture is really
    // painted and not just loaded.
    EXPECT_EQ(w.grab().toImage().pixelColor(3, 4), QColor(255, 255, 0));
}

// What the window looked like each time it was shown.
class ShowWatch : public QObject {
public:
    struct Shown {
        QRect geometry;
        QColor panel;
        bool labelVisible;
    };

    // The filter sees an event before the window does, so each record holds what was set by the
    // time of the show.
    explicit ShowWatch(TfmHovra* window) : window_(window) { window->installEventFilter(this); }
    std::vector<Shown> shows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            shows.push_back({window_->geometry(), window_->pnlDate->Color(),
                             window_->bmplblDateTime->isVisibleTo(window_)});
        }
        // False lets the event go on to the window; true would swallow it.
        return false;
    }

private:
    TfmHovra* window_;
};

// Created as the program creates it, the strip is never shown at its start place or colour:
// the first tick that places it in a title bar shows it there.
TEST_F(ClockWindowTest, TheStripIsShownOnlyByATickThatPlacesIt) {
    platform.setWindow(FakePlatform::Window{}); // no foreground window
    // Built without create(), which calls show() itself and would hide what this test looks for.
    window = new TfmHovra(
        platform, [this] { return settings; }, [this] { return now; });
    const ShowWatch watch(window);
    EXPECT_FALSE(window->isVisible());
    // Waiting for a read of the foreground window proves that a tick has run, so the empty list
    // below does not merely mean that nothing has happened yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform.windowReads() >= 1; }, 5000))
        << "the first tick runs from the event loop";
    EXPECT_TRUE(watch.shows.empty());

    FakePlatform::Window narrow = editorWindow();
    narrow.rect.right = narrow.rect.left + 150;
    platform.setWindow(narrow);
    window->tmTimeTimer();
    EXPECT_TRUE(watch.shows.empty()) << "placed in a title bar too narrow: still hidden";

    platform.setWindow(editorWindow());
    window->tmTimeTimer();
    ASSERT_EQ(watch.shows.size(), 1u);
    EXPECT_EQ(watch.shows[0].geometry, QRect(700, 54, 122, 18));
    EXPECT_EQ(watch.shows[0].panel, QColor(0, 0, 0));
    EXPECT_TRUE(watch.shows[0].labelVisible);
    EXPECT_EQ(caption(), u"01/15(M) 09:05:07 A");
}

int visibleMessageBoxes() {
    int boxes = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(top) != nullptr && top->isVisible()) {
            ++boxes;
        }
    }
    return boxes;
}

// Returns void because ASSERT_TRUE needs it. A failure there leaves only this function, and the
// calling test goes on without the file.
void writeYellowBitmap(const std::filesystem::path& file) {
    QImage picture(150, 9, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 0));
    QByteArray bytes;
    // The picture is encoded in memory and written through std::ofstream, which takes the path as
    // it is. Saving by name would go through QString, which cannot be relied on to keep bytes that
    // are not valid UTF-8.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
}

// A folder name in Latin-1 is no valid UTF-8: the settings and the picture beside the program
// are found by the folder's own bytes.
TEST_F(ClockWindowTest, AProgramFolderNamedInAnotherEncodingKeepsItsSettingsAndItsPicture) {
    QTemporaryDir temp;
    const std::filesystem::path program =
        std::filesystem::path(temp.path().toStdString()) / std::string("\xE9t\xE9");
    std::filesystem::create_directories(program / "INI");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the window reads it.
    std::ofstream(program / "INI" / "Hovra.INI", std::ios::binary)
        << "[Display]\r\nSec=0\r\nDigitalFile=yellow.bmp\r\n";
    writeYellowBitmap(program / "yellow.bmp");
    platform.setProgramFolder(program);
    // Compared with the count after the window is built, so that boxes left open by another test
    // do not matter.
    const int boxes = visibleMessageBoxes();

    window = new TfmHovra(platform); // reads the settings file beside the program
    EXPECT_FALSE(window->Settings().SecDisp);
    EXPECT_EQ(window->bmplblDateTime->BaseBitmap().at(0, 0), 0xFFFF00u);
    EXPECT_EQ(visibleMessageBoxes(), boxes) << "nothing went wrong";
}

TEST_F(ClockWindowTest, APictureThatFailsAfterAGoodOneKeepsItAndSaysSo) {
    QTemporaryDir folder;
    writeYellowBitmap(folder.filePath(QStringLiteral("yellow.bmp")).toStdString());
    platform.setProgramFolder(folder.path().toStdString());
    settings.digitalFile = u"yellow.bmp";
    TfmHovra& w = create();
    // Attached after the first load, so only the problem of the reload below is counted.
    QSignalSpy problems(&w, &TfmHovra::SettingsProblem);

    settings.digitalFile = u"missing.bmp";
    w.LoadSettings();
    ASSERT_EQ(problems.size(), 1);
    const QString message = problems[0][0].toString();
    // The text says that the display goes on with the glyph picture read before. The next check
    // makes sure that it does not speak of the built-in one, which is the fallback only when no
    // picture was loaded earlier.
    EXPECT_TRUE(message.contains(QStringLiteral("前に読み込んだ文字の画像で表示を続けます")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("内蔵"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("yellow.bmp")));
    EXPECT_TRUE(message.contains(QStringLiteral("missing.bmp")));
    EXPECT_EQ(w.bmplblDateTime->BaseBitmap().at(0, 0), 0xFFFF00u) << "the picture stays";
    // Closes the message boxes, so that none stays open for the tests that follow.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(top) != nullptr) {
            top->close();
        }
    }
}

TEST(ProgramIconTest, IsAWindowWithCyanDigitsOnADarkTitleBand) {
    const QImage icon = ProgramIcon::image();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    int cyan = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (icon.pixelColor(x, y) == QColor(0, 255, 255)) {
                ++cyan;
                // Checked for each cyan pixel, so one digit pixel in row 12 or below is reported
                // with its own failure.
                EXPECT_LT(y, 12) << "digits only in the title band";
            }
        }
    }
    EXPECT_GT(cyan, 30);
    EXPECT_GT(icon.pixelColor(16, 20).lightness(), 200) << "a light client area";
    EXPECT_LT(icon.pixelColor(4, 4).lightness(), 60) << "a dark band";
}

// The installed icons are made from the program's own picture by scripts/make-icon.
TEST(ProgramIconTest, InstalledSizesAreThePictureScaled) {
    // Both pictures are brought to one format, so that the comparison below is about pixels and
    // not about how they are stored.
    const QImage icon = ProgramIcon::image().convertToFormat(QImage::Format_ARGB32);
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage installed =
            QImage(QStringLiteral(HOVRA_SOURCE_DIR "/data/icons/hicolor/%1x%1/apps/hovra.png")
                       .arg(size))
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(installed.size(), QSize(size, size));
        // 32, 64, 128 and 256 must match pixel for pixel; 16 and 48 go to the looser checks.
        if (size % 32 == 0) {
            // Whole multiples repeat each pixel: sharp, never blurred.
            EXPECT_EQ(installed,
                      icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        } else {
            // Smaller or uneven sizes average: the band stays dark, the client area light.
            EXPECT_LT(installed.pixelColor(size / 8, size / 6).lightness(), 90);
            // Row size * 5 / 8 is 10 of 16 and 30 of 48. Both correspond to row 20 of the 32-pixel
            // picture, the point where the test above expects a light client area.
            EXPECT_GT(installed.pixelColor(size / 2, size * 5 / 8).lightness(), 200);
        }
    }
}

} // namespace
