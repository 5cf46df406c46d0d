#include "platform/win/Win32ZoneClock.h"

#include "core/app/WindowsZoneTable.h"
#include "platform/win/SystemLibrary.h"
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

// `universal` on the wall clock of `zone` under its rules for `year` (a dynamic zone's rules
// change from year to year). Wine has no SystemTimeToTzSpecificLocalTimeEx; the rules of the
// year and the plain conversion do the same on every Windows since Vista.
std::optional<SYSTEMTIME> inZone(const DYNAMIC_TIME_ZONE_INFORMATION& zone,
                                 const SYSTEMTIME& universal, WORD year) {
    TIME_ZONE_INFORMATION rules{};
    SYSTEMTIME local{};
    if (!GetTimeZoneInformationForYear(year, const_cast<DYNAMIC_TIME_ZONE_INFORMATION*>(&zone),
                                       &rules) ||
        !SystemTimeToTzSpecificLocalTime(&rules, &universal, &local)) {
        return std::nullopt;
    }
    return local;
}

// EnumDynamicTimeZoneInformation of Windows 8, looked up so that Windows 7 still starts the
// program (with no other zones).
DWORD enumerateZones(DWORD index, DYNAMIC_TIME_ZONE_INFORMATION& zone) {
    using Call = DWORD(WINAPI*)(DWORD, PDYNAMIC_TIME_ZONE_INFORMATION);
    static const Call call = SystemLibrary::find<Call>(SystemLibrary::load(L"advapi32.dll"),
                                                       "EnumDynamicTimeZoneInformation");
    return call != nullptr ? call(index, &zone) : ERROR_NO_MORE_ITEMS;
}

} // namespace

Win32ZoneClock::Win32ZoneClock(SteadyClock clock) : FClock(std::move(clock)) {}

void Win32ZoneClock::listSystemZones() {
    FZones.clear();
    for (DWORD index = 0;; ++index) {
        DYNAMIC_TIME_ZONE_INFORMATION zone{};
        if (enumerateZones(index, zone) != ERROR_SUCCESS) {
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
    std::optional<SYSTEMTIME> local = inZone(*system, universal, universal.wYear);
    // Around New Year the zone's wall clock may lie in another year, with that year's rules.
    if (local && local->wYear != universal.wYear) {
        local = inZone(*system, universal, local->wYear);
    }
    return local ? std::optional<LocalTime>(SystemTime::toLocalTime(*local)) : std::nullopt;
}
