#pragma once

// Counts the error beeps of the controls and dialogs while it lives, instead of sounding them.
#include "qt/controls/SystemBeep.h"

#include <functional>
#include <utility>

class BeepCounter {
public:
    BeepCounter() : FReplaced(SystemBeep::setHook([this] { ++FBeeps; })) {}
    ~BeepCounter() { SystemBeep::setHook(std::move(FReplaced)); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int beeps() const { return FBeeps; }

private:
    int FBeeps = 0;
    std::function<void()> FReplaced;
};
