#pragma once

// One reading of the local wall clock, to the second.
struct LocalTime {
    int year = 2000;
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;      // 0..23
    int minute = 0;    // 0..59
    int second = 0;    // 0..59
    int dayOfWeek = 7; // 1 = Sunday .. 7 = Saturday

    bool operator==(const LocalTime&) const = default;
};
