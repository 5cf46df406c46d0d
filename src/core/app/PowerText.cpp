/*
 * Builds the strip's compact power text: a letter and, where it is reported or can be worked out,
 * the charge in percent. The reported percentage goes first, then the ratio of the life times.
 */
#include "core/app/PowerText.h"

#include <cmath>

namespace {

constexpr std::uint32_t Unknown = 0xFFFFFFFF;

// 0 is not accepted, so a reading of 0 is handled like an unknown one and the life times decide.
bool isPercent(std::uint8_t value) {
    return value >= 1 && value <= 100;
}

void appendNumber(std::u16string& text, unsigned long long value) {
    for (char digit : std::to_string(value)) {
        text += static_cast<char16_t>(digit);
    }
}

} // namespace

std::u16string PowerText(std::uint8_t acLineStatus, std::uint8_t batteryPercent,
                         std::uint32_t batteryLifeTime, std::uint32_t batteryFullLifeTime) {
    const bool onMains = acLineStatus == 1;
    if (batteryFullLifeTime == Unknown && !isPercent(batteryPercent)) {
        return u"A";
    }
    std::u16string text = onMains ? u"A(" : u"B";
    if (isPercent(batteryPercent)) {
        appendNumber(text, batteryPercent);
        text += u'%';
    } else if (batteryFullLifeTime != 0 && batteryLifeTime != Unknown) {
        // 5400 of 7200 seconds gives 75, so "A(75%)" on mains and "B75%" otherwise; the condition
        // above keeps a full time of 0 out of the division.
        const double share = static_cast<double>(batteryLifeTime) / batteryFullLifeTime * 100.0;
        appendNumber(text, static_cast<unsigned long long>(std::llround(share)));
        text += u'%';
    } else if (onMains) {
        // Charge unknown: the plug alone, not an empty "A()".
        return u"A";
    }
    if (onMains) {
        text += u')';
    }
    return text;
}
