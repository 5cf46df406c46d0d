/*
 * Turns clock, power and zone readings into display text along two separate paths. The tooltip
 * stacks the full date, the time, the power state and a line for each zone, whose offset is the
 * difference between two wall clocks. The accessible name follows the display switches and rewords
 * what PowerText returns, so its power part agrees with the strip, while the tooltip works from
 * the raw power values through the helpers here. Nothing keeps state between calls.
 */
#include "core/app/ClockDetails.h"

#include "core/app/PowerText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace ClockDetails {

namespace {

constexpr std::uint32_t UnknownTime = 0xFFFFFFFF;
constexpr std::uint8_t NoBatteryFlag = 128;
constexpr std::uint8_t ChargingFlag = 8;
// A whole value, not a bit: 255 also has the bits 128 and 8 set, so both flag tests rule it out
// first, or an unknown state would read as no battery and as charging.
constexpr std::uint8_t UnknownFlag = 255;

constexpr std::u16string_view WeekdayNames[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                                u"木曜日", u"金曜日", u"土曜日"};

// `digits` is a minimum width: zeros fill up to it after the sign, and a longer number is kept
// whole, so 5 at width 2 gives "05" and 123 stays "123".
void appendNumber(std::u16string& text, long long value, std::size_t digits = 1) {
    if (value < 0) {
        text += u'-';
        value = -value;
    }
    const std::string decimal = std::to_string(value);
    text.append(digits > decimal.size() ? digits - decimal.size() : 0, u'0');
    for (const char digit : decimal)
        text += static_cast<char16_t>(digit);
}

// dayOfWeek counts from 1 for Sunday; the clamp keeps the index inside the table, so 0 reads as
// Sunday and 8 as Saturday.
std::u16string_view weekdayName(const LocalTime& time) {
    return WeekdayNames[static_cast<std::size_t>(std::clamp(time.dayOfWeek, 1, 7) - 1)];
}

// "(木)": the weekday's first character.
std::u16string shortWeekday(const LocalTime& time) {
    return u"(" + std::u16string(weekdayName(time).substr(0, 1)) + u")";
}

void appendMonthDay(std::u16string& text, const LocalTime& time) {
    appendNumber(text, time.month);
    text += u"月";
    appendNumber(text, time.day);
    text += u"日";
}

std::int64_t secondsOfDay(const LocalTime& time) {
    return time.hour * 3600LL + time.minute * 60LL + time.second;
}

// Seconds since 1970-01-01 as if the wall clock were UTC. Only the difference of two such values
// is of use; it holds across midnight, month and year ends because the date goes in as a day
// count.
std::int64_t civilSeconds(const LocalTime& time) {
    using namespace std::chrono;
    const sys_days date = year{time.year} / month{static_cast<unsigned>(time.month)} /
                          day{static_cast<unsigned>(time.day)};
    return date.time_since_epoch().count() * 86400LL + secondsOfDay(time);
}

// "+9:00", "-14:00", "±0:00", to the nearest minute.
std::u16string offsetText(std::int64_t seconds) {
    // Rounded before the sign is chosen, so a difference of 20 seconds shows "±0:00", not "+0:00";
    // -50400 seconds become -840 minutes, then "-14:00".
    const long long minutes = std::llround(static_cast<double>(seconds) / 60.0);
    std::u16string text = minutes > 0 ? u"+" : minutes < 0 ? u"-" : u"±";
    appendNumber(text, std::llabs(minutes) / 60);
    text += u':';
    appendNumber(text, std::llabs(minutes) % 60, 2);
    return text;
}

// The charge in percent where the system tells it or it follows from the life times.
std::optional<long long> chargePercent(const PowerStatus& power) {
    if (power.batteryPercent <= 100)
        return power.batteryPercent;
    // The ratio needs both life times, and a full time of 0 would divide by zero. 5400 of 7200
    // seconds gives 75; the clamp below holds a life time longer than the full one at 100.
    if (power.batteryFullLifeTime == UnknownTime || power.batteryFullLifeTime == 0 ||
        power.batteryLifeTime == UnknownTime)
        return std::nullopt;
    const double share =
        static_cast<double>(power.batteryLifeTime) / power.batteryFullLifeTime * 100.0;
    return std::clamp(std::llround(share), 0LL, 100LL);
}

bool hasBattery(const PowerStatus& power) {
    if (power.batteryFlag != UnknownFlag && (power.batteryFlag & NoBatteryFlag) != 0)
        return false;
    // Without the no-battery bit, a battery still counts only when there is something to say of
    // it: a charge or a remaining time.
    return chargePercent(power) || power.batteryLifeTime != UnknownTime;
}

bool charging(const PowerStatus& power) {
    return power.batteryFlag != UnknownFlag && (power.batteryFlag & ChargingFlag) != 0;
}

// "1時間23分", "23分".
void appendDuration(std::u16string& text, std::uint32_t seconds) {
    const std::uint32_t minutes = seconds / 60;
    // Leftover seconds are dropped: 4980 seconds are 83 minutes, so "1時間23分". The minutes are
    // padded only after an hour, so 3600 gives "1時間00分".
    if (minutes >= 60) {
        appendNumber(text, minutes / 60);
        text += u"時間";
        appendNumber(text, minutes % 60, 2);
    } else {
        appendNumber(text, minutes);
    }
    text += u"分";
}

// " 80% (充電中)", " 55% (放電中、残り 1時間23分)": what follows the word for the battery.
void appendBatteryState(std::u16string& text, const PowerStatus& power) {
    if (const auto percent = chargePercent(power)) {
        text += u' ';
        appendNumber(text, *percent);
        text += u'%';
    }
    std::u16string state;
    // The charging bit goes before the line status. With neither, the brackets hold just the
    // remaining time, or are left out when that is unknown too.
    if (charging(power))
        state = u"充電中";
    else if (power.acLineStatus == 0)
        state = u"放電中";
    if (power.batteryLifeTime != UnknownTime) {
        state += state.empty() ? u"残り " : u"、残り ";
        appendDuration(state, power.batteryLifeTime);
    }
    if (!state.empty())
        text += u" (" + state + u")";
}

} // namespace

std::u16string fullDate(const LocalTime& time) {
    std::u16string text;
    appendNumber(text, time.year);
    text += u"年";
    appendMonthDay(text, time);
    text += u' ';
    text += weekdayName(time);
    return text;
}

std::u16string timeWithSeconds(const LocalTime& time) {
    std::u16string text;
    appendNumber(text, time.hour, 2);
    text += u':';
    appendNumber(text, time.minute, 2);
    text += u':';
    appendNumber(text, time.second, 2);
    return text;
}

std::u16string powerWords(const PowerStatus& power) {
    std::u16string text = u"電源: ";
    // On battery power the battery is named even when its charge is unknown; otherwise hasBattery
    // decides. A line status other than 0 and 1 reads "不明".
    if (power.acLineStatus == 0) {
        text += u"バッテリー";
        appendBatteryState(text, power);
        return text;
    }
    text += power.acLineStatus == 1 ? u"AC" : u"不明";
    if (hasBattery(power)) {
        text += u"、バッテリー";
        appendBatteryState(text, power);
    }
    return text;
}

std::int64_t offsetFromLocal(const LocalTime& zone, const LocalTime& local) {
    return civilSeconds(zone) - civilSeconds(local);
}

std::u16string zoneLine(const ZoneReading& zone, const LocalTime& local) {
    std::u16string text(zone.label);
    text += u": ";
    if (!zone.time) {
        text += UnknownZone;
        return text;
    }
    appendMonthDay(text, *zone.time);
    text += shortWeekday(*zone.time);
    text += u' ';
    text += timeWithSeconds(*zone.time);
    text += u" (時差 " + offsetText(offsetFromLocal(*zone.time, local)) + u")";
    return text;
}

std::u16string tooltipText(const LocalTime& local, const PowerStatus& power,
                           const std::vector<ZoneReading>& zones) {
    std::u16string text = fullDate(local);
    text += u'\n';
    text += timeWithSeconds(local);
    text += u'\n';
    text += powerWords(power);
    for (const ZoneReading& zone : zones) {
        text += u'\n';
        text += zoneLine(zone, local);
    }
    return text;
}

std::u16string accessibleName(const ClockSettings& settings, const LocalTime& time,
                              const PowerStatus& power) {
    std::u16string text;
    // Puts a space only between parts, so the text does not start with one when the date switches
    // are off.
    const auto separate = [&text] {
        if (!text.empty())
            text += u' ';
    };
    if (settings.YYYYDisp) {
        appendNumber(text, time.year);
        text += u"年";
    }
    if (settings.MMDDDisp)
        appendMonthDay(text, time);
    if (settings.WeekDisp) {
        separate();
        text += weekdayName(time);
    }
    separate();
    appendNumber(text, time.hour);
    text += u"時";
    appendNumber(text, time.minute, 2);
    text += u"分";
    if (settings.SecDisp) {
        appendNumber(text, time.second, 2);
        text += u"秒";
    }
    // The strip's own power text, said in words: "A" the plug, "B" the battery.
    const std::u16string strip = PowerText(power.acLineStatus, power.batteryPercent,
                                           power.batteryLifeTime, power.batteryFullLifeTime);
    separate();
    // Takes off "A(" and the closing bracket: "A(80%)" has 6 units, so 3 of them from index 2
    // leave "80%".
    if (strip.starts_with(u"A(")) {
        text += u"電源 AC バッテリー " + strip.substr(2, strip.size() - 3);
    } else if (strip.starts_with(u"B")) {
        text += u"バッテリー";
        if (strip.size() > 1)
            text += u' ' + strip.substr(1);
    } else {
        text += u"電源 AC";
    }
    return text;
}

} // namespace ClockDetails
