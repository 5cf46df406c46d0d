#include "core/settings/DisplayPattern.h"

#include <algorithm>

namespace DisplayPattern {

namespace {

void appendPadded(std::u16string& text, int value, std::size_t digits) {
    std::u16string number;
    const bool negative = value < 0;
    unsigned magnitude =
        negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        number += static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (number.size() < digits) {
        number += u'0';
    }
    if (negative) {
        number += u'-';
    }
    text.append(number.rbegin(), number.rend());
}

struct Field {
    std::u16string_view letters;
    int LocalTime::*value;
};

constexpr Field Fields[] = {
    {u"yyyy", &LocalTime::year}, {u"mm", &LocalTime::month},  {u"dd", &LocalTime::day},
    {u"hh", &LocalTime::hour},   {u"nn", &LocalTime::minute}, {u"ss", &LocalTime::second},
};

} // namespace

std::u16string datePattern(const ClockSettings& settings) {
    std::u16string pattern;
    if (settings.YYYYDisp) {
        pattern += u"yyyy/";
    }
    if (settings.MMDDDisp) {
        pattern += u"mm/dd";
    }
    return pattern;
}

std::u16string timePattern(const ClockSettings& settings) {
    std::u16string pattern;
    if (!datePattern(settings).empty()) {
        pattern += u' ';
    }
    pattern += u"hh:nn";
    if (settings.SecDisp) {
        pattern += u":ss";
    }
    return pattern;
}

std::u16string format(std::u16string_view pattern, const LocalTime& time,
                      std::u16string_view dateSeparator, std::u16string_view timeSeparator) {
    std::u16string text;
    while (!pattern.empty()) {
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
    return text;
}

std::u16string dateText(const ClockSettings& settings, const LocalTime& time,
                        std::u16string_view dateSeparator) {
    return format(datePattern(settings), time, dateSeparator, DefaultTimeSeparator);
}

std::u16string weekdayText(const ClockSettings& settings, const LocalTime& time) {
    if (!settings.WeekDisp || time.dayOfWeek < 1 ||
        time.dayOfWeek > static_cast<int>(WeekdayLetters.size())) {
        return {};
    }
    return std::u16string{u'(', WeekdayLetters[static_cast<std::size_t>(time.dayOfWeek - 1)], u')'};
}

std::u16string timeText(const ClockSettings& settings, const LocalTime& time,
                        std::u16string_view timeSeparator) {
    return format(timePattern(settings), time, DefaultDateSeparator, timeSeparator);
}

} // namespace DisplayPattern
