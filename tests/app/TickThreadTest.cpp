// The tick timer as a thread of its own, under a lock the test holds as the main thread
// holds the loop lock: let go only while it waits.
#include "qt/app/TickThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

class TickThreadTest : public testing::Test {
protected:
    TickThreadTest() { loopLock.lock(); }
    ~TickThreadTest() override {
        ticks.reset();
        loopLock.unlock();
    }

    void create(bool restTickSucceeds = true, TickThread::SteadyClock clock = Clock::now) {
        ticks.emplace(
            loopLock,
            [this, restTickSucceeds] {
                restTicks.push_back({Clock::now(), std::this_thread::get_id()});
                log.push_back("rest");
                if (onRestTick) {
                    onRestTick();
                }
                return restTickSucceeds;
            },
            [this] { log.push_back("handOver"); }, std::move(clock));
    }

    // Sleeps as the event loop sleeps, the lock let go, until `done` or a deadline.
    bool sleepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            loopLock.unlock();
            std::this_thread::sleep_for(1ms);
            loopLock.lock();
        }
        return true;
    }

    struct RestTick {
        Clock::time_point at;
        std::thread::id thread;
    };
    OwnedMutex loopLock;
    std::vector<RestTick> restTicks;
    std::vector<std::string> log;
    std::function<void()> onRestTick;
    std::optional<TickThread> ticks;
};

TEST_F(TickThreadTest, FiresAfterItsDelayThenEverySecondOnItsOwnThread) {
    create();
    EXPECT_FALSE(ticks->isActive());
    const auto started = Clock::now();
    ticks->start(20ms);
    EXPECT_TRUE(ticks->isActive());
    ASSERT_TRUE(sleepUntil([&] { return restTicks.size() >= 2; }));
    EXPECT_GE(restTicks[0].at - started, 20ms);
    EXPECT_GE(restTicks[1].at - started, 1020ms) << "then once a second";
    EXPECT_NE(restTicks[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(ticks->isActive()) << "it repeats";
    EXPECT_EQ(log, (std::vector<std::string>{"rest", "rest"}));
}

TEST_F(TickThreadTest, ARestTickThatCannotRunThereIsHandedOver) {
    create(false);
    ticks->start(0ms);
    ASSERT_TRUE(sleepUntil([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"rest", "handOver"}));
}

TEST_F(TickThreadTest, ANewScheduleEndsTheSleepAndAStopHoldsFromWithinATick) {
    create();
    ticks->start(1h);
    ticks->start(0ms);
    ASSERT_TRUE(sleepUntil([&] { return !restTicks.empty(); })) << "not an hour later";

    // The tick itself stops the timer, as the window's controller may.
    onRestTick = [&] { ticks->stop(); };
    ticks->start(0ms);
    ASSERT_TRUE(sleepUntil([&] { return restTicks.size() == 2; }));
    EXPECT_FALSE(ticks->isActive());
}

// The thread's clock stands still while the test holds the lock; it moves three and a half
// periods on before the lock is let go: the tick that was due runs once, the missed ones are
// dropped, and the next comes on the old phase.
TEST_F(TickThreadTest, TicksMissedWhileTheLockWasHeldAreDropped) {
    const Clock::time_point started = Clock::time_point{} + 1h;
    Clock::time_point now = started; // read by the thread only under the lock
    create(true, [&] { return now; });
    ticks->start(0ms);
    now += 3500ms;
    ASSERT_TRUE(sleepUntil([&] { return !restTicks.empty(); }));
    EXPECT_EQ(restTicks.size(), 1u);
    EXPECT_EQ(ticks->nextTick(), started + 4s);
}

// The window closes while the thread sleeps towards a tick an hour away: the thread is woken
// and joined at once (a thread left asleep would hold the test until its time-out), and the
// tick never runs.
TEST_F(TickThreadTest, EndsAtOnceWhenDestroyedWhileItSleepsTowardsADueTick) {
    int clockReads = 0; // counted under the lock
    create(true, [&] {
        ++clockReads;
        return Clock::now();
    });
    ticks->start(1h);
    // Read by start, then by the thread as it works out how long to sleep (the test holds the
    // lock until then); the thread lets go of the lock only to sleep.
    ASSERT_TRUE(sleepUntil([&] { return clockReads >= 2; }));
    ticks.reset();
    EXPECT_TRUE(restTicks.empty());
}

TEST_F(TickThreadTest, AnExceptionInATickEndsTheThreadWithAMessageAndHandsTheTicksOver) {
    create();
    onRestTick = [] { throw std::runtime_error("the window is gone"); };
    testing::internal::CaptureStderr();
    ticks->start(0ms);
    const bool failed = sleepUntil([&] { return ticks->failed(); });
    const std::string message = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(failed);
    EXPECT_EQ(message, "hovra: the tick thread stopped: the window is gone\n");
    EXPECT_EQ(log, (std::vector<std::string>{"rest", "handOver"}));
    EXPECT_FALSE(ticks->isActive());
    ticks->start(0ms);
    EXPECT_FALSE(ticks->isActive()) << "it ticks no more";
}

// Start and stop are called holding the loop lock; a debug build checks it.
TEST_F(TickThreadTest, StartAndStopWithoutTheLockAreCaughtInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    create();
    loopLock.unlock();
    EXPECT_DEBUG_DEATH(ticks->start(0ms), "heldByThisThread");
    EXPECT_DEBUG_DEATH(ticks->stop(), "heldByThisThread");
    loopLock.lock();
}

TEST_F(TickThreadTest, EndsWithoutTickingWhenDestroyedWhileATickWaitsForTheLock) {
    create();
    ticks->start(0ms);
    // The lock is never let go: the due tick can only wait for it until the end.
    ticks.reset();
    EXPECT_TRUE(restTicks.empty());
}

} // namespace
