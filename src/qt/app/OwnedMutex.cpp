/*
 * Pairs a mutex with its holder's thread id, written after each successful lock.
 */
#include "qt/app/OwnedMutex.h"

void OwnedMutex::lock() {
    FMutex.lock();
    FHolder.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool OwnedMutex::try_lock() {
    if (!FMutex.try_lock()) {
        return false;
    }
    FHolder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

void OwnedMutex::unlock() {
    // Cleared while still locked; done later, it could erase the next holder's id.
    FHolder.store(std::thread::id(), std::memory_order_relaxed);
    FMutex.unlock();
}

bool OwnedMutex::heldByThisThread() const {
    return FHolder.load(std::memory_order_relaxed) == std::this_thread::get_id();
}
