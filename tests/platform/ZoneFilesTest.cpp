/*
 * Checks how ZoneFiles turns a zone name and a UTC instant into a wall clock. The parameterised
 * tests read the system's tz database, while the ZoneFolder fixture builds a small database of its
 * own, whose files can be swapped between lookups. A hand-moved clock and the reads() counter then
 * show when an answer comes from memory and when from disk. Unknown or malformed names give an
 * empty optional.
 */
#include "platform/linux/ZoneFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

const fs::path ZoneInfo = "/usr/share/zoneinfo";

sys_seconds utc(int y, unsigned m, unsigned d, int h, int min, int s) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

struct Reading {
    const char* zone;
    sys_seconds when;
    LocalTime expected;
};

class SystemZones : public testing::TestWithParam<Reading> {};

// West and east of UTC, on both sides of a change to and from summer time.
TEST_P(SystemZones, GiveTheZonesWallClock) {
    ZoneFiles zones(ZoneInfo);
    // Widens the name one char at a time, which is right only for ASCII names such as those listed
    // below.
    const std::u16string name(GetParam().zone, GetParam().zone + std::strlen(GetParam().zone));
    EXPECT_EQ(zones.zoneTime(name, GetParam().when), GetParam().expected) << GetParam().zone;
}

// The last field is the weekday, Sunday being 1. In New York one second leads from 1:59:59 (UTC-5)
// to 3:00:00 (UTC-4), skipping an hour; in Berlin 2:59:59 is followed by 2:00:00, repeating one.
// Auckland, at UTC+13, is already in the next year.
INSTANTIATE_TEST_SUITE_P(
    TzData, SystemZones,
    testing::Values(
        Reading{"America/New_York", utc(2026, 3, 8, 6, 59, 59), {2026, 3, 8, 1, 59, 59, 1}},
        Reading{"America/New_York", utc(2026, 3, 8, 7, 0, 0), {2026, 3, 8, 3, 0, 0, 1}},
        Reading{"Europe/Berlin", utc(2026, 10, 25, 0, 59, 59), {2026, 10, 25, 2, 59, 59, 1}},
        Reading{"Europe/Berlin", utc(2026, 10, 25, 1, 0, 0), {2026, 10, 25, 2, 0, 0, 1}},
        Reading{"Asia/Tokyo", utc(2026, 12, 17, 7, 42, 5), {2026, 12, 17, 16, 42, 5, 5}},
        Reading{"Asia/Kolkata", utc(2026, 12, 17, 7, 42, 5), {2026, 12, 17, 13, 12, 5, 5}},
        // A link of the tz database is read through.
        Reading{"Asia/Calcutta", utc(2026, 12, 17, 7, 42, 5), {2026, 12, 17, 13, 12, 5, 5}},
        Reading{"Pacific/Auckland", utc(2026, 12, 31, 11, 0, 0), {2027, 1, 1, 0, 0, 0, 6}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, and names must be unique:
        // the index tells the two New York cases apart, as in 0_America_New_York.
        std::string name = std::to_string(info.index) + "_" + info.param.zone;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Names that are no zone names never reach the file system: nothing outside the zone folder
// and nothing but a plain file can be read through the settings file.
TEST(ZoneFiles, OnlyZoneNamesAreLookedUp) {
    ZoneFiles zones(ZoneInfo);
    const auto now = system_clock::now();
    // The explicit length 12 keeps the NUL and the x after it; without it the string would end at
    // the NUL and be the valid Asia/Tokyo.
    for (const std::u16string& name : std::vector<std::u16string>{
             u"", u"/etc/localtime", u"../zoneinfo/Asia/Tokyo", u"Asia/../Asia/Tokyo",
             u"Asia//Tokyo", u"Asia/Tokyo/", u"/Asia/Tokyo", u"Asia/Tokyo ", u".", u"Asia/東京",
             std::u16string(u"Asia/Tokyo\0x", 12), std::u16string(200, u'A')}) {
        EXPECT_FALSE(ZoneFiles::isZoneName(name));
        EXPECT_EQ(zones.zoneTime(name, now), std::nullopt);
    }
    EXPECT_EQ(zones.reads(), 0u);
    EXPECT_TRUE(ZoneFiles::isZoneName(u"America/Argentina/Buenos_Aires"));
    EXPECT_TRUE(ZoneFiles::isZoneName(u"Etc/GMT-14"));
    EXPECT_TRUE(ZoneFiles::isZoneName(u"America/Port-au-Prince"));
}

class ZoneFolder : public testing::Test {
protected:
    ZoneFolder() {
        std::string pattern = (fs::temp_directory_path() / "hovra-zones-XXXXXX").string();
        FFolder = ::mkdtemp(pattern.data());
    }
    ~ZoneFolder() override { fs::remove_all(FFolder); }

    // Overwriting lets a test replace a zone behind the back of a ZoneFiles that has already read
    // it.
    void copyZone(const char* from, const char* to) {
        fs::create_directories((FFolder / to).parent_path());
        fs::copy_file(ZoneInfo / from, FFolder / to, fs::copy_options::overwrite_existing);
    }

    fs::path FFolder;
    steady_clock::time_point FNow{hours(1)};
};

TEST_F(ZoneFolder, AnythingButAZoneFileIsAnUnknownZone) {
    fs::create_directories(FFolder / "Area" / "Folder");
    std::ofstream(FFolder / "Area" / "Text") << "no zone file\n";
    // A blocking open of a FIFO for reading waits for a writer, and none comes here, so a lookup
    // that opened it that way would hang.
    ASSERT_EQ(::mkfifo((FFolder / "Area" / "Fifo").c_str(), 0600), 0);
    ZoneFiles zones(FFolder);
    const auto now = system_clock::now();
    for (const std::u16string_view name :
         {u"Area/Folder", u"Area/Text", u"Area/Fifo", u"Area/None"})
        EXPECT_EQ(zones.zoneTime(name, now), std::nullopt);
}

TEST_F(ZoneFolder, AZoneIsReadOnceAMinute) {
    copyZone("Asia/Tokyo", "Test/Zone");
    ZoneFiles zones(FFolder, [this] { return FNow; });
    const auto when = utc(2026, 12, 17, 7, 42, 5);
    const LocalTime tokyo{2026, 12, 17, 16, 42, 5, 5};
    EXPECT_EQ(zones.zoneTime(u"Test/Zone", when), tokyo);
    copyZone("America/New_York", "Test/Zone");
    // 59 seconds after the first read the old Tokyo answer must still stand, although the file now
    // holds New York; at exactly 60 the file is read again.
    FNow += seconds(60) - seconds(1);
    EXPECT_EQ(zones.zoneTime(u"Test/Zone", when), tokyo);
    EXPECT_EQ(zones.reads(), 1u);
    FNow += seconds(1);
    EXPECT_EQ(zones.zoneTime(u"Test/Zone", when), (LocalTime{2026, 12, 17, 2, 42, 5, 5}));
    EXPECT_EQ(zones.reads(), 2u);
}

TEST_F(ZoneFolder, AZoneInstalledLaterIsFoundAtTheNextRead) {
    ZoneFiles zones(FFolder, [this] { return FNow; });
    const auto when = utc(2026, 12, 17, 7, 42, 5);
    EXPECT_EQ(zones.zoneTime(u"Test/Zone", when), std::nullopt);
    copyZone("Asia/Tokyo", "Test/Zone");
    // A failed lookup is remembered like a successful one, so the new file stays unseen until the
    // minute is over.
    EXPECT_EQ(zones.zoneTime(u"Test/Zone", when), std::nullopt);
    FNow += seconds(60);
    EXPECT_EQ(zones.zoneTime(u"Test/Zone", when), (LocalTime{2026, 12, 17, 16, 42, 5, 5}));
}

} // namespace
