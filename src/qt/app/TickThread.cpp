#include "qt/app/TickThread.h"

#include "core/app/Tick.h"

#include <cassert>
#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>

TickThread::TickThread(OwnedMutex& loopLock, RestTick restTick, HandOver handOver,
                       SteadyClock clock)
    : FLoopLock(loopLock), FRestTick(std::move(restTick)), FHandOver(std::move(handOver)),
      FClock(std::move(clock)), FThread([this] { run(); }) {}

TickThread::~TickThread() {
    assert(FLoopLock.heldByThisThread());
    FQuit = true;
    FWake.notify_one();
    // The thread needs the lock to see that it must end.
    FLoopLock.unlock();
    FThread.join();
    FLoopLock.lock();
}

void TickThread::start(std::chrono::milliseconds delay) {
    assert(FLoopLock.heldByThisThread());
    if (FFailed) {
        return;
    }
    FDue = FClock() + delay;
    FWake.notify_one();
}

void TickThread::stop() {
    assert(FLoopLock.heldByThisThread());
    FDue.reset();
    FWake.notify_one();
}

void TickThread::run() {
    std::unique_lock<OwnedMutex> held(FLoopLock);
    try {
        while (!FQuit) {
            tickWhenDue(held);
        }
    } catch (const std::exception& error) {
        fail(error.what());
    } catch (...) {
        fail("an exception of unknown type");
    }
}

void TickThread::tickWhenDue(std::unique_lock<OwnedMutex>& held) {
    if (FDue) {
        // A copy: the schedule may be stopped or set again while the thread sleeps.
        const std::chrono::steady_clock::time_point due = *FDue;
        FWake.wait_for(held, due - FClock());
    } else {
        FWake.wait(held);
    }
    // Started, stopped or ended meanwhile, or woken early: looked at again.
    if (FQuit || !takeDueTick(FClock())) {
        return;
    }
    if (!FRestTick()) {
        FHandOver();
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

// Runs holding the lock. The window's thread learns of it from the hand-over and failed().
void TickThread::fail(const char* why) {
    std::fprintf(stderr, "hovra: the tick thread stopped: %s\n", why);
    FFailed = true;
    FDue.reset();
    try {
        FHandOver();
    } catch (...) {
        std::fputs("hovra: the ticks could not be handed to the window\n", stderr);
    }
}
