/*
 * Converts moments to Windows' times by counting 100-nanosecond ticks from 1601, with
 * toUniversalTime building on toFileTime.
 */
#include "platform/win/SystemTime.h"

#include <cstdint>

namespace SystemTime {

namespace {

// 100-nanosecond intervals from 1601-01-01, the start of FILETIME, to 1970-01-01.
constexpr std::int64_t FileTimeEpochOffset = 116444736000000000LL;

} // namespace

FILETIME toFileTime(std::chrono::system_clock::time_point when) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    // Rounding down keeps moments before 1970 in order: 150 nanoseconds before it is tick -2,
    // where truncation would give -1.
    const std::int64_t ticks =
        std::chrono::floor<Ticks>(when.time_since_epoch()).count() + FileTimeEpochOffset;
    ULARGE_INTEGER value{};
    // Without the clamp, a negative count would wrap to a huge unsigned one.
    value.QuadPart = static_cast<ULONGLONG>(ticks < 0 ? 0 : ticks);
    return FILETIME{value.LowPart, value.HighPart};
}

SYSTEMTIME toUniversalTime(std::chrono::system_clock::time_point when) {
    const FILETIME fileTime = toFileTime(when);
    SYSTEMTIME universal{};
    FileTimeToSystemTime(&fileTime, &universal);
    return universal;
}

LocalTime toLocalTime(const SYSTEMTIME& time) {
    return LocalTime{time.wYear,   time.wMonth,  time.wDay,          time.wHour,
                     time.wMinute, time.wSecond, time.wDayOfWeek + 1};
}

} // namespace SystemTime
