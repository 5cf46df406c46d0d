#include "platform/linux/SysfsPower.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

void PrintTo(const PowerStatus& s, std::ostream* out) {
    *out << "{ac " << int(s.acLineStatus) << ", " << int(s.batteryPercent) << "%, life "
         << s.batteryLifeTime << ", full " << s.batteryFullLifeTime << ", flag "
         << int(s.batteryFlag) << "}";
}

namespace {

constexpr std::uint32_t Unknown = 0xFFFFFFFF;

// One supply folder: file name -> content (the kernel ends each value with a newline).
using Supply = std::map<std::string, std::string>;

class PowerTree {
public:
    PowerTree() {
        std::string pattern = (fs::temp_directory_path() / "hovra-power-XXXXXX").string();
        FRoot = ::mkdtemp(pattern.data());
    }
    ~PowerTree() { fs::remove_all(FRoot); }

    // A value "<empty>" makes a file of no bytes at all.
    void add(const std::string& name, const Supply& files) {
        fs::create_directories(FRoot / name);
        for (const auto& [file, content] : files) {
            std::ofstream written(FRoot / name / file);
            if (content != "<empty>") {
                written << content << '\n';
            }
        }
    }
    void remove(const std::string& name) { fs::remove_all(FRoot / name); }
    void removeRoot() { fs::remove_all(FRoot); }
    const fs::path& root() const { return FRoot; }

private:
    fs::path FRoot;
};

struct Case {
    const char* what;
    std::map<std::string, Supply> supplies;
    PowerStatus expected;
};

class SysfsPowerCases : public ::testing::TestWithParam<Case> {};

TEST_P(SysfsPowerCases, ReadsTheTree) {
    PowerTree tree;
    for (const auto& [name, files] : GetParam().supplies) {
        tree.add(name, files);
    }
    EXPECT_EQ(SysfsPower(tree.root()).read(), GetParam().expected) << GetParam().what;
}

const Supply Mains{{"type", "Mains"}, {"online", "1"}};
const Supply MainsOff{{"type", "Mains"}, {"online", "0"}};

INSTANTIATE_TEST_SUITE_P(
    Trees, SysfsPowerCases,
    ::testing::Values(
        Case{"no supplies: a desktop or a container", {}, {1, 255, Unknown, Unknown}},
        Case{"mains only", {{"AC", Mains}}, {1, 255, Unknown, Unknown}},
        Case{"charging laptop",
             {{"AC", Mains},
              {"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "80"}}}},
             {1, 80, Unknown, Unknown, 8}},
        Case{"discharging with the kernel's own estimate",
             {{"AC", MainsOff},
              {"BAT0",
               {{"type", "Battery"},
                {"status", "Discharging"},
                {"capacity", "55"},
                {"time_to_empty_now", "5400"},
                {"energy_now", "30000000"},
                {"energy_full", "50000000"},
                {"power_now", "10000000"}}}},
             {0, 55, 5400, 18000, 0}},
        Case{"discharging, times from energy and power",
             {{"ADP1", MainsOff},
              {"BAT1",
               {{"type", "Battery"},
                {"status", "Discharging"},
                {"capacity", "60"},
                {"energy_now", "30000000"},
                {"energy_full", "50000000"},
                {"power_now", "10000000"}}}},
             {0, 60, 10800, 18000, 0}},
        Case{"discharging, times from charge and current, percent from charge",
             {{"BAT0",
               {{"type", "Battery"},
                {"status", "Discharging"},
                {"charge_now", "2000000"},
                {"charge_full", "4000000"},
                {"current_now", "1000000"}}}},
             {0, 50, 7200, 14400, 0}},
        Case{"battery without mains entry, not discharging",
             {{"BAT0", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "100"}}}},
             {1, 100, Unknown, Unknown, 0}},
        Case{"a mouse's battery does not count",
             {{"hidpp_battery_0",
               {{"type", "Battery"},
                {"scope", "Device"},
                {"capacity", "10"},
                {"status", "Discharging"}}}},
             {1, 255, Unknown, Unknown}},
        Case{"absent battery does not count",
             {{"AC", Mains}, {"BAT0", {{"type", "Battery"}, {"present", "0"}}}},
             {1, 255, Unknown, Unknown}},
        Case{"USB-C charger online, mains entry offline",
             {{"AC", MainsOff}, {"ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}}}},
             {1, 255, Unknown, Unknown}},
        Case{"garbage values read as unknown",
             {{"AC", {{"type", "Mains"}, {"online", "x"}}},
              {"BAT0",
               {{"type", "Battery"},
                {"status", "Discharging"},
                {"capacity", "lots"},
                {"power_now", "0"},
                {"energy_now", "-5"}}}},
             {0, 255, Unknown, Unknown, 0}},
        Case{"capacity out of range is clamped",
             {{"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "130"}}}},
             {1, 100, Unknown, Unknown, 8}},
        Case{"empty attributes read as missing",
             {{"AC", {{"type", "Mains"}, {"online", "<empty>"}}},
              {"BAT0",
               {{"type", "Battery"},
                {"status", "<empty>"},
                {"capacity", "<empty>"},
                {"energy_now", ""},
                {"energy_full", "<empty>"}}}},
             {1, 255, Unknown, Unknown, 0}},
        Case{"a value too long for any attribute reads as missing",
             {{"BAT0",
               {{"type", "Battery"},
                {"status", "Discharging"},
                {"capacity", std::string(200, '7')}}}},
             {0, 255, Unknown, Unknown, 0}},
        Case{"a type that is garbage is no supply",
             {{"BAT0", {{"type", "B\x01ttery"}, {"status", "Discharging"}, {"capacity", "5"}}}},
             {1, 255, Unknown, Unknown}}));

// Several batteries count together, as Windows counts them: the energies (or charges) now over
// those at full, a battery without figures left out; mains online when any mains supply is.
const Supply Internal{{"type", "Battery"},         {"status", "Discharging"},
                      {"capacity", "90"},          {"energy_now", "18000000"},
                      {"energy_full", "20000000"}, {"power_now", "6000000"}};
const Supply External{{"type", "Battery"},        {"status", "Unknown"},       {"capacity", "20"},
                      {"energy_now", "12000000"}, {"energy_full", "60000000"}, {"power_now", "0"}};

INSTANTIATE_TEST_SUITE_P(
    SeveralBatteries, SysfsPowerCases,
    ::testing::Values(
        Case{"two batteries, one discharging: energies summed, times from the sums",
             {{"AC", MainsOff}, {"BAT0", Internal}, {"BAT1", External}},
             // 30 of 80 Wh; 30 Wh at 6 W is 5 h, 80 Wh 13 h 20 min.
             {0, 38, 18000, 48000, 0}},
        Case{"two batteries on mains",
             {{"AC", Mains},
              {"BAT0",
               {{"type", "Battery"},
                {"status", "Charging"},
                {"capacity", "50"},
                {"energy_now", "10000000"},
                {"energy_full", "20000000"}}},
              {"BAT1",
               {{"type", "Battery"},
                {"status", "Full"},
                {"capacity", "100"},
                {"energy_now", "60000000"},
                {"energy_full", "60000000"}}}},
             {1, 88, Unknown, Unknown, 8}},
        Case{"a battery without figures is left out",
             {{"BAT0", Internal},
              {"BAT1", {{"type", "Battery"}, {"status", "Unknown"}, {"capacity", "3"}}}},
             {0, 90, 10800, 12000, 0}},
        Case{"a battery whose full figure is garbage is left out",
             {{"BAT0", Internal},
              {"BAT1", {{"type", "Battery"}, {"energy_now", "5000000"}, {"energy_full", "x"}}}},
             {0, 90, 10800, 12000, 0}},
        Case{"charges summed where every battery counts in charge",
             {{"BAT0",
               {{"type", "Battery"},
                {"status", "Discharging"},
                {"charge_now", "1000000"},
                {"charge_full", "4000000"},
                {"current_now", "500000"}}},
              {"BAT1",
               {{"type", "Battery"},
                {"status", "Idle"},
                {"charge_now", "3000000"},
                {"charge_full", "4000000"}}}},
             {0, 50, 28800, 57600, 0}},
        Case{"a battery in charge beside one in energy counts by its design voltage",
             {{"BAT0",
               {{"type", "Battery"},
                {"status", "Full"},
                {"energy_now", "20000000"},
                {"energy_full", "20000000"}}},
              {"BAT1",
               {{"type", "Battery"},
                {"status", "Charging"},
                {"charge_now", "1000000"},
                {"charge_full", "2000000"},
                {"voltage_min_design", "10000000"}}}},
             // 20 + 10 of 20 + 20 Wh.
             {1, 75, Unknown, Unknown, 8}},
        Case{"a battery in charge without a design voltage is left out beside one in energy",
             {{"BAT0",
               {{"type", "Battery"},
                {"status", "Full"},
                {"energy_now", "20000000"},
                {"energy_full", "20000000"}}},
              {"BAT1",
               {{"type", "Battery"},
                {"status", "Charging"},
                {"charge_now", "1000000"},
                {"charge_full", "4000000"}}}},
             {1, 100, Unknown, Unknown, 8}},
        Case{"batteries with a charge in percent only count alike",
             {{"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "40"}}},
              {"BAT1", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "61"}}}},
             {1, 51, Unknown, Unknown, 8}},
        Case{"one mains supply online of two",
             {{"AC", MainsOff}, {"AC2", Mains}, {"BAT0", Internal}},
             {1, 90, 10800, 12000, 0}}));

// One object read before and after the folders change on disk, as the clock reads it each
// second. What changes is read anew each time; a new supply, or one that has gone, counts once
// the folder is listed again, within the listing interval. (The kernel's attributes of a supply
// that has gone fail to read, which lists the folder at once; files of a temporary folder stay
// readable through the descriptors kept open until the listing drops them.)
struct Change {
    const char* what;
    std::function<void(PowerTree&)> before;
    PowerStatus first;
    std::function<void(PowerTree&)> change;
    PowerStatus second;
    bool atOnce = true; // false: seen at the next listing
};

class SysfsPowerChanges : public ::testing::TestWithParam<Change> {};

TEST_P(SysfsPowerChanges, TheChangeCountsAtTheNextReadOrListing) {
    PowerTree tree;
    GetParam().before(tree);
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    SysfsPower power(tree.root(), [&] { return now; });
    EXPECT_EQ(power.read(), GetParam().first) << GetParam().what;
    now += std::chrono::seconds(5) - std::chrono::milliseconds(1);
    GetParam().change(tree);
    if (!GetParam().atOnce) {
        EXPECT_EQ(power.read(), GetParam().first) << GetParam().what << ", not listed yet";
        now += std::chrono::milliseconds(1);
    }
    EXPECT_EQ(power.read(), GetParam().second) << GetParam().what;
    EXPECT_EQ(power.read(), GetParam().second) << GetParam().what << ", read again";
}

const Supply Charging{{"type", "Battery"}, {"status", "Charging"}, {"capacity", "80"}};
const Supply Discharging{{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "60"}};
const PowerStatus OnCharge{1, 80, Unknown, Unknown, 8};
const PowerStatus OnBattery{0, 60, Unknown, Unknown, 0};

INSTANTIATE_TEST_SUITE_P(
    Changes, SysfsPowerChanges,
    ::testing::Values(Change{"mains plugged in",
                             [](PowerTree& t) { t.add("BAT0", Discharging); },
                             OnBattery,
                             [](PowerTree& t) { t.add("AC", Mains); },
                             {1, 60, Unknown, Unknown, 0},
                             false},
                      Change{"battery removed",
                             [](PowerTree& t) {
                                 t.add("AC", Mains);
                                 t.add("BAT0", Charging);
                             },
                             OnCharge,
                             [](PowerTree& t) { t.remove("BAT0"); },
                             {1, 255, Unknown, Unknown},
                             false},
                      Change{"a value changed in place",
                             [](PowerTree& t) { t.add("BAT0", Charging); },
                             OnCharge,
                             [](PowerTree& t) {
                                 t.add("BAT0", {{"capacity", "79"}});
                             },
                             {1, 79, Unknown, Unknown, 8}},
                      Change{"folder missing at first, made later",
                             [](PowerTree& t) { t.removeRoot(); }, PowerStatus{},
                             [](PowerTree& t) { t.add("BAT0", Charging); }, OnCharge, false},
                      Change{"folder removed", [](PowerTree& t) { t.add("BAT0", Discharging); },
                             OnBattery, [](PowerTree& t) { t.removeRoot(); }, PowerStatus{}, false},
                      Change{"folder removed and made again under the same name",
                             [](PowerTree& t) { t.add("BAT0", Discharging); }, OnBattery,
                             [](PowerTree& t) {
                                 t.removeRoot();
                                 t.add("BAT1", Charging);
                             },
                             OnCharge, false},
                      Change{"a battery made anew under its name is read anew",
                             [](PowerTree& t) { t.add("BAT0", Discharging); },
                             OnBattery,
                             [](PowerTree& t) {
                                 t.remove("BAT0");
                                 t.add("BAT0", {{"type", "Mains"}, {"online", "1"}});
                             },
                             {1, 255, Unknown, Unknown},
                             false}));

// What never changes is read when the supply is first listed, not at every read: a type, a
// scope or a design voltage written over later changes nothing until the supply is made anew.
TEST(SysfsPower, WhatNeverChangesIsReadOncePerSupply) {
    PowerTree tree;
    tree.add("BAT0", Discharging);
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    SysfsPower power(tree.root(), [&] { return now; });
    ASSERT_EQ(power.read(), OnBattery);
    tree.add("BAT0", {{"type", "Mains"}, {"scope", "Device"}, {"capacity", "59"}});
    EXPECT_EQ(power.read(), (PowerStatus{0, 59, Unknown, Unknown, 0})) << "the value is read anew";
    now += std::chrono::seconds(5);
    EXPECT_EQ(power.read(), (PowerStatus{0, 59, Unknown, Unknown, 0})) << "listed again, the same";

    // A charge turned into energy by the design voltage it had when first listed: 20 + 10 of
    // 20 + 20 Wh. At 20 V it would be 20 + 20 of 20 + 40 Wh.
    PowerTree mixed;
    mixed.add("BAT0", {{"type", "Battery"},
                       {"status", "Full"},
                       {"energy_now", "20000000"},
                       {"energy_full", "20000000"}});
    mixed.add("BAT1", {{"type", "Battery"},
                       {"status", "Charging"},
                       {"charge_now", "1000000"},
                       {"charge_full", "2000000"},
                       {"voltage_min_design", "10000000"}});
    SysfsPower mixedPower(mixed.root(), [&] { return now; });
    ASSERT_EQ(mixedPower.read(), (PowerStatus{1, 75, Unknown, Unknown, 8}));
    mixed.add("BAT1", {{"voltage_min_design", "20000000"}});
    now += std::chrono::seconds(5);
    EXPECT_EQ(mixedPower.read(), (PowerStatus{1, 75, Unknown, Unknown, 8}));
}

// A read takes what the charge rests on (mains online, each battery's energy now); what only
// estimates (rates, times) or seldom changes (the figures at full) is read at each listing.
TEST(SysfsPower, TheChargeIsReadEverySecondTheEstimatesAtEachListing) {
    PowerTree tree;
    tree.add("AC", MainsOff);
    tree.add("BAT0", Internal);
    tree.add("BAT1", External);
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    SysfsPower power(tree.root(), [&] { return now; });
    ASSERT_EQ(power.read(), (PowerStatus{0, 38, 18000, 48000, 0}));
    tree.add("BAT0", {{"energy_now", "12000000"}, {"power_now", "12000000"}});
    tree.add("AC", {{"online", "1"}});
    // 24 of 80 Wh; still 6 W: 4 h and 13 h 20 min.
    EXPECT_EQ(power.read(), (PowerStatus{1, 30, 14400, 48000, 0}));
    now += std::chrono::seconds(5);
    // At 12 W: 2 h and 6 h 40 min.
    EXPECT_EQ(power.read(), (PowerStatus{1, 30, 7200, 24000, 0}));
}

// Plugged in and out between listings: the battery's status is read every second, and a
// battery that starts or stops discharging is read whole at once, so that the charging mark
// shows and the times come from the rate of the new state, never from the old one's.
TEST(SysfsPower, AChargerPluggedInOrOutCountsWholeAtTheNextRead) {
    PowerTree tree;
    tree.add("AC", MainsOff);
    tree.add("BAT0", {{"type", "Battery"},
                      {"status", "Discharging"},
                      {"energy_now", "30000000"},
                      {"energy_full", "60000000"},
                      {"power_now", "10000000"}});
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    SysfsPower power(tree.root(), [&] { return now; });
    // 30 of 60 Wh at 10 W: 3 h, 6 h at full.
    ASSERT_EQ(power.read(), (PowerStatus{0, 50, 10800, 21600, 0}));

    now += std::chrono::seconds(1);
    tree.add("AC", {{"online", "1"}});
    tree.add("BAT0", {{"status", "Charging"}, {"power_now", "25000000"}});
    EXPECT_EQ(power.read(), (PowerStatus{1, 50, Unknown, Unknown, 8})) << "plugged in";

    now += std::chrono::seconds(1);
    tree.add("AC", {{"online", "0"}});
    tree.add("BAT0", {{"status", "Discharging"}, {"power_now", "20000000"}});
    // At 20 W: 1 h 30 min, 3 h at full.
    EXPECT_EQ(power.read(), (PowerStatus{0, 50, 5400, 10800, 0})) << "unplugged";
}

// Between the listing and the reading the second battery goes, as a battery pulled out of its
// bay: the read stays whole (its last values, or none), and at the next listing it is gone.
TEST(SysfsPower, ABatteryThatVanishesMidReadCountsNoMoreAtTheNextListing) {
    PowerTree tree;
    tree.add("AC", MainsOff);
    tree.add("BAT0", Internal);
    tree.add("BAT1", External);
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    SysfsPower power(tree.root(), [&] { return now; });
    const PowerStatus both{0, 38, 18000, 48000, 0};
    ASSERT_EQ(power.read(), both);
    tree.remove("BAT1");
    EXPECT_EQ(power.read(), both) << "its last values, read through what was kept open";
    now += std::chrono::seconds(5);
    EXPECT_EQ(power.read(), (PowerStatus{0, 90, 10800, 12000, 0}));

    // A name listed whose folder cannot be opened (here: no folder at all) is no supply.
    std::ofstream(tree.root() / "BAT1") << "Battery\n";
    now += std::chrono::seconds(5);
    EXPECT_EQ(power.read(), (PowerStatus{0, 90, 10800, 12000, 0}));
}

// A FIFO where an attribute should be must neither block the read nor count as a value.
TEST(SysfsPower, AttributeThatIsNoPlainFileReadsAsMissing) {
    PowerTree tree;
    tree.add("BAT0", {{"type", "Battery"}, {"status", "Charging"}});
    ASSERT_EQ(::mkfifo((tree.root() / "BAT0" / "capacity").c_str(), 0600), 0);
    EXPECT_EQ(SysfsPower(tree.root()).read(), (PowerStatus{1, 255, Unknown, Unknown, 8}));
}

TEST(SysfsPower, MissingFolderReadsAsMainsWithoutBattery) {
    EXPECT_EQ(SysfsPower("/nonexistent/power_supply").read(), (PowerStatus{}));
}

} // namespace
