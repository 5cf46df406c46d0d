#pragma once

#include "qt/app/OwnedMutex.h"

#include <thread>

// A lock the main thread holds at all times but while its event loop sleeps waiting for the
// next event. Another thread that takes it runs while the main thread sleeps, never beside
// it, so it may do what a step of the loop would do, short of Qt's calls that must come from
// the main thread (painting, timers, events sent). The main thread takes it back when its
// loop wakes, after the other thread has let go.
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

private:
    OwnedMutex FMutex;
    std::thread::id FMainThread;
    bool FInstalled = false;
};
