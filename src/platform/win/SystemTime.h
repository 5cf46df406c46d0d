#pragma once

#include "core/settings/LocalTime.h"

#include <windows.h>

#include <chrono>

// Conversions between the program's times and Windows' own.
namespace SystemTime {

// A moment as a FILETIME (100-nanosecond intervals since 1601, UTC); before 1601 reads as 1601.
FILETIME toFileTime(std::chrono::system_clock::time_point when);

// The same moment as a SYSTEMTIME in UTC.
SYSTEMTIME toUniversalTime(std::chrono::system_clock::time_point when);

// A wall clock as the program keeps it (SYSTEMTIME counts Sunday as 0, the program as 1).
LocalTime toLocalTime(const SYSTEMTIME& time);

} // namespace SystemTime
