#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// A mutex that knows which thread holds it, so that a rule such as "called holding the lock"
// can be checked where it is relied on. It takes the place of std::mutex in std::unique_lock
// and std::condition_variable_any.
class OwnedMutex {
public:
    OwnedMutex() = default;
    OwnedMutex(const OwnedMutex&) = delete;
    OwnedMutex& operator=(const OwnedMutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    // Whether the calling thread holds it. Only the holder writes its own id, and it clears it
    // before it lets go, so a thread never sees its own id unless it holds the lock.
    bool heldByThisThread() const;

private:
    std::mutex FMutex;
    std::atomic<std::thread::id> FHolder;
};
