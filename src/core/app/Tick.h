#pragma once

#include "core/app/TickOutcome.h"
#include "core/app/TickSnapshot.h"

#include <chrono>
#include <cstdint>
#include <string_view>

// The whole decision of one tick, from one snapshot.
TickOutcome decideTick(const TickSnapshot& snapshot);
// The same into `outcome`, whose caption's storage is reused.
void decideTick(const TickSnapshot& snapshot, TickOutcome& outcome);

// The shift of the strip to the left in pixels, from the settings' ZureText: a signed 32-bit
// integer, 0 when the text is none. Read once when the settings load, not every tick.
std::int32_t readShift(std::u16string_view zureText);

// Delay from `now` to the next tick: a few milliseconds past the next wall-clock second.
std::chrono::milliseconds nextTickDelay(std::chrono::system_clock::time_point now);

// The tick timer's period once it has fired the first time.
inline constexpr std::chrono::milliseconds TickPeriod{1000};

// A tick that ran at `now` came that few milliseconds past its second that a timer firing
// every TickPeriod from then on keeps showing each second as it begins.
bool onTickPhase(std::chrono::system_clock::time_point now);
