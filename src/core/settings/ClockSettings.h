#pragma once

#include <string>
#include <vector>

// One line of the [Zones] section: the label shown and the IANA name of its time zone
// ("America/New_York"), as written in the file.
struct ClockZone {
    std::u16string label;
    std::u16string zone;

    bool operator==(const ClockZone&) const = default;
};

// The loaded settings of the clock, with their defaults.
struct ClockSettings {
    bool YYYYDisp = false;
    bool MMDDDisp = true;
    bool WeekDisp = true;
    bool SecDisp = true;
    std::u16string ZureText = u"0";
    std::vector<std::u16string> RmvList;
    // The extra time zones of the tooltip, in file order. The settings dialog neither shows
    // nor writes them: a save keeps the file's section as it stands.
    std::vector<ClockZone> Zones;

    bool operator==(const ClockSettings&) const = default;
};
