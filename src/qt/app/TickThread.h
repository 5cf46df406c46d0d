#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The clock's tick timer as a thread of its own: it sleeps until the tick is due, then runs
// the tick at rest under the loop lock (see LoopLock), so that a second at rest wakes this
// thread alone and leaves the event loop asleep. A tick at rest that cannot be done there is
// handed to the window's thread.
//
// Like the timer it stands in for, it fires `delay` after it starts, then every TickPeriod,
// until it is stopped or started again. Start, stop and the destructor are called holding the
// loop lock: by the main thread, or by the ticks themselves.
class TickThread {
public:
    // Runs on this thread under the loop lock; false when the tick must run on the window's
    // thread.
    using RestTick = std::function<bool()>;
    // Runs on this thread under the loop lock after a RestTick that returned false: hands the
    // tick to the window's thread (a posted call), never runs it here.
    using HandOver = std::function<void()>;

    TickThread(std::mutex& loopLock, RestTick restTick, HandOver handOver);
    ~TickThread();
    TickThread(const TickThread&) = delete;
    TickThread& operator=(const TickThread&) = delete;

    void start(std::chrono::milliseconds delay);
    void stop();
    bool isActive() const { return FDue.has_value(); }

private:
    void run();
    bool takeDueTick(std::chrono::steady_clock::time_point now);

    std::mutex& FLoopLock;
    RestTick FRestTick;
    HandOver FHandOver;
    // Signalled when the schedule changes, so that a sleep ends early.
    std::condition_variable FWake;
    std::optional<std::chrono::steady_clock::time_point> FDue;
    bool FQuit = false;
    std::thread FThread;
};
