#pragma once

#include "qt/app/OwnedMutex.h"

#include <functional>
#include <thread>
#include <utility>

// A lock the main thread holds at all times but while its event loop sleeps waiting for the
// next event. Another thread that takes it runs while the main thread sleeps, never beside
// it. Such a thread touches no QObject (Qt's objects belong to the main thread, and even a
// read of a widget may do work, such as making its native window): it reads only plain data
// that the main thread published for it before it slept (setBeforeSleep). The main thread
// takes the lock back when its loop wakes, after the other thread has let go.
//
// Made on the main thread once the application exists; it holds only where Qt runs the main
// loop on GLib's default context, through which the loop's sleep is reached.
class LoopLock {
public:
    LoopLock();
    ~LoopLock();
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

    // The lock in force, or null where the loop could not be reached.
    static LoopLock* current();

    OwnedMutex& mutex() { return FMutex; }
    // Whether the calling thread is the one the lock belongs to between sleeps.
    bool onMainThread() const { return std::this_thread::get_id() == FMainThread; }

    // Runs on the main thread, holding the lock, each time its loop is about to sleep: the last
    // moment to publish what another thread may read while the loop sleeps. Replaces the one
    // given before; an empty one publishes nothing.
    void setBeforeSleep(std::function<void()> publish) { FBeforeSleep = std::move(publish); }
    void aboutToSleep();

private:
    OwnedMutex FMutex;
    std::thread::id FMainThread;
    std::function<void()> FBeforeSleep;
    bool FInstalled = false;
};
