#pragma once

#include "core/app/ClockServices.h"
#include "core/app/ZoneClock.h"
#include "core/settings/ClockSettings.h"

#include <chrono>
#include <functional>
#include <string>

// The clock's details on demand: the tooltip while it is up, the accessible name when a
// screen reader asks. Each is composed from a fresh reading of the time, the power and the
// extra zones at the moment it is asked for, never ahead and never by the tick, so a second
// at rest costs nothing for them. Both front ends show what this composes.
class HoverDetails {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    HoverDetails(ClockServices& services, ZoneClock& zones,
                 Clock clock = std::chrono::system_clock::now);

    std::u16string tooltipText(const ClockSettings& settings);
    std::u16string accessibleName(const ClockSettings& settings);

    // How long the tooltip shows its text before the next second is due: it changes when the
    // strip's tick does, just past the second.
    std::chrono::milliseconds untilNextSecond() const;

private:
    ClockServices& FServices;
    ZoneClock& FZones;
    Clock FClock;
};
