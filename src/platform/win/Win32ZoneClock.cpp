#include "platform/win/Win32ZoneClock.h"

#include "core/app/WindowsZoneTable.h"
#include "platform/win/SystemTime.h"

#include <string>
#include <utility>

namespace {

// The name as plain ASCII, which every zone name is; empty for anything else.
std::optional<std::string> asciiName(std::u16string_view zone) {
    std::string name;
    name.reserve(zone.size());
    for (const char16_t unit : zone) {
        if (unit == 0 || unit >= 0x80) {
            return std::nullopt;
        }
        name += static_cast<char>(unit);
    }
    return name;
}

} // namespace

Win32ZoneClock::Win32ZoneClock(SteadyClock clock) : FClock(std::move(clock)) {}

void Win32ZoneClock::listSystemZones() {
    FZones.clear();
    for (DWORD index = 0;; ++index) {
        DYNAMIC_TIME_ZONE_INFORMATION zone{};
        if (EnumDynamicTimeZoneInformation(index, &zone) != ERROR_SUCCESS) {
            break;
        }
        FZones.push_back(zone);
    }
    FListedAt = FClock();
    ++FListings;
}

std::optional<DYNAMIC_TIME_ZONE_INFORMATION> Win32ZoneClock::systemZone(std::wstring_view keyName) {
    if (!FListedAt || FClock() - *FListedAt >= RereadInterval) {
        listSystemZones();
    }
    for (const DYNAMIC_TIME_ZONE_INFORMATION& zone : FZones) {
        if (keyName == zone.TimeZoneKeyName) {
            return zone;
        }
    }
    return std::nullopt;
}

std::optional<LocalTime> Win32ZoneClock::zoneTime(std::u16string_view zone,
                                                  std::chrono::system_clock::time_point when) {
    const std::optional<std::string> name = asciiName(zone);
    const std::optional<std::string_view> windowsName =
        name ? WindowsZoneTable::windowsZoneOf(*name) : std::nullopt;
    if (!windowsName) {
        return std::nullopt;
    }
    const std::optional<DYNAMIC_TIME_ZONE_INFORMATION> system =
        systemZone(std::wstring(windowsName->begin(), windowsName->end()));
    if (!system) {
        return std::nullopt;
    }
    const SYSTEMTIME universal = SystemTime::toUniversalTime(when);
    SYSTEMTIME local{};
    if (!SystemTimeToTzSpecificLocalTimeEx(&*system, &universal, &local)) {
        return std::nullopt;
    }
    return SystemTime::toLocalTime(local);
}
