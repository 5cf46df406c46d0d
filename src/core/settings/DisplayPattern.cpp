/*
 * Turns the display switches into patterns and walks these from left to right to write date and
 * time texts. At each position a whole field from Fields is tried first, then a separator, and any
 * other character is copied. timePattern asks datePattern whether it needs a leading blank, so the
 * date and time texts can simply be put together. Nothing is kept between calls.
 */
#include "core/settings/DisplayPattern.h"

#include <algorithm>
#include <iterator>

namespace DisplayPattern {

namespace {

// At least `digits` digits, zeros in front, and a minus sign before them when negative.
void appendPadded(std::u16string& text, int value, std::size_t digits) {
    // Digits are collected last first and copied out backwards: 7 with two digits is stored as
    // "70" and written "07", and -5 with four becomes "-0005". Longer values are not cut.
    char16_t reversed[16];
    std::size_t length = 0;
    const bool negative = value < 0;
    // Subtracting as unsigned also works for the lowest int, whose negation would overflow.
    unsigned magnitude =
        negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // The body runs at least once, so that zero still yields a digit.
    do {
        reversed[length++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // Padding stops one short of the buffer's end to leave room for the minus sign.
    while (length < digits && length < std::size(reversed) - 1) {
        reversed[length++] = u'0';
    }
    if (negative) {
        reversed[length++] = u'-';
    }
    while (length > 0) {
        text += reversed[--length];
    }
}

struct Field {
    std::u16string_view letters;
    int LocalTime::*value;
};

// No entry is the start of another, so their order does not matter. The length of `letters` is
// also the minimum number of digits.
constexpr Field Fields[] = {
    {u"yyyy", &LocalTime::year}, {u"mm", &LocalTime::month},  {u"dd", &LocalTime::day},
    {u"hh", &LocalTime::hour},   {u"nn", &LocalTime::minute}, {u"ss", &LocalTime::second},
};

} // namespace

std::u16string_view datePattern(const ClockSettings& settings) {
    if (settings.YYYYDisp) {
        // The patterns are literals, so the returned views stay valid.
        return settings.MMDDDisp ? u"yyyy/mm/dd" : u"yyyy/";
    }
    return settings.MMDDDisp ? u"mm/dd" : u"";
}

std::u16string_view timePattern(const ClockSettings& settings) {
    const bool afterDate = !datePattern(settings).empty();
    if (settings.SecDisp) {
        return afterDate ? u" hh:nn:ss" : u"hh:nn:ss";
    }
    return afterDate ? u" hh:nn" : u"hh:nn";
}

void appendFormatted(std::u16string& text, std::u16string_view pattern, const LocalTime& time,
                     std::u16string_view dateSeparator, std::u16string_view timeSeparator) {
    while (!pattern.empty()) {
        // With March 5, "mm/dd" gives "03", the date separator, then "05". A single "m" matches no
        // field and is copied as it is.
        const auto field = std::find_if(std::begin(Fields), std::end(Fields), [&](const Field& f) {
            return pattern.starts_with(f.letters);
        });
        if (field != std::end(Fields)) {
            appendPadded(text, time.*(field->value), field->letters.size());
            pattern.remove_prefix(field->letters.size());
            continue;
        }
        if (pattern.front() == u'/') {
            text += dateSeparator;
        } else if (pattern.front() == u':') {
            text += timeSeparator;
        } else {
            text += pattern.front();
        }
        pattern.remove_prefix(1);
    }
}

std::u16string format(std::u16string_view pattern, const LocalTime& time,
                      std::u16string_view dateSeparator, std::u16string_view timeSeparator) {
    std::u16string text;
    appendFormatted(text, pattern, time, dateSeparator, timeSeparator);
    return text;
}

std::u16string dateText(const ClockSettings& settings, const LocalTime& time,
                        std::u16string_view dateSeparator) {
    // Date patterns hold no ":", so the time separator passed here has no effect.
    return format(datePattern(settings), time, dateSeparator, DefaultTimeSeparator);
}

void appendWeekday(std::u16string& text, const ClockSettings& settings, const LocalTime& time) {
    // Days run from 1 to 7, Sunday first, so 2 gives "(M)"; a day outside that range adds nothing
    // instead of reading past the letters.
    if (!settings.WeekDisp || time.dayOfWeek < 1 ||
        time.dayOfWeek > static_cast<int>(WeekdayLetters.size())) {
        return;
    }
    text += u'(';
    text += WeekdayLetters[static_cast<std::size_t>(time.dayOfWeek - 1)];
    text += u')';
}

std::u16string weekdayText(const ClockSettings& settings, const LocalTime& time) {
    std::u16string text;
    appendWeekday(text, settings, time);
    return text;
}

std::u16string timeText(const ClockSettings& settings, const LocalTime& time,
                        std::u16string_view timeSeparator) {
    return format(timePattern(settings), time, DefaultDateSeparator, timeSeparator);
}

} // namespace DisplayPattern
