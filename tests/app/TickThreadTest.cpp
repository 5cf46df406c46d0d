// The tick timer as a thread of its own, under a lock the test holds as the main thread
// holds the loop lock: let go only while it waits.
#include "qt/app/TickThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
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

    void create(bool restTickSucceeds = true) {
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
            [this] { log.push_back("handOver"); });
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
    std::mutex loopLock;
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

TEST_F(TickThreadTest, EndsWithoutTickingWhenDestroyedWhileATickWaitsForTheLock) {
    create();
    ticks->start(0ms);
    // The lock is never let go: the due tick can only wait for it until the end.
    ticks.reset();
    EXPECT_TRUE(restTicks.empty());
}

} // namespace
