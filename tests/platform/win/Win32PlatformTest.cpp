/*
 * Exercises Win32Platform against the running system: the single-instance mutex, the conversion of
 * UTC to local time, the program folder and the factory function. Fixed instants check the exact
 * conversion, while the current time is checked by bracketing it between two system readings.
 */
#include "platform/win/Win32Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>

using namespace std::chrono;

// Stands outside the unnamed namespace so that GoogleTest finds it for LocalTime, and
// Win32ZoneClockTest.cpp can link to it.
void PrintTo(const LocalTime& t, std::ostream* out) {
    *out << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
         << t.second << " weekday " << t.dayOfWeek;
}

namespace {

TEST(Win32Platform, HoldsTheNamedMutexUntilItGoes) {
    constexpr std::u16string_view Name = u"Hovra test mutex";
    {
        // All three objects live at once, so the name is contested within one process; leaving the
        // block must release it for the later instance.
        Win32Platform first;
        ASSERT_TRUE(first.acquireSingleInstance(Name));
        Win32Platform second;
        EXPECT_FALSE(second.acquireSingleInstance(Name));
        Win32Platform other;
        EXPECT_TRUE(other.acquireSingleInstance(u"Hovra test mutex 2"));
    }
    Win32Platform later;
    EXPECT_TRUE(later.acquireSingleInstance(Name));
}

// The test runs with TZ=Asia/Tokyo: nine hours ahead of UTC, no daylight saving.
constexpr sys_seconds MondayInUtc = sys_days{2024y / January / 15} + 9h + 5min + 7s;

TEST(Win32Platform, LocalTimeIsTheWallClockOfTheSystemZone) {
    Win32Platform platform;
    // 9:05:07 UTC plus nine hours is 18:05:07. The 999 ms are dropped, not rounded up, and Monday
    // is 2.
    EXPECT_EQ(platform.localTime(MondayInUtc + 999ms), (LocalTime{2024, 1, 15, 18, 5, 7, 2}));
    // Past midnight in Tokyo: Tuesday.
    EXPECT_EQ(platform.localTime(MondayInUtc + 6h), (LocalTime{2024, 1, 16, 0, 5, 7, 3}));
    // Saturday and Sunday are the ends of the week.
    EXPECT_EQ(platform.localTime(MondayInUtc + days{5}).dayOfWeek, 7);
    EXPECT_EQ(platform.localTime(MondayInUtc + days{6}).dayOfWeek, 1);
}

TEST(Win32Platform, LocalTimeNowAgreesWithTheSystemClock) {
    Win32Platform platform;
    SYSTEMTIME before{};
    GetLocalTime(&before);
    const LocalTime now = platform.localTime(system_clock::now());
    SYSTEMTIME after{};
    GetLocalTime(&after);
    const auto seconds = [](int h, int m, int s) { return (h * 60 + m) * 60 + s; };
    const int read = seconds(now.hour, now.minute, now.second);
    const int first = seconds(before.wHour, before.wMinute, before.wSecond);
    const int last = seconds(after.wHour, after.wMinute, after.wSecond);
    // Around midnight the day wraps; a second of slack either way.
    if (first <= last) {
        // When midnight falls between the two readings, first exceeds last and the range check is
        // skipped.
        EXPECT_GE(read, first);
        EXPECT_LE(read, last);
    }
    // SYSTEMTIME counts weekdays from Sunday as 0, LocalTime from 1. The hour decides which
    // reading supplies the day, in case midnight passed in between.
    EXPECT_EQ(now.dayOfWeek, (now.hour == before.wHour ? before.wDayOfWeek : after.wDayOfWeek) + 1);
}

TEST(Win32Platform, ProgramFolderHoldsThisProgram) {
    Win32Platform platform;
    const std::filesystem::path folder = platform.programFolder();
    EXPECT_TRUE(folder.is_absolute());
    // Tied to the name of the test executable: renaming it means changing this line too.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "platform_win_tests.exe")) << folder;
}

TEST(Win32Platform, CreatesItselfAsThePlatformOfThisBuild) {
    EXPECT_NE(dynamic_cast<Win32Platform*>(createPlatform().get()), nullptr);
    EXPECT_EQ(platformStartProblem(), "");
}

} // namespace
