#pragma once

#include "core/settings/LocalTime.h"

#include <chrono>

// The C library reads the local time zone's file once, and again only when the text of TZ
// changes: a new system time zone (a replaced /etc/localtime, or a new file where TZ points)
// would otherwise show only after a restart. refresh() checks the zone file and, when it
// changed, has the library read it again before the next conversion to local time.
namespace LocalZone {
// Cheap when nothing changed: two file-status calls. User-interface thread only.
void refresh();

// `when` in the local time zone as the C library last read it.
LocalTime toLocalTime(std::chrono::system_clock::time_point when);
} // namespace LocalZone
