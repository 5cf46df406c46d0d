#pragma once

#include "core/settings/LocalTime.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The rules of one time zone: its offsets from UTC and when they change. Made from the bytes
// of a TZif zone file (versions 1 to 4, with leap seconds and the footer's rule for the times
// after the last transition) or from a POSIX TZ text ("JST-9", "EST5EDT,M3.2.0,M11.1.0").
// The answers are those of the C library for the same zone, without its process-wide state.
class ZoneRules {
public:
    // A POSIX TZ rule: standard time, and daylight saving time between two dates of each year.
    struct Posix {
        // A day of the year: Jn (1..365, never Feb 29), n (0..365), or Mm.w.d.
        struct Date {
            enum class Kind { Julian, ZeroBasedDay, MonthWeekDay };
            Kind kind = Kind::MonthWeekDay;
            int day = 0; // Julian and ZeroBasedDay: the number; MonthWeekDay: weekday, 0 = Sunday
            int month = 0;
            int week = 0;              // 1..5, 5 = the last
            std::int32_t time = 7'200; // local seconds after midnight (may be negative or > 1 day)
        };

        std::int32_t standardOffset = 0; // seconds east of UTC
        bool hasDaylight = false;
        std::int32_t daylightOffset = 0;
        Date start; // of daylight saving time, in standard time
        Date end;   // of daylight saving time, in daylight saving time

        std::int32_t offsetAt(std::int64_t utc) const;
    };

    // UTC, no leap seconds.
    ZoneRules() = default;

    // Empty when the bytes are no well-formed TZif data.
    static std::optional<ZoneRules> fromTzif(std::string_view bytes);
    // Empty when the text does not start with a zone name and offset; a text whose daylight
    // saving part cannot be read keeps its standard time.
    static std::optional<ZoneRules> fromPosix(std::string_view text);

    // Seconds east of UTC in effect at `utc` (seconds since 1970, as time_t counts them).
    std::int32_t offsetAt(std::int64_t utc) const;
    // The wall clock at `when`, to the second; a leap second reads as :59.
    LocalTime localTime(std::chrono::system_clock::time_point when) const;

    // A leap second record of a zone file (the "right/" zones).
    struct Leap {
        std::int64_t at = 0;
        std::int64_t correction = 0; // seconds to take off from `at` on
    };

private:
    std::int64_t leapCorrection(std::int64_t utc) const;

    std::vector<std::int64_t> FTransitions; // ascending
    std::vector<std::uint8_t> FTransitionTypes;
    std::vector<std::int32_t> FTypeOffsets; // type 0 also holds before the first transition
    std::vector<Leap> FLeaps;
    std::optional<Posix> FRule; // after the last transition, or always without transitions
};
