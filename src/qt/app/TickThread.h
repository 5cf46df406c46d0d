#pragma once

#include "qt/app/OwnedMutex.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <optional>
#include <thread>

// The clock's tick timer as a thread of its own: it sleeps until the tick is due, then runs
// the tick at rest under the loop lock (see LoopLock), so that a second at rest wakes this
// thread alone and leaves the event loop asleep. A tick at rest that cannot be done there is
// handed to the window's thread.
//
// Like the timer it stands in for, it fires `delay` after it starts, then every TickPeriod,
// until it is stopped or started again; ticks missed while the lock was held elsewhere are
// dropped. Start, stop and the destructor are called holding the loop lock: by the main thread,
// or by the ticks themselves (checked in debug builds).
//
// An exception that escapes a tick ends the thread with one line on stderr: it stops ticking
// (failed() is then true) and hands over once more, so that the window's thread can take the
// ticks over.
class TickThread {
public:
    // Runs on this thread under the loop lock; false when the tick must run on the window's
    // thread.
    using RestTick = std::function<bool()>;
    // Runs on this thread under the loop lock after a RestTick that returned false: hands the
    // tick to the window's thread (a posted call), never runs it here.
    using HandOver = std::function<void()>;
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    TickThread(OwnedMutex& loopLock, RestTick restTick, HandOver handOver,
               SteadyClock clock = std::chrono::steady_clock::now);
    ~TickThread();
    TickThread(const TickThread&) = delete;
    TickThread& operator=(const TickThread&) = delete;

    void start(std::chrono::milliseconds delay);
    void stop();
    bool isActive() const { return FDue.has_value(); }
    // When the next tick is due, on the clock given; none while stopped.
    std::optional<std::chrono::steady_clock::time_point> nextTick() const { return FDue; }
    // An exception ended the thread: it ticks no more.
    bool failed() const { return FFailed; }

private:
    void run();
    void tickWhenDue(std::unique_lock<OwnedMutex>& held);
    bool takeDueTick(std::chrono::steady_clock::time_point now);
    void fail(const char* why);

    OwnedMutex& FLoopLock;
    RestTick FRestTick;
    HandOver FHandOver;
    SteadyClock FClock;
    // Signalled when the schedule changes, so that a sleep ends early.
    std::condition_variable_any FWake;
    std::optional<std::chrono::steady_clock::time_point> FDue;
    bool FQuit = false;
    bool FFailed = false;
    std::thread FThread;
};
