/*
 * Checks the Japanese texts a clock offers about itself: an accessible name, a description of the
 * power state and a multi-line tooltip with time zones. The first tests call ClockDetails directly
 * with hand-built LocalTime and PowerStatus values, mostly as parameter tables. The later ones go
 * through HoverDetails, which fetches power, local time and zone times itself from two fakes and a
 * clock callback. Those fakes compute times from POSIX zone rules and the callback returns a fixed
 * instant, so no result depends on the machine's clock, time zone or battery.
 */
#include "core/app/ClockDetails.h"
#include "core/app/HoverDetails.h"
#include "core/app/ZoneRules.h"
#include "core/settings/TextCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;
using testing::HasSubstr;

// Windows reports a battery life time it cannot tell as this value; in the cases below it leads to
// a text without remaining time.
constexpr std::uint32_t Unknown = 0xFFFFFFFF;

// gmock's text matchers take narrow text.
std::string u8(std::u16string_view text) {
    return TextCodec::toUtf8(text);
}

// Thursday 17 December 2026, 16:42:05.
constexpr LocalTime Thursday{2026, 12, 17, 16, 42, 5, 5};

// The arguments follow PowerStatus's field order, since the body is a plain brace list. Leaving
// out the last three gives a battery whose times and flag are unknown, so power(1, 80) still means
// mains with a battery at 80%.
PowerStatus power(std::uint8_t ac, std::uint8_t percent, std::uint32_t life = Unknown,
                  std::uint32_t fullLife = Unknown, std::uint8_t flag = 255) {
    return PowerStatus{ac, percent, life, fullLife, flag};
}

// --- the accessible name follows the display switches and the strip's power text -------------

struct NameCase {
    // Becomes the end of the generated test name, so gtest needs it unique within its
    // instantiation and made of letters, digits or underscores.
    const char* name;
    bool year, monthDay, week, seconds;
    PowerStatus power;
    std::u16string expected;
};

class AccessibleName : public testing::TestWithParam<NameCase> {};

TEST_P(AccessibleName, SaysWhatTheStripShows) {
    const NameCase& c = GetParam();
    // Only the four display switches are overwritten; other settings keep their defaults, so a
    // case states everything it varies.
    ClockSettings settings;
    settings.YYYYDisp = c.year;
    settings.MMDDDisp = c.monthDay;
    settings.WeekDisp = c.week;
    settings.SecDisp = c.seconds;
    EXPECT_EQ(ClockDetails::accessibleName(settings, Thursday, c.power), c.expected);
}

// Each switch adds or removes its own part: the year stays even without month and day, and without
// seconds the time ends at the minutes. On mains the text names AC and then a known charge, while
// on battery AC is dropped. In OnBattery the reported 55% wins over the 50% that 3600 of 7200
// seconds would give; in BatteryChargeUnknown neither source gives a charge, so the word stands
// without a number.
INSTANTIATE_TEST_SUITE_P(
    Switches, AccessibleName,
    testing::Values(NameCase{"Defaults", false, true, true, true, PowerStatus{},
                             u"12月17日 木曜日 16時42分05秒 電源 AC"},
                    NameCase{"Year", true, true, true, true, PowerStatus{},
                             u"2026年12月17日 木曜日 16時42分05秒 電源 AC"},
                    NameCase{"YearWithoutMonthAndDay", true, false, false, true, PowerStatus{},
                             u"2026年 16時42分05秒 電源 AC"},
                    NameCase{"WeekdayAlone", false, false, true, false, PowerStatus{},
                             u"木曜日 16時42分 電源 AC"},
                    NameCase{"NothingButTheTime", false, false, false, false, PowerStatus{},
                             u"16時42分 電源 AC"},
                    NameCase{"MainsWithBattery", false, true, true, true, power(1, 80),
                             u"12月17日 木曜日 16時42分05秒 電源 AC バッテリー 80%"},
                    NameCase{"OnBattery", false, true, false, true, power(0, 55, 3600, 7200),
                             u"12月17日 16時42分05秒 バッテリー 55%"},
                    NameCase{"BatteryChargeUnknown", false, true, false, true,
                             power(0, 255, Unknown, 0), u"12月17日 16時42分05秒 バッテリー"}),
    [](const auto& info) { return std::string(info.param.name); });

// Month, day and hour carry no leading zero, while minutes and seconds keep two digits: 9:05:07
// reads 9時05分07秒. The last LocalTime field is the weekday counted from Sunday as 1, so Monday is 2
// here and Thursday is 5 above. Default settings show the date without the year.
TEST(AccessibleName, EarlyHoursAndMinutesReadAsNumbers) {
    const LocalTime morning{2024, 1, 15, 9, 5, 7, 2};
    EXPECT_EQ(ClockDetails::accessibleName(ClockSettings{}, morning, PowerStatus{}),
              u"1月15日 月曜日 9時05分07秒 電源 AC");
}

// --- the power state in words ------------------------------------------------------------------

struct PowerCase {
    const char* name;
    PowerStatus power;
    std::u16string expected;
};

class PowerWords : public testing::TestWithParam<PowerCase> {};

TEST_P(PowerWords, SayTheStateOfMainsAndBattery) {
    EXPECT_EQ(ClockDetails::powerWords(GetParam().power), GetParam().expected);
}

// Remaining time is cut down to whole minutes: 5000 seconds is 83 minutes and 20 seconds, shown as
// 1時間23分, and 1400 seconds loses the hour part and reads 23分. When the percentage is 255, the
// charge comes from the life times instead, so 1800 of 7200 seconds gives 25%. An unknown supply
// is neither charging nor discharging, so only the charge follows it.
INSTANTIATE_TEST_SUITE_P(
    States, PowerWords,
    testing::Values(
        PowerCase{"MainsWithoutBattery", power(1, 255, Unknown, Unknown, 128), u"電源: AC"},
        PowerCase{"NothingKnown", PowerStatus{}, u"電源: AC"},
        PowerCase{"MainsCharging", power(1, 80, Unknown, Unknown, 8),
                  u"電源: AC、バッテリー 80% (充電中)"},
        PowerCase{"MainsFull", power(1, 100, Unknown, Unknown, 1), u"電源: AC、バッテリー 100%"},
        PowerCase{"BatteryWithTimeLeft", power(0, 55, 5000, Unknown, 0),
                  u"電源: バッテリー 55% (放電中、残り 1時間23分)"},
        PowerCase{"BatteryUnderAnHour", power(0, 9, 1400, Unknown, 6),
                  u"電源: バッテリー 9% (放電中、残り 23分)"},
        PowerCase{"BatteryTimeLeftUnknown", power(0, 55, Unknown, Unknown, 0),
                  u"電源: バッテリー 55% (放電中)"},
        PowerCase{"ChargeFromLifeTimes", power(0, 255, 1800, 7200, 255),
                  u"電源: バッテリー 25% (放電中、残り 30分)"},
        PowerCase{"SupplyUnknown", power(255, 40), u"電源: 不明、バッテリー 40%"}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows' BatteryFlag as GetSystemPowerStatus gives it: the charging bit (8) says "充電中"
// whatever the charge's level bits (1 high, 2 low, 4 critical, or none), "no system battery"
// (128) leaves the battery out, and "cannot tell" (255, every bit set) says neither.
INSTANTIATE_TEST_SUITE_P(
    WindowsBatteryFlag, PowerWords,
    testing::Values(
        PowerCase{"ChargingHigh", power(1, 80, Unknown, Unknown, 8 | 1),
                  u"電源: AC、バッテリー 80% (充電中)"},
        PowerCase{"ChargingLow", power(1, 20, Unknown, Unknown, 8 | 2),
                  u"電源: AC、バッテリー 20% (充電中)"},
        PowerCase{"ChargingCritical", power(1, 3, Unknown, Unknown, 8 | 4),
                  u"電源: AC、バッテリー 3% (充電中)"},
        PowerCase{"ChargingOffMains", power(0, 50, Unknown, Unknown, 8),
                  u"電源: バッテリー 50% (充電中)"},
        PowerCase{"OnMainsNotCharging", power(1, 90, Unknown, Unknown, 1),
                  u"電源: AC、バッテリー 90%"},
        PowerCase{"DischargingLow", power(0, 20, 1200, Unknown, 2),
                  u"電源: バッテリー 20% (放電中、残り 20分)"},
        PowerCase{"DischargingCritical", power(0, 4, Unknown, Unknown, 4),
                  u"電源: バッテリー 4% (放電中)"},
        PowerCase{"NoSystemBattery", power(1, 255, Unknown, Unknown, 128), u"電源: AC"},
        PowerCase{"NoSystemBatteryDespiteACharge", power(1, 50, 600, 7200, 128), u"電源: AC"},
        PowerCase{"UnknownIsNotCharging", power(1, 60, Unknown, Unknown, 255),
                  u"電源: AC、バッテリー 60%"},
        PowerCase{"UnknownOnBattery", power(0, 60, Unknown, Unknown, 255),
                  u"電源: バッテリー 60% (放電中)"},
        PowerCase{"UnknownChargeUnknownFlag", power(0, 255, Unknown, Unknown, 255),
                  u"電源: バッテリー (放電中)"},
        PowerCase{"NothingKnownOnMains", power(1, 255, Unknown, Unknown, 255), u"電源: AC"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the tooltip -------------------------------------------------------------------------------

TEST(Tooltip, HoldsDateTimePowerAndOneLinePerZone) {
    // The same instant as Thursday, in two other zones. The offset is the zone's wall time minus
    // the local one: 02:42 against 16:42 is -14:00, and 20:42 is +4:00.
    const LocalTime newYork{2026, 12, 17, 2, 42, 5, 5};
    const LocalTime auckland{2026, 12, 17, 20, 42, 5, 5};
    // The whole text is compared, which also fixes the line order, keeps the zones in the order
    // given and allows no newline at the end. A zone whose time is nullopt keeps its line and says
    // so, rather than vanishing.
    EXPECT_EQ(ClockDetails::tooltipText(
                  Thursday, power(1, 80, Unknown, Unknown, 8),
                  {{u"ニューヨーク", newYork}, {u"Auckland", auckland}, {u"Moon", std::nullopt}}),
              u"2026年12月17日 木曜日\n"
              u"16:42:05\n"
              u"電源: AC、バッテリー 80% (充電中)\n"
              u"ニューヨーク: 12月17日(木) 02:42:05 (時差 -14:00)\n"
              u"Auckland: 12月17日(木) 20:42:05 (時差 +4:00)\n"
              u"Moon: unknown zone");
}

TEST(Tooltip, WithoutZonesHasThreeLines) {
    // PowerStatus{} stands for nothing known, which reads as plain AC; an empty zone list adds no
    // fourth line.
    EXPECT_EQ(ClockDetails::tooltipText(Thursday, PowerStatus{}, {}),
              u"2026年12月17日 木曜日\n16:42:05\n電源: AC");
}

struct OffsetCase {
    LocalTime zone;
    LocalTime local;
    std::u16string expected;
};

// Both times are wall-clock readings with no zone attached, so the offset can come only from
// subtracting full dates and times.
class ZoneOffset : public testing::TestWithParam<OffsetCase> {};

TEST_P(ZoneOffset, IsTheZoneAheadOfLocalTime) {
    // Only the end of the line is checked, as the name and date before it are covered by the
    // tooltip test.
    EXPECT_THAT(u8(ClockDetails::zoneLine({u"Z", GetParam().zone}, GetParam().local)),
                testing::EndsWith(u8(GetParam().expected)));
}

// Comparing hours alone would fail once the dates differ. 00:15 on 1 January 2027 against 10:00 on
// 31 December 2026 is +14:15, not -9:45, and 23:00 on 29 February against 12:00 on 1 March 2024 is
// -13:00 because the leap day makes them neighbours. Equal times carry the sign ±, and the
// half-hour case keeps its minutes when negative.
INSTANTIATE_TEST_SUITE_P(
    AcrossDaysMonthsAndYears, ZoneOffset,
    testing::Values(
        OffsetCase{Thursday, Thursday, u"(時差 ±0:00)"},
        OffsetCase{{2026, 12, 17, 11, 12, 5, 5}, Thursday, u"(時差 -5:30)"},
        OffsetCase{{2027, 1, 1, 0, 15, 0, 6}, {2026, 12, 31, 10, 0, 0, 5}, u"(時差 +14:15)"},
        OffsetCase{{2024, 2, 29, 23, 0, 0, 5}, {2024, 3, 1, 12, 0, 0, 6}, u"(時差 -13:00)"}));

// --- composed from the system's readings at the moment asked -------------------------------------

class RulesServices : public ClockServices {
public:
    // The rules given here play the part of the system's own time zone.
    explicit RulesServices(ZoneRules local) : FLocal(std::move(local)) {}
    void readWindow(WindowFacts&) override {}
    PowerStatus readPower() override {
        // Counted so that a test can tell when, and how often, power is asked for.
        ++powerReads;
        return power;
    }
    LocalTime localTime(system_clock::time_point when) override { return FLocal.localTime(when); }
    void restoreForeground(WindowHandle) override {}

    // Tests set this before asking for a text; left alone, it reads as AC without a battery.
    PowerStatus power;
    int powerReads = 0;

private:
    ZoneRules FLocal;
};

// Zones from POSIX rules, as the system would have them.
class RulesZoneClock : public ZoneClock {
public:
    std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                      system_clock::time_point when) override {
        // The map compares std::u16string keys, so the view has to be copied into one for the
        // lookup.
        const auto found = FRules.find(std::u16string(zone));
        // A name never added yields nullopt, which ends up as "unknown zone" in the tooltip.
        if (found == FRules.end())
            return std::nullopt;
        return found->second.localTime(when);
    }
    void add(std::u16string name, const char* posix) {
        // The rule must be one that fromPosix accepts, because its result is dereferenced at once.
        // Adding a name a second time keeps the first rules, as emplace does not replace.
        FRules.emplace(std::move(name), *ZoneRules::fromPosix(posix));
    }

private:
    std::map<std::u16string, ZoneRules> FRules;
};

system_clock::time_point utc(int y, unsigned m, unsigned d, int h, int min, int s) {
    // sys_days counts from the epoch in UTC, so the parts are taken as UTC whatever the machine's
    // own zone is.
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

struct HoverFixture : testing::Test {
    // POSIX offsets are counted westward, so JST-9 is nine hours ahead of UTC: 07:42:05 UTC
    // becomes 16:42:05 local.
    HoverFixture() : services(*ZoneRules::fromPosix("JST-9")) {
        // M3.2.0 is the second Sunday in March and M11.1.0 the first in November, both at the
        // default 02:00. Week 5 in Berlin's rules means the last Sunday, and /3 moves the autumn
        // change to 03:00.
        zones.add(u"America/New_York", "EST5EDT,M3.2.0,M11.1.0");
        zones.add(u"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3");
        // Each pair is the label shown and the name looked up. The last name is deliberately
        // absent from the zone clock, to exercise the unknown line.
        settings.Zones = {{u"NY", u"America/New_York"},
                          {u"Berlin", u"Europe/Berlin"},
                          {u"Moon", u"Nowhere/Moon"}};
    }
    std::u16string tooltipAt(system_clock::time_point when) {
        // The clock callback returns the same instant however often it is called, so every line of
        // the tooltip describes one moment.
        HoverDetails details(services, zones, [when] { return when; });
        return details.tooltipText(settings);
    }

    RulesServices services;
    RulesZoneClock zones;
    ClockSettings settings;
};

TEST_F(HoverFixture, ZonesWestAndEastAcrossTheStartOfSummerTime) {
    // 2026-03-08 06:59:59 UTC: New York's last second of standard time (01:59:59 EST).
    EXPECT_EQ(tooltipAt(utc(2026, 3, 8, 6, 59, 59)), u"2026年3月8日 日曜日\n15:59:59\n電源: AC\n"
                                                     u"NY: 3月8日(日) 01:59:59 (時差 -14:00)\n"
                                                     u"Berlin: 3月8日(日) 07:59:59 (時差 -8:00)\n"
                                                     u"Moon: unknown zone");
    // One second later New York jumps to 03:00 while local time only moves on to 16:00:00, so the
    // difference shrinks from 14 to 13 hours.
    EXPECT_THAT(u8(tooltipAt(utc(2026, 3, 8, 7, 0, 0))),
                HasSubstr(u8(u"NY: 3月8日(日) 03:00:00 (時差 -13:00)\n")));
}

TEST_F(HoverFixture, ZonesAcrossTheEndOfSummerTime) {
    // 2026-10-25 01:00 UTC: Berlin goes back from 03:00 CEST to 02:00 CET.
    EXPECT_THAT(u8(tooltipAt(utc(2026, 10, 25, 0, 59, 59))),
                HasSubstr(u8(u"Berlin: 10月25日(日) 02:59:59 (時差 -7:00)\n")));
    // Berlin's clock drops back from 02:59:59 while local time goes from 09:59:59 to 10:00:00,
    // widening the difference from 7 to 8 hours. The hour from 02:00 occurs twice that night, so
    // only the instant can tell which offset applies.
    EXPECT_THAT(u8(tooltipAt(utc(2026, 10, 25, 1, 0, 0))),
                HasSubstr(u8(u"Berlin: 10月25日(日) 02:00:00 (時差 -8:00)\n")));
}

TEST_F(HoverFixture, AccessibleNameReadsPowerAndTimeWhenAsked) {
    services.power = power(0, 55, 3600, 7200);
    HoverDetails details(services, zones, [] { return utc(2026, 12, 17, 7, 42, 5); });
    // Building HoverDetails must not read power yet, and asking for the name must read it exactly
    // once; a value cached at construction would grow stale.
    EXPECT_EQ(services.powerReads, 0);
    EXPECT_EQ(details.accessibleName(settings), u"12月17日 木曜日 16時42分05秒 バッテリー 55%");
    EXPECT_EQ(services.powerReads, 1);
}

TEST_F(HoverFixture, NextUpdateComesJustPastTheNextSecond) {
    HoverDetails details(services, zones,
                         [] { return utc(2026, 12, 17, 7, 42, 5) + milliseconds(300); });
    // At 300 ms into the second, 700 ms remain. The wait must be strictly longer, so that the
    // update lands after the second has changed rather than just before it, yet less than 50 ms
    // late.
    EXPECT_GT(details.untilNextSecond(), milliseconds(700));
    EXPECT_LT(details.untilNextSecond(), milliseconds(750));
}

} // namespace
