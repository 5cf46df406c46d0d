#include "qt/app/TickThread.h"

#include "core/app/Tick.h"

#include <utility>

TickThread::TickThread(std::mutex& loopLock, RestTick restTick, HandOver handOver)
    : FLoopLock(loopLock), FRestTick(std::move(restTick)), FHandOver(std::move(handOver)),
      FThread([this] { run(); }) {}

TickThread::~TickThread() {
    FQuit = true;
    FWake.notify_one();
    // The thread needs the lock to see that it must end.
    FLoopLock.unlock();
    FThread.join();
    FLoopLock.lock();
}

void TickThread::start(std::chrono::milliseconds delay) {
    FDue = std::chrono::steady_clock::now() + delay;
    FWake.notify_one();
}

void TickThread::stop() {
    FDue.reset();
    FWake.notify_one();
}

void TickThread::run() {
    std::unique_lock<std::mutex> held(FLoopLock);
    while (!FQuit) {
        if (FDue) {
            FWake.wait_until(held, *FDue);
        } else {
            FWake.wait(held);
        }
        // Started, stopped or ended meanwhile, or woken early: looked at again.
        if (FQuit || !takeDueTick(std::chrono::steady_clock::now())) {
            continue;
        }
        if (!FRestTick()) {
            FHandOver();
        }
    }
}

// A due tick moves the next one a period on; ticks missed while the lock was held elsewhere
// are dropped, as a repeating timer drops them.
bool TickThread::takeDueTick(std::chrono::steady_clock::time_point now) {
    if (!FDue || now < *FDue) {
        return false;
    }
    do {
        *FDue += TickPeriod;
    } while (*FDue <= now);
    return true;
}
