/*
 * Checks Win32ZoneClock, which answers for tz database names out of the zones the system lists.
 * Known instants are compared with expected wall clocks, unknown names must give an empty
 * optional, and a hand-moved clock with the listings() counter shows how long one listing is
 * reused.
 */
#include "platform/win/Win32ZoneClock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>

using namespace std::chrono;

// Defined in Win32PlatformTest.cpp, so both files must be linked into one program; declared here,
// it makes failed comparisons print a readable time.
void PrintTo(const LocalTime& t, std::ostream* out);

namespace {

sys_seconds utc(int y, unsigned m, unsigned d, int h, int min, int s) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

struct Reading {
    const char* zone;
    sys_seconds when;
    LocalTime expected;
};

class SystemZones : public testing::TestWithParam<Reading> {};

// The system's own zones (Wine's, under Wine), west and east of UTC, on both sides of a change
// to and from summer time: the same wall clocks as the tz database gives on Linux.
TEST_P(SystemZones, GiveTheZonesWallClock) {
    Win32ZoneClock zones;
    const std::string zone = GetParam().zone;
    // Copies char by char into UTF-16, which is enough for ASCII zone names.
    EXPECT_EQ(zones.zoneTime(std::u16string(zone.begin(), zone.end()), GetParam().when),
              GetParam().expected)
        << zone;
}

INSTANTIATE_TEST_SUITE_P(
    SystemData, SystemZones,
    testing::Values(
        Reading{"America/New_York", utc(2026, 3, 8, 6, 59, 59), {2026, 3, 8, 1, 59, 59, 1}},
        Reading{"America/New_York", utc(2026, 3, 8, 7, 0, 0), {2026, 3, 8, 3, 0, 0, 1}},
        Reading{"Europe/Berlin", utc(2026, 10, 25, 0, 59, 59), {2026, 10, 25, 2, 59, 59, 1}},
        Reading{"Europe/Berlin", utc(2026, 10, 25, 1, 0, 0), {2026, 10, 25, 2, 0, 0, 1}},
        Reading{"Asia/Tokyo", utc(2026, 12, 17, 7, 42, 5), {2026, 12, 17, 16, 42, 5, 5}},
        Reading{"Asia/Kolkata", utc(2026, 12, 17, 7, 42, 5), {2026, 12, 17, 13, 12, 5, 5}},
        Reading{"Pacific/Auckland", utc(2026, 12, 31, 11, 0, 0), {2027, 1, 1, 0, 0, 0, 6}}),
    [](const auto& info) {
        // The index keeps repeated zones apart, and the loop replaces characters GoogleTest
        // refuses, giving 2_Europe_Berlin for the third case.
        std::string name = std::to_string(info.index) + "_" + info.param.zone;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Win32ZoneClock, UnknownNamesAreUnknownZones) {
    Win32ZoneClock zones;
    const auto now = system_clock::now();
    // Names are matched with their case, and the system's own "Tokyo Standard Time" is refused
    // here although systemZone() accepts it below.
    for (const std::u16string_view name :
         {u"", u"Nowhere/Moon", u"asia/tokyo", u"Tokyo Standard Time", u"Asia/東京",
          u"Antarctica/Troll"})
        EXPECT_EQ(zones.zoneTime(name, now), std::nullopt);
}

TEST(Win32ZoneClock, TheSystemsZonesAreListedOnceAMinute) {
    auto now = steady_clock::time_point{} + hours(1);
    // The clock is captured by reference, so adding to now moves time for the object.
    Win32ZoneClock zones([&now] { return now; });
    ASSERT_TRUE(zones.systemZone(L"Tokyo Standard Time"));
    EXPECT_TRUE(zones.zoneTime(u"Europe/Berlin", system_clock::now()));
    now += seconds(60) - seconds(1);
    EXPECT_TRUE(zones.zoneTime(u"America/New_York", system_clock::now()));
    // One listing has served three lookups of different zones, the last of them 59 seconds on; at
    // 60 seconds the next lookup lists again.
    EXPECT_EQ(zones.listings(), 1);
    now += seconds(1);
    EXPECT_TRUE(zones.zoneTime(u"America/New_York", system_clock::now()));
    EXPECT_EQ(zones.listings(), 2);
}

} // namespace
