// The lock the main thread lets go of only while its event loop sleeps.
#include "qt/app/LoopLock.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Whether a thread other than the calling one can take the lock at this moment.
bool freeForAnotherThread(LoopLock& lock) {
    bool taken = false;
    std::thread other([&] {
        taken = lock.mutex().try_lock();
        if (taken) {
            lock.mutex().unlock();
        }
    });
    // The join comes before the read of taken, so a plain bool is enough.
    other.join();
    return taken;
}

TEST(LoopLockTest, AnotherThreadRunsOnlyWhileTheEventLoopSleeps) {
    {
        LoopLock lock;
        ASSERT_EQ(LoopLock::current(), &lock) << "Qt runs the loop on GLib here";
        EXPECT_FALSE(freeForAnotherThread(lock)) << "held while the main thread runs";

        QEventLoop loop;
        std::atomic<bool> ranWhileAsleep = false;
        // Stays empty if the queued step never runs, which the comparison with false below tells
        // apart from a lock found taken.
        std::optional<bool> freeDuringAStep;
        // This thread blocks on the lock until exec() below goes to sleep, as the main thread
        // holds it up to then.
        std::thread other([&] {
            const std::lock_guard<OwnedMutex> held(lock.mutex());
            ranWhileAsleep = true;
            // Queued to the loop's own thread: the step runs there after the main thread wakes,
            // not here under this thread's hold.
            QMetaObject::invokeMethod(
                &loop,
                [&] {
                    freeDuringAStep = freeForAnotherThread(lock);
                    loop.quit();
                },
                Qt::QueuedConnection);
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        other.join();
        EXPECT_TRUE(ranWhileAsleep);
        EXPECT_EQ(freeDuringAStep, false) << "taken back when the loop woke for its step";
        EXPECT_FALSE(freeForAnotherThread(lock)) << "held once the loop has returned";

        // A second lock made while the first lives does not replace it as the current one.
        LoopLock second;
        EXPECT_EQ(LoopLock::current(), &lock) << "one lock for the one loop";
    }
    EXPECT_EQ(LoopLock::current(), nullptr);
}

} // namespace
