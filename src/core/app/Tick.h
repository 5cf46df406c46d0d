#pragma once

#include "core/app/TickOutcome.h"
#include "core/app/TickSnapshot.h"

#include <chrono>

// The whole decision of one tick, from one snapshot.
TickOutcome decideTick(const TickSnapshot& snapshot);

// Delay from `now` to the next tick: a few milliseconds past the next wall-clock second.
std::chrono::milliseconds nextTickDelay(std::chrono::system_clock::time_point now);
