// DisplayPattern::toLocalTime through the C library's TZ variable, which is POSIX's.
#include "core/settings/DisplayPattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

// Defined in DisplayPatternTest.cpp, which must be linked into the same program.
void PrintTo(const LocalTime& t, std::ostream* out);

namespace {

using namespace std::chrono;

constexpr LocalTime Monday{2024, 1, 15, 9, 5, 7, 2};

// Sets TZ for the length of a test and puts the old value back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            // Copied into a string because the setenv below may invalidate the pointer from
            // getenv.
            saved_ = old;
        }
        ::setenv("TZ", zone, 1);
    }
    // A variable that was not set is removed again, since an empty TZ is not the same as none.
    ~TimeZone() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
    }
    // A copy would restore the variable a second time, perhaps in the middle of another test.
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};

constexpr sys_seconds MondayInUtc = sys_days{2024y / January / 15} + 9h + 5min + 7s;

TEST(DisplayPatternLocalTime, ReadsTheWallClockOfTheLocalZone) {
    TimeZone utc("UTC0");
    // The fraction is cut off, not rounded: 7.999 seconds still reads as 7.
    EXPECT_EQ(DisplayPattern::toLocalTime(MondayInUtc + 999ms), Monday);
}

TEST(DisplayPatternLocalTime, FollowsAChangedTimeZone) {
    // Its destructor also undoes the direct setenv calls below. POSIX counts offsets westward, so
    // JST-9 is nine hours ahead of UTC.
    TimeZone zone("UTC0");
    EXPECT_EQ(DisplayPattern::toLocalTime(MondayInUtc).hour, 9);
    ::setenv("TZ", "JST-9", 1);
    // 18:05:07 in Tokyo, the same Monday.
    EXPECT_EQ(DisplayPattern::toLocalTime(MondayInUtc), (LocalTime{2024, 1, 15, 18, 5, 7, 2}));
    ::setenv("TZ", "EST5", 1);
    // 04:05:07 in New York.
    EXPECT_EQ(DisplayPattern::toLocalTime(MondayInUtc).hour, 4);
}

TEST(DisplayPatternLocalTime, CrossesMidnightIntoTheNextWeekday) {
    TimeZone zone("JST-9");
    // 09:05:07 plus 6 hours is 15:05:07 UTC, and 9 more make 00:05:07 on Tuesday the 16th, weekday
    // 3.
    const LocalTime late = DisplayPattern::toLocalTime(MondayInUtc + 6h);
    EXPECT_EQ(late, (LocalTime{2024, 1, 16, 0, 5, 7, 3}));
}

} // namespace
