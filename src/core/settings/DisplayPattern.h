#pragma once

#include "core/settings/ClockSettings.h"
#include "core/settings/LocalTime.h"

#include <string>
#include <string_view>

// What the display switches select, as date-time patterns, and their formatting.
//
// Pattern letters: "yyyy" year (four digits), "mm" month, "dd" day, "hh" hour (00-23), "nn"
// minute, "ss" second, each two digits; "/" stands for the date separator and ":" for the time
// separator; every other character stands for itself.
namespace DisplayPattern {

inline constexpr std::u16string_view DefaultDateSeparator = u"/";
inline constexpr std::u16string_view DefaultTimeSeparator = u":";

// Weekday keys of the glyph strip, Sunday first.
inline constexpr std::u16string_view WeekdayLetters = u"SMTWtFs";

// "yyyy/" when the year is shown, then "mm/dd" when month and day are; empty when both are off.
std::u16string_view datePattern(const ClockSettings& settings);

// A blank when the date pattern is not empty, then "hh:nn", then ":ss" when seconds are shown.
std::u16string_view timePattern(const ClockSettings& settings);

std::u16string format(std::u16string_view pattern, const LocalTime& time,
                      std::u16string_view dateSeparator = DefaultDateSeparator,
                      std::u16string_view timeSeparator = DefaultTimeSeparator);
// The same, appended to `text`.
void appendFormatted(std::u16string& text, std::u16string_view pattern, const LocalTime& time,
                     std::u16string_view dateSeparator = DefaultDateSeparator,
                     std::u16string_view timeSeparator = DefaultTimeSeparator);

// The formatted date pattern; empty when no part of the date is shown.
std::u16string dateText(const ClockSettings& settings, const LocalTime& time,
                        std::u16string_view dateSeparator = DefaultDateSeparator);

// "(M)" and the like when the weekday is shown, else empty. Independent of the date switches.
std::u16string weekdayText(const ClockSettings& settings, const LocalTime& time);
// The same, appended to `text`.
void appendWeekday(std::u16string& text, const ClockSettings& settings, const LocalTime& time);

// The formatted time pattern.
std::u16string timeText(const ClockSettings& settings, const LocalTime& time,
                        std::u16string_view timeSeparator = DefaultTimeSeparator);

} // namespace DisplayPattern
