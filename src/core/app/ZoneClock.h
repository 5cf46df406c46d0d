#pragma once

#include "core/settings/LocalTime.h"

#include <chrono>
#include <optional>
#include <string_view>

// The wall clocks of time zones other than the system's, named as the tz database names them
// ("America/New_York"); the platform provides them from the system's own zone data.
class ZoneClock {
public:
    virtual ~ZoneClock();

    // The wall clock of `zone` at `when`, to the second; empty when the system does not know
    // the zone (or the name is no zone name at all).
    virtual std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                              std::chrono::system_clock::time_point when) = 0;
};
