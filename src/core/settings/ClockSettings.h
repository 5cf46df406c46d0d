#pragma once

#include <string>
#include <vector>

// The loaded settings of the clock, with their defaults.
struct ClockSettings {
    bool YYYYDisp = false;
    bool MMDDDisp = true;
    bool WeekDisp = true;
    bool SecDisp = true;
    std::u16string ZureText = u"0";
    std::vector<std::u16string> RmvList;

    bool operator==(const ClockSettings&) const = default;
};
