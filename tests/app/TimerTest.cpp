// The clock window's timer: its handler runs from the timer event itself.
#include "qt/app/Timer.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Takes one timer through repeating, single-shot and handler-less runs; qWaitFor processes the
// events that fire it, while one spy counts timeout signals throughout.
TEST(TimerTest, RunsItsHandlerOnEachFiringInPlaceOfTheSignal) {
    TTimer timer;
    QSignalSpy timeouts(&timer, &QTimer::timeout);
    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    timer.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired >= 3; }, 2000));
    EXPECT_TRUE(timer.isActive()) << "it repeats";
    EXPECT_EQ(timeouts.count(), 0);

    timer.stop();
    timer.setSingleShot(true);
    fired = 0;
    timer.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 2000));
    EXPECT_FALSE(timer.isActive()) << "a single shot stops";

    // The timer is still single-shot, so the count cannot run past 1; the spy is never cleared, so
    // the handled single shot must have emitted nothing either.
    timer.OnTimer = nullptr;
    timer.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeouts.count() == 1; }, 2000))
        << "without a handler it signals as any QTimer";
}

} // namespace
