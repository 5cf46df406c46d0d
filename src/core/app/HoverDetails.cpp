/*
 * Reads time and power afresh for each request, and the zones for the tooltip, then passes them to
 * ClockDetails, which does the wording. The time source is a function handed in, so a caller can
 * supply its own.
 */
#include "core/app/HoverDetails.h"

#include "core/app/ClockDetails.h"
#include "core/app/Tick.h"

#include <utility>
#include <vector>

HoverDetails::HoverDetails(ClockServices& services, ZoneClock& zones, Clock clock)
    : FServices(services), FZones(zones), FClock(std::move(clock)) {}

std::u16string HoverDetails::tooltipText(const ClockSettings& settings) {
    // One instant serves the local time and every zone, so a second passing between readings
    // cannot skew the offsets.
    const auto now = FClock();
    std::vector<ZoneReading> zones;
    zones.reserve(settings.Zones.size());
    for (const ClockZone& zone : settings.Zones)
        zones.push_back(ZoneReading{zone.label, FZones.zoneTime(zone.zone, now)});
    return ClockDetails::tooltipText(FServices.localTime(now), FServices.readPower(), zones);
}

std::u16string HoverDetails::accessibleName(const ClockSettings& settings) {
    const auto now = FClock();
    return ClockDetails::accessibleName(settings, FServices.localTime(now), FServices.readPower());
}

std::chrono::milliseconds HoverDetails::untilNextSecond() const {
    return nextTickDelay(FClock());
}
