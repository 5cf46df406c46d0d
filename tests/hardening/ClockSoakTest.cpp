// The clock window over long runs and odd times, with the real widgets on Qt's offscreen
// platform, a scripted platform and an injected clock, so a day passes in seconds.
#include "platform/fake/FakePlatform.h"
#include "platform/linux/LocalZone.h"
#include "qt/app/Main.h"
#include "qt/app/Panel.h"
#include "qt/controls/BMPLabel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#ifdef __SANITIZE_ADDRESS__
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;
namespace fs = std::filesystem;

namespace {

FakePlatform::Window editorWindow() {
    return FakePlatform::normalWindow(0x400001, u"Notepad - memo.txt", {100, 50, 900, 650});
}

Clock::time_point utc(int y, int mo, int d, int h, int mi, int s) {
    const QDateTime when(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    return Clock::time_point(std::chrono::milliseconds(when.toMSecsSinceEpoch()));
}

// The scripted platform of the window tests records every call; over a day of ticks that
// record alone would grow. This one reads the same window every time and keeps nothing.
class SteadyPlatform final : public Platform {
public:
    void readWindow(WindowFacts& facts) override {
        const FakePlatform::Window w = editorWindow();
        facts.foregroundWindow = w.handle;
        facts.title = w.title;
        facts.style = w.style;
        facts.windowRect = w.rect;
        facts.frameY = w.frameY;
        facts.captionY = w.captionY;
        facts.buttonX = w.buttonX;
        ++reads;
    }
    PowerStatus readPower() override { return {}; }
    // The desktop platform's own local time, which follows a change of the time zone.
    LocalTime localTime(Clock::time_point when) override { return zone.toLocalTime(when); }
    void restoreForeground(WindowHandle) override {}
    bool acquireSingleInstance(std::u16string_view) override { return true; }
    std::filesystem::path programFolder() override { return "/opt/hovra"; }
    ScreenScaleHints screenScaleHints() override { return {}; }
    void placeWindow(WindowHandle, const WindowRect&) override {}

    std::size_t reads = 0;
    LocalZone zone;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the test under a time zone of its choice and gives the old one back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            FSaved = old;
        set(zone);
    }
    ~ZoneScope() { FSaved ? set(FSaved->c_str()) : (void)unsetenv("TZ"); }
    static void set(const char* zone) { setenv("TZ", zone, 1); }

private:
    std::optional<std::string> FSaved;
};

class ClockSoakTest : public testing::Test {
protected:
    void SetUp() override {
        platform.setWindow(editorWindow());
        now = utc(2024, 1, 15, 0, 0, 0) + 300ms;
    }

    TfmHovra& create(Platform& on) {
        window = std::make_unique<TfmHovra>(
            on, [this] { return settings; }, [this] { return now; });
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return *window;
    }

    // One tick as the timer would run it, and the paints it asks for.
    void tick() {
        window->tmTimeTimer();
        QCoreApplication::processEvents();
    }

    std::u16string caption() const { return std::u16string(window->bmplblDateTime->Caption()); }

    FakePlatform platform;
    SteadyPlatform steady;
    LoadedSettings settings;
    Clock::time_point now;
    std::unique_ptr<TfmHovra> window;
    ZoneScope zone{"UTC0"};
};

std::string u8(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool SanitizerAllocator = true;
// The sanitizer's own count: glibc's figures are empty while it stands in for malloc.
std::size_t heapInUse() {
    return __sanitizer_get_current_allocated_bytes();
}
#else
constexpr bool SanitizerAllocator = false;
// Heap bytes in use, small and large blocks.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif

std::size_t residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    std::size_t value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1024, '\n');
    }
    return 0;
}

// A simulated day, one tick a second: after an hour of warming up (caches, the first
// allocations of each kind) the heap and the resident memory no longer grow.
TEST_F(ClockSoakTest, ADayOfTicksDoesNotGrowMemory) {
    create(steady);
    PaintCounter labelPaints(window->bmplblDateTime);
    constexpr int Day = 86'400, WarmUp = 3'600;
    std::size_t heapAfterWarmUp = 0, residentAfterWarmUp = 0;
    for (int second = 0; second < Day; ++second) {
        now += 1s;
        tick();
        if (second + 1 == WarmUp) {
            heapAfterWarmUp = heapInUse();
            residentAfterWarmUp = residentKiB();
        }
    }
    EXPECT_EQ(u8(caption()), "01/16(T) 00:00:00 A");
    EXPECT_GE(steady.reads, static_cast<std::size_t>(Day));
    EXPECT_GE(labelPaints.paints, Day - WarmUp);
    const std::size_t heapGrowth = heapInUse() - std::min(heapInUse(), heapAfterWarmUp);
    const std::size_t residentGrowth = residentKiB() - std::min(residentKiB(), residentAfterWarmUp);
    std::printf("heap after warm-up %zu B, growth %zu B; resident after warm-up %zu KiB, growth "
                "%zu KiB; label paints %d\n",
                heapAfterWarmUp, heapGrowth, residentAfterWarmUp, residentGrowth,
                labelPaints.paints);
    EXPECT_LE(heapGrowth, 16u * 1024u);
    // The sanitizer holds freed blocks back for a while, so its process grows regardless.
    if (!SanitizerAllocator) {
        EXPECT_LE(residentGrowth, 256u);
    }
}

constexpr std::chrono::milliseconds TickMargin{10};

// Milliseconds the timer was armed with at the last tick.
std::chrono::milliseconds armedDelay(const TfmHovra& window) {
    return std::chrono::milliseconds(window.tmTime->interval());
}

TEST_F(ClockSoakTest, WithoutSecondsTheStripRepaintsOnlyWhenTheMinuteChanges) {
    settings.settings.SecDisp = false;
    create(steady);
    tick();
    PaintCounter labelPaints(window->bmplblDateTime), panelPaints(window->pnlDate),
        windowPaints(window.get());
    for (int second = 1; second < 60; ++second) {
        now += 1s;
        tick();
    }
    EXPECT_EQ(u8(caption()), "01/15(M) 00:00 A");
    EXPECT_EQ(labelPaints.paints, 0);
    EXPECT_EQ(panelPaints.paints, 0);
    EXPECT_EQ(windowPaints.paints, 0);

    now += 1s;
    tick();
    EXPECT_EQ(u8(caption()), "01/15(M) 00:01 A");
    EXPECT_EQ(labelPaints.paints, 1);
}

TEST_F(ClockSoakTest, WithSecondsEachTickRepaintsTheLabelOnce) {
    create(steady);
    tick();
    PaintCounter labelPaints(window->bmplblDateTime);
    for (int second = 1; second <= 30; ++second) {
        now += 1s;
        tick();
    }
    EXPECT_EQ(labelPaints.paints, 30);
}

// Every timer the event loop keeps for the window's objects (widgets, timers, and timers they
// started themselves), by object.
std::vector<std::pair<const QObject*, QAbstractEventDispatcher::TimerInfo>>
registeredTimers(QObject& window) {
    QList<QObject*> objects = window.findChildren<QObject*>();
    objects.append(&window);
    std::vector<std::pair<const QObject*, QAbstractEventDispatcher::TimerInfo>> timers;
    for (QObject* object : objects) {
        for (const auto& info : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
            timers.emplace_back(object, info);
        }
    }
    return timers;
}

// At rest the window wakes for its ticks alone: the one timer the event loop keeps for it is
// its tick timer, a precise one that repeats every second; each of its timer events runs
// exactly one tick (the platform's reads count them), and a tick on its phase leaves it
// running as it is. The events come by hand at the fake clock's seconds: no real second passes.
TEST_F(ClockSoakTest, TheWindowsOneTimerIsItsPreciseTickTimerAndEachFiringIsOneTick) {
    create(steady);
    tick();
    QTimer* tmTime = window->tmTime;
    ASSERT_TRUE(tmTime->isActive());
    for (int second = 1; second <= 3; ++second) {
        now = utc(2024, 1, 15, 0, 0, second) + TickMargin;
        const std::size_t readsBefore = steady.reads;
        QTimerEvent firing(tmTime->timerId());
        QCoreApplication::sendEvent(tmTime, &firing);
        QCoreApplication::processEvents();
        EXPECT_EQ(steady.reads, readsBefore + 1) << second;
        EXPECT_EQ(u8(caption()), "01/15(M) 00:00:0" + std::to_string(second) + " A");
    }
    const int onPhase = tmTime->timerId();
    now += 1s;
    QTimerEvent firing(onPhase);
    QCoreApplication::sendEvent(tmTime, &firing);
    EXPECT_EQ(tmTime->timerId(), onPhase) << "not set again";

    const auto timers = registeredTimers(*window);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].first, tmTime);
    EXPECT_EQ(timers[0].second.timerId, onPhase);
    EXPECT_EQ(timers[0].second.interval, 1000);
    EXPECT_EQ(timers[0].second.timerType, Qt::PreciseTimer);
    EXPECT_FALSE(tmTime->isSingleShot());
}

TEST_F(ClockSoakTest, AWallClockJumpShowsAtOnceAndRealignsTheNextTick) {
    now = utc(2024, 1, 15, 12, 0, 0) + 300ms;
    create(steady);
    tick();
    EXPECT_EQ(u8(caption()), "01/15(M) 12:00:00 A");
    EXPECT_EQ(armedDelay(*window), 700ms + TickMargin);

    // Forwards, as after the machine slept for three and a half hours.
    now = utc(2024, 1, 15, 15, 30, 0) + 900ms;
    tick();
    EXPECT_EQ(u8(caption()), "01/15(M) 15:30:00 A");
    EXPECT_EQ(armedDelay(*window), 100ms + TickMargin);

    // Backwards across midnight, as when the clock is set right.
    now = utc(2024, 1, 14, 23, 59, 59) + 50ms;
    tick();
    EXPECT_EQ(u8(caption()), "01/14(S) 23:59:59 A");
    EXPECT_EQ(armedDelay(*window), 950ms + TickMargin);
    now += 960ms;
    tick();
    EXPECT_EQ(u8(caption()), "01/15(M) 00:00:00 A");
}

TEST_F(ClockSoakTest, AChangeOfTheTimeZoneShowsAtTheNextTick) {
    create(steady);
    tick();
    EXPECT_EQ(u8(caption()), "01/15(M) 00:00:00 A");
    ZoneScope::set("JST-9");
    now += 1s;
    tick();
    EXPECT_EQ(u8(caption()), "01/15(M) 09:00:01 A");
    ZoneScope::set("EST5");
    now += 1s;
    tick();
    EXPECT_EQ(u8(caption()), "01/14(S) 19:00:02 A");
}

// The system's zone file replaced while the clock runs, as a change of the system time zone
// does with /etc/localtime; here the file is one that TZ names.
TEST_F(ClockSoakTest, AReplacedZoneFileShowsAtTheNextTick) {
    const fs::path zoneInfo = "/usr/share/zoneinfo";
    ASSERT_TRUE(fs::exists(zoneInfo / "Asia/Tokyo")) << "the tzdata package is missing";
    const fs::path folder = fs::temp_directory_path() / ("hovra-zone-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path zoneFile = folder / "localtime";
    fs::copy_file(zoneInfo / "UTC", zoneFile, fs::copy_options::overwrite_existing);
    ZoneScope::set((":" + zoneFile.string()).c_str());

    create(steady);
    tick();
    EXPECT_EQ(u8(caption()), "01/15(M) 00:00:00 A");

    const fs::path replacement = folder / "localtime.new";
    fs::copy_file(zoneInfo / "Asia/Tokyo", replacement);
    fs::rename(replacement, zoneFile);
    now += 1s;
    tick();
    EXPECT_EQ(u8(caption()), "01/15(M) 09:00:01 A");

    fs::copy_file(zoneInfo / "America/New_York", replacement);
    fs::rename(replacement, zoneFile);
    now += 1s;
    tick();
    EXPECT_EQ(u8(caption()), "01/14(S) 19:00:02 A");
    fs::remove_all(folder);
}

} // namespace
