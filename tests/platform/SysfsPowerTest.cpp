#include "platform/x11/SysfsPower.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t Unknown = 0xFFFFFFFF;

// One supply folder: file name -> content (the kernel ends each value with a newline).
using Supply = std::map<std::string, std::string>;

class PowerTree {
public:
    PowerTree() {
        std::string pattern = (fs::temp_directory_path() / "hovra-power-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    ~PowerTree() { fs::remove_all(root_); }

    void add(const std::string& name, const Supply& files) {
        fs::create_directories(root_ / name);
        for (const auto& [file, content] : files) {
            std::ofstream(root_ / name / file) << content << '\n';
        }
    }
    void remove(const std::string& name) { fs::remove_all(root_ / name); }
    void removeRoot() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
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
             {1, 100, Unknown, Unknown, 8}}));

// One object read before and after the folders change on disk, as the clock reads it each
// second. What was there is read anew each time; a new supply counts once the folder is listed
// again, within the listing interval.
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
    now += SysfsPower::ListInterval - std::chrono::milliseconds(1);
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
                             {1, 255, Unknown, Unknown}},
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
                             OnBattery, [](PowerTree& t) { t.removeRoot(); }, PowerStatus{}},
                      Change{"folder removed and made again under the same name",
                             [](PowerTree& t) { t.add("BAT0", Discharging); }, OnBattery,
                             [](PowerTree& t) {
                                 t.removeRoot();
                                 t.add("BAT1", Charging);
                             },
                             OnCharge}));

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
