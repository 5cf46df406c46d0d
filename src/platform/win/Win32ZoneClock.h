#pragma once

#include "core/app/ZoneClock.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// Other time zones than the local one, from the system's own time zones: an IANA name is
// mapped to the Windows zone that keeps its time (WindowsZoneTable, from CLDR), and that zone's
// rules for the year (GetTimeZoneInformationForYear, dynamic ones included) turn UTC into its
// wall clock.
//
// The system's zones are listed (EnumDynamicTimeZoneInformation) when first needed and again
// once the list is RereadInterval old, so a tooltip that is up lists them once a minute.
class Win32ZoneClock final : public ZoneClock {
public:
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds RereadInterval{60};

    explicit Win32ZoneClock(SteadyClock clock = std::chrono::steady_clock::now);

    std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                      std::chrono::system_clock::time_point when) override;

    // The system's zone of that key name ("Tokyo Standard Time"); empty when it has none.
    std::optional<DYNAMIC_TIME_ZONE_INFORMATION> systemZone(std::wstring_view keyName);

    // How often the system's zones were listed so far.
    int listings() const { return FListings; }

private:
    void listSystemZones();

    SteadyClock FClock;
    std::vector<DYNAMIC_TIME_ZONE_INFORMATION> FZones;
    std::optional<std::chrono::steady_clock::time_point> FListedAt;
    int FListings = 0;
};
