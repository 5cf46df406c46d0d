/*
 * Pins the text DisplayPattern builds from ClockSettings and a LocalTime: date, weekday and time,
 * plus the patterns behind date and time. A table of switch combinations feeds one parameterized
 * test that checks both patterns and the joined text for the same fixed Monday. Separate tests
 * cover the weekday letters, zero padding and replaced separators.
 */
#include "core/settings/DisplayPattern.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

void PrintTo(const LocalTime& t, std::ostream* out) {
    *out << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
         << t.second << " weekday " << t.dayOfWeek;
}

namespace {

// Monday 15 January 2024, 09:05:07.
constexpr LocalTime Monday{2024, 1, 15, 9, 5, 7, 2};

ClockSettings switches(bool year, bool monthDay, bool weekday, bool seconds) {
    ClockSettings settings;
    settings.YYYYDisp = year;
    settings.MMDDDisp = monthDay;
    settings.WeekDisp = weekday;
    settings.SecDisp = seconds;
    return settings;
}

// Nothing is put between the parts, so the blank before the time must come from timeText itself.
std::u16string shown(const ClockSettings& settings, const LocalTime& time) {
    return DisplayPattern::dateText(settings, time) + DisplayPattern::weekdayText(settings, time) +
           DisplayPattern::timeText(settings, time);
}

struct SwitchCase {
    ClockSettings settings;
    std::u16string datePattern;
    std::u16string timePattern;
    std::u16string text;
};

class DisplaySwitches : public testing::TestWithParam<SwitchCase> {};

TEST_P(DisplaySwitches, SelectPatternsAndText) {
    const SwitchCase& c = GetParam();
    EXPECT_EQ(DisplayPattern::datePattern(c.settings), c.datePattern);
    EXPECT_EQ(DisplayPattern::timePattern(c.settings), c.timePattern);
    EXPECT_EQ(shown(c.settings, Monday), c.text);
}

// The weekday shows only in the text column, as neither pattern holds it. The time pattern starts
// with a blank exactly when the date pattern is not empty.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplaySwitches,
    testing::Values(
        SwitchCase{ClockSettings{}, u"mm/dd", u" hh:nn:ss", u"01/15(M) 09:05:07"},
        SwitchCase{switches(true, true, true, true), u"yyyy/mm/dd", u" hh:nn:ss",
                   u"2024/01/15(M) 09:05:07"},
        // Weekday without the date: no blank between weekday and time.
        SwitchCase{switches(false, false, true, true), u"", u"hh:nn:ss", u"(M)09:05:07"},
        SwitchCase{switches(false, false, false, false), u"", u"hh:nn", u"09:05"},
        // A hand-edited file may turn the year on without month and day.
        SwitchCase{switches(true, false, false, true), u"yyyy/", u" hh:nn:ss", u"2024/ 09:05:07"},
        SwitchCase{switches(false, true, false, false), u"mm/dd", u" hh:nn", u"01/15 09:05"}));

TEST(DisplayPatternWeekday, LettersRunFromSundayToSaturday) {
    const ClockSettings settings;
    const std::u16string expected[] = {u"(S)", u"(M)", u"(T)", u"(W)", u"(t)", u"(F)", u"(s)"};
    for (int day = 1; day <= 7; ++day) {
        LocalTime time = Monday;
        // Days count from 1 for Sunday, so day 2 must give expected[1], "(M)". Letter case alone
        // tells Sunday from Saturday and Tuesday from Thursday.
        time.dayOfWeek = day;
        EXPECT_EQ(DisplayPattern::weekdayText(settings, time), expected[day - 1]) << day;
    }
}

TEST(DisplayPatternFormat, PadsFieldsAndUsesTheGivenSeparators) {
    // Year 987 and minute 0 need leading zeros to fill their fields.
    const LocalTime time{987, 12, 3, 23, 0, 59, 1};
    EXPECT_EQ(DisplayPattern::format(u"yyyy/mm/dd hh:nn:ss", time), u"0987/12/03 23:00:59");
    EXPECT_EQ(DisplayPattern::format(u"yyyy/mm/dd hh:nn:ss", time, u"-", u"."),
              u"0987-12-03 23.00.59");
    EXPECT_EQ(DisplayPattern::dateText(ClockSettings{}, time, u"."), u"12.03");
    // The given separator replaces both colons, while the leading blank stays.
    EXPECT_EQ(DisplayPattern::timeText(ClockSettings{}, time, u"h"), u" 23h00h59");
}

} // namespace
