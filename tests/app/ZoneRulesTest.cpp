#include "core/app/ZoneRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

const fs::path ZoneInfo = "/usr/share/zoneinfo";

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::int64_t utc(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return (sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s})
        .time_since_epoch()
        .count();
}

system_clock::time_point at(std::int64_t seconds) {
    return system_clock::time_point{std::chrono::seconds{seconds}};
}

// The C library's answer for one zone: TZ set once, then localtime_r.
class Glibc {
public:
    explicit Glibc(const std::string& tz) {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
        }
        ::setenv("TZ", tz.c_str(), 1);
        ::tzset();
    }
    ~Glibc() {
        saved_ ? (void)::setenv("TZ", saved_->c_str(), 1) : (void)::unsetenv("TZ");
        ::tzset();
    }
    Glibc(const Glibc&) = delete;
    Glibc& operator=(const Glibc&) = delete;

    std::tm at(std::int64_t seconds) const {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm local{};
        ::localtime_r(&t, &local);
        return local;
    }

private:
    std::optional<std::string> saved_;
};

// Compares rules and the C library at `t`; the first few differences are kept.
class Comparison {
public:
    Comparison(const ZoneRules& rules, const Glibc& glibc) : rules_(rules), glibc_(glibc) {}

    long offset(std::int64_t t) const { return glibc_.at(t).tm_gmtoff; }

    void check(std::int64_t t) {
        ++checked;
        const std::tm expected = glibc_.at(t);
        const LocalTime got = rules_.localTime(at(t));
        const LocalTime want{expected.tm_year + 1900, expected.tm_mon + 1,
                             expected.tm_mday,        expected.tm_hour,
                             expected.tm_min,         std::min(expected.tm_sec, 59),
                             expected.tm_wday + 1};
        if (got != want || rules_.offsetAt(t) != expected.tm_gmtoff) {
            if (differences.size() < 5) {
                std::ostringstream text;
                text << "t=" << t << " want " << want.year << '-' << want.month << '-' << want.day
                     << ' ' << want.hour << ':' << want.minute << ':' << want.second << " ("
                     << expected.tm_gmtoff << ") got " << got.year << '-' << got.month << '-'
                     << got.day << ' ' << got.hour << ':' << got.minute << ':' << got.second << " ("
                     << rules_.offsetAt(t) << ')';
                differences.push_back(text.str());
            }
            ++different;
        }
    }

    // Every second around each change of offset the C library makes between `from` and `to`,
    // found by halving the steps between samples.
    void checkChanges(std::int64_t from, std::int64_t to, std::int64_t step) {
        for (std::int64_t t = from; t + step <= to; t += step) {
            check(t);
            if (offset(t) == offset(t + step)) {
                continue;
            }
            std::int64_t before = t, after = t + step; // offset(before) != offset(after)
            while (after - before > 1) {
                const std::int64_t middle = before + (after - before) / 2;
                (offset(middle) == offset(before) ? before : after) = middle;
            }
            for (std::int64_t s = after - 2; s <= after + 1; ++s) {
                check(s);
            }
            ++changes;
        }
    }

    int checked = 0;
    int different = 0;
    int changes = 0;
    std::vector<std::string> differences;

private:
    const ZoneRules& rules_;
    const Glibc& glibc_;
};

void compareWithGlibc(const ZoneRules& rules, const std::string& tz, int fromYear) {
    const Glibc glibc(tz);
    Comparison comparison(rules, glibc);
    // Every change of offset up to 2100 (a step of 9 days finds them all: no zone changes
    // twice within that), then every hour of two years the footer's rule covers.
    comparison.checkChanges(utc(fromYear, 1, 1, 5, 17, 3), utc(2100, 1, 1), 9 * 86'400 + 37);
    for (const int y : {2040, 2099}) {
        for (std::int64_t t = utc(y, 1, 1); t < utc(y + 1, 1, 1); t += 3'600) {
            comparison.check(t);
        }
    }
    // The seconds around the leap second at the end of 2016 (time_t counts it in right/ zones).
    for (std::int64_t t = utc(2016, 12, 31, 23, 58); t < utc(2017, 1, 1, 0, 2); ++t) {
        comparison.check(t);
    }
    EXPECT_EQ(comparison.different, 0)
        << tz << ": " << comparison.different << " of " << comparison.checked << " differ\n"
        << (comparison.differences.empty() ? "" : comparison.differences.front());
    for (const std::string& difference : comparison.differences) {
        ADD_FAILURE() << tz << ' ' << difference;
    }
}

class ZoneFileAgreesWithGlibc : public ::testing::TestWithParam<const char*> {};

TEST_P(ZoneFileAgreesWithGlibc, AtEveryChangeAndEveryHour) {
    const fs::path file = ZoneInfo / GetParam();
    ASSERT_TRUE(fs::exists(file)) << "the tzdata package is missing " << file;
    const std::optional<ZoneRules> rules = ZoneRules::fromTzif(bytesOf(file));
    ASSERT_TRUE(rules);
    compareWithGlibc(*rules, ":" + file.string(), 1850);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneFileAgreesWithGlibc,
                         ::testing::Values("Asia/Tokyo", "America/New_York", "Europe/London",
                                           "Australia/Lord_Howe",  // a saving of 30 minutes
                                           "UTC", "Europe/Dublin", // a negative saving in winter
                                           "America/Nuuk",    // a rule time of -1 hour (version 3)
                                           "Asia/Jerusalem",  // a rule time of 26 hours (version 3)
                                           "Pacific/Chatham", // +12:45 / +13:45
                                           "America/St_Johns",     // -03:30
                                           "Antarctica/Troll",     // a saving of 2 hours
                                           "America/Sao_Paulo",    // southern, no saving since 2019
                                           "Asia/Kolkata",         // +05:30, LMT before
                                           "right/Europe/London"), // with leap seconds
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

class TzTextAgreesWithGlibc : public ::testing::TestWithParam<const char*> {};

TEST_P(TzTextAgreesWithGlibc, AtEveryChangeAndEveryHour) {
    ASSERT_FALSE(fs::exists(ZoneInfo / GetParam())) << "a file would take the C library's turn";
    const std::optional<ZoneRules> rules = ZoneRules::fromPosix(GetParam());
    ASSERT_TRUE(rules);
    // The C library applies a TZ text's dates to the years before 1970 as if they were 1970
    // (their start is taken as 1 January 1970); those years are left out.
    compareWithGlibc(*rules, GetParam(), 1970);
}

INSTANTIATE_TEST_SUITE_P(Texts, TzTextAgreesWithGlibc,
                         ::testing::Values("JST-9", "EST5EDT,M3.2.0,M11.1.0", "<+0545>-5:45",
                                           "AEST-10AEDT,M10.1.0,M4.1.0/3",         // southern
                                           "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", // 30 min
                                           "IST-1GMT0,M10.5.0,M3.5.0/1",           // negative
                                           "EST5EDT,0/0,J365/25",                  // all year
                                           "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", // before midnight
                                           "CET-1CEST,J60/2,J300/3",          // Julian days
                                           "AAA3BBB,59/1:30,300/22:15:30",    // zero-based days
                                           "WET0WEST,M3.5.0/1,M10.5.0",       // default time
                                           "NZST-12NZDT-13:00,M9.5.0/2:00:00,M4.1.0/3"));

TEST(ZoneRulesText, ReadsNamesOffsetsAndRules) {
    struct Case {
        const char* text;
        std::int64_t when;
        std::int32_t offset;
    };
    const std::int64_t january = utc(2024, 1, 15, 12), july = utc(2024, 7, 15, 12);
    for (const Case& c : {
             Case{"JST-9", july, 9 * 3600},
             Case{"UTC0", july, 0},
             Case{"<+0545>-5:45", january, 5 * 3600 + 45 * 60},
             Case{"<-03>3", january, -3 * 3600},
             Case{"EST+5", january, -5 * 3600},
             Case{"EST5EDT", january, -5 * 3600}, // no dates: the rule of the United States
             Case{"EST5EDT", july, -4 * 3600},
             Case{"EST5EDT,", july, -4 * 3600},
             Case{"EST5EDT4,M3.2.0,M11.1.0", july, -4 * 3600},
             Case{"EST5EDT,M13.1.0,M11.1.0", july, -5 * 3600}, // unreadable rule: standard only
             Case{"EST5EDT,M3.2.0", july, -5 * 3600},
             Case{"EST5EDT,M3.2.0,M11.1.0x", july, -5 * 3600},
             Case{"AEST-10AEDT,M10.1.0,M4.1.0/3", january, 11 * 3600},
             Case{"AEST-10AEDT,M10.1.0,M4.1.0/3", july, 10 * 3600},
         }) {
        const std::optional<ZoneRules> rules = ZoneRules::fromPosix(c.text);
        ASSERT_TRUE(rules) << c.text;
        EXPECT_EQ(rules->offsetAt(c.when), c.offset) << c.text;
    }
    for (const char* text : {"", "JS-9", "JST", "<AB>-1", "<ABC-1", "9", "+09", ":JST-9"}) {
        EXPECT_FALSE(ZoneRules::fromPosix(text)) << text;
    }
}

TEST(ZoneRulesText, DefaultIsUtc) {
    const ZoneRules utcRules;
    EXPECT_EQ(utcRules.offsetAt(utc(2024, 7, 1)), 0);
    EXPECT_EQ(utcRules.localTime(at(utc(2024, 2, 29, 23, 59, 59)) + 999ms),
              (LocalTime{2024, 2, 29, 23, 59, 59, 5}));
}

// The header's six counts of a TZif file.
std::vector<std::uint32_t> countsOf(std::string_view bytes) {
    std::vector<std::uint32_t> counts;
    for (std::size_t i = 20; i < 44; i += 4) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            value = (value << 8) | static_cast<unsigned char>(bytes[i + k]);
        }
        counts.push_back(value);
    }
    return counts;
}

// A version 1 file (32-bit times, no footer) says what the full file says over its years.
TEST(ZoneRulesFile, Version1DataAloneReadsTheSame) {
    const std::string bytes = bytesOf(ZoneInfo / "America/New_York");
    ASSERT_GT(bytes.size(), 44u);
    const std::vector<std::uint32_t> c = countsOf(bytes); // isut isstd leap time type char
    const std::size_t block = c[3] * 5 + c[4] * 6 + c[5] + c[2] * 8 + c[1] + c[0];
    ASSERT_GT(c[3], 100u) << "the v1 block holds the transitions up to 2037";
    std::string version1 = bytes.substr(0, 44 + block);
    version1[4] = '\0';

    const std::optional<ZoneRules> full = ZoneRules::fromTzif(bytes);
    const std::optional<ZoneRules> old = ZoneRules::fromTzif(version1);
    ASSERT_TRUE(full && old);
    for (std::int64_t t = utc(1902, 1, 1); t < utc(2037, 1, 1); t += 86'400 / 4 + 11) {
        ASSERT_EQ(old->offsetAt(t), full->offsetAt(t)) << t;
    }
    EXPECT_EQ(old->offsetAt(utc(2037, 7, 1)), -4 * 3600); // the last transition's offset
}

// Cut short anywhere, a file is refused or read without the cut part; never read past.
TEST(ZoneRulesFile, TruncatedOrDamagedFilesAreRefused) {
    const std::string bytes = bytesOf(ZoneInfo / "Europe/London");
    ASSERT_GT(bytes.size(), 100u);
    const std::size_t footer = bytes.rfind('\n', bytes.size() - 2);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::optional<ZoneRules> rules = ZoneRules::fromTzif(bytes.substr(0, size));
        if (size < footer) {
            EXPECT_FALSE(rules) << size;
        }
    }
    EXPECT_FALSE(ZoneRules::fromTzif("TZif2" + std::string(100, '\0')));
    EXPECT_FALSE(ZoneRules::fromTzif(std::string("Tzif") + bytes.substr(4)));
    EXPECT_FALSE(ZoneRules::fromTzif("JST-9"));
}

} // namespace
