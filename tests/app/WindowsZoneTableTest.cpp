/*
 * Checks the lookup from IANA time zone names to Windows zone names in two ways. A parameterised
 * test runs one lookup for each listed pair, including names that must give no zone. A separate
 * test walks the whole table by index and checks its order.
 */
#include "core/app/WindowsZoneTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Both views point at string literals, which outlive the test run, so cases can be copied freely.
struct ZoneCase {
    std::string_view iana;
    // nullopt means the lookup must find nothing, which differs from finding an empty name.
    std::optional<std::string_view> windows;
};

class WindowsZones : public testing::TestWithParam<ZoneCase> {};

TEST_P(WindowsZones, MapsTheIanaName) {
    EXPECT_EQ(WindowsZoneTable::windowsZoneOf(GetParam().iana), GetParam().windows);
}

// Etc/GMT-9 follows the POSIX sign, so it is nine hours ahead of UTC and shares Tokyo's zone.
INSTANTIATE_TEST_SUITE_P(
    Cldr, WindowsZones,
    testing::Values(
        // The territory's zone, and others that keep its time.
        ZoneCase{"America/New_York", "Eastern Standard Time"},
        ZoneCase{"America/Detroit", "Eastern Standard Time"},
        ZoneCase{"Asia/Tokyo", "Tokyo Standard Time"},
        ZoneCase{"Europe/London", "GMT Standard Time"},
        ZoneCase{"Europe/Berlin", "W. Europe Standard Time"},
        ZoneCase{"Pacific/Auckland", "New Zealand Standard Time"},
        ZoneCase{"Australia/Sydney", "AUS Eastern Standard Time"}, ZoneCase{"Etc/UTC", "UTC"},
        ZoneCase{"Etc/GMT-9", "Tokyo Standard Time"},
        // CLDR keeps old names: the tz database's current ones and links map the same.
        ZoneCase{"Asia/Calcutta", "India Standard Time"},
        ZoneCase{"Asia/Kolkata", "India Standard Time"},
        ZoneCase{"Europe/Kyiv", "FLE Standard Time"},
        ZoneCase{"America/Argentina/Buenos_Aires", "Argentina Standard Time"},
        ZoneCase{"Pacific/Chuuk", "West Pacific Standard Time"},
        ZoneCase{"US/Eastern", "Eastern Standard Time"}, ZoneCase{"Japan", "Tokyo Standard Time"},
        // Exact names only: no other case, no paths, nothing Windows has no zone for.
        ZoneCase{"asia/tokyo", std::nullopt}, ZoneCase{"Asia/Tokyo/", std::nullopt},
        ZoneCase{"../Asia/Tokyo", std::nullopt}, ZoneCase{"", std::nullopt},
        ZoneCase{"Nowhere/Moon", std::nullopt}, ZoneCase{"Antarctica/Troll", std::nullopt}),
    [](const auto& info) {
        std::string name;
        // The cast matters because std::isalnum is undefined for negative char values.
        for (const char c : info.param.iana)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        // The index keeps names unique and non-empty: Etc/GMT-9 becomes 8_Etc_GMT_9, and the empty
        // name becomes 19_.
        return std::to_string(info.index) + "_" + name;
    });

TEST(WindowsZones, TableIsSortedWithoutRepeats) {
    // Stops here on a short table, since the loop below would pass on an empty one.
    ASSERT_GT(WindowsZoneTable::size(), 500u);
    // Starts at 1 so that i - 1 cannot wrap; strict less-than between neighbours rules out repeats
    // as well as disorder.
    for (std::size_t i = 1; i < WindowsZoneTable::size(); ++i)
        EXPECT_LT(WindowsZoneTable::ianaAt(i - 1), WindowsZoneTable::ianaAt(i)) << i;
}

} // namespace
