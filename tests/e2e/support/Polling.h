#pragma once

#include <chrono>
#include <thread>

// Asks `condition` every 20 ms until it holds or `timeout` has passed; its last answer.
template <typename Condition>
bool waitUntil(std::chrono::milliseconds timeout, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
