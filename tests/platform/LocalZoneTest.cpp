#include "platform/linux/LocalZone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

void PrintTo(const LocalTime& t, std::ostream* out) {
    *out << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
         << t.second << " weekday " << t.dayOfWeek;
}

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

const fs::path ZoneInfo = "/usr/share/zoneinfo";

// Monday 15 January 2024, 09:05:07 UTC.
constexpr sys_seconds MondayInUtc = sys_days{2024y / January / 15} + 9h + 5min + 7s;
constexpr LocalTime Monday{2024, 1, 15, 9, 5, 7, 2};

// Sets an environment variable for the length of a test and puts the old value back.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            saved_ = old;
        }
        set(value);
    }
    ~EnvScope() { set(saved_ ? saved_->c_str() : nullptr); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

    void set(const char* value) {
        value != nullptr ? (void)::setenv(name_, value, 1) : (void)::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

class LocalZoneTest : public ::testing::Test {
protected:
    LocalZoneTest() {
        std::string pattern = (fs::temp_directory_path() / "hovra-zone-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    ~LocalZoneTest() override { fs::remove_all(folder); }

    // Puts a copy of a system zone file at `to`, replacing what was there in one step.
    void install(const char* zone, const fs::path& to) {
        fs::create_directories(to.parent_path());
        const fs::path fresh = to.string() + ".new";
        fs::copy_file(ZoneInfo / zone, fresh, fs::copy_options::overwrite_existing);
        fs::rename(fresh, to);
    }

    int hourAtMonday() { return zone.toLocalTime(MondayInUtc).hour; }

    fs::path folder;
    LocalZone zone;
    EnvScope tz{"TZ", "UTC0"};
};

TEST_F(LocalZoneTest, ReadsTheWallClockOfTheLocalZone) {
    EXPECT_EQ(zone.toLocalTime(MondayInUtc + 999ms), Monday);
}

TEST_F(LocalZoneTest, FollowsAChangedTimeZone) {
    EXPECT_EQ(hourAtMonday(), 9);
    tz.set("JST-9");
    // 18:05:07 in Tokyo, the same Monday.
    EXPECT_EQ(zone.toLocalTime(MondayInUtc), (LocalTime{2024, 1, 15, 18, 5, 7, 2}));
    tz.set("EST5");
    // 04:05:07 in New York.
    EXPECT_EQ(hourAtMonday(), 4);
}

TEST_F(LocalZoneTest, CrossesMidnightIntoTheNextWeekday) {
    tz.set("JST-9");
    EXPECT_EQ(zone.toLocalTime(MondayInUtc + 6h), (LocalTime{2024, 1, 16, 0, 5, 7, 3}));
}

// Where TZ leads, as the C library reads it. Monday 09:05 UTC is 18:05 in Tokyo, 04:05 in New
// York (winter), 09:05 in London, 14:35 at +05:30.
TEST_F(LocalZoneTest, FindsTheZoneWhereTzLeads) {
    ASSERT_TRUE(fs::exists(ZoneInfo / "Asia/Tokyo")) << "the tzdata package is missing";
    install("America/New_York", folder / "own/Zone");
    install("Asia/Tokyo", folder / "file");
    const std::string file = (folder / "file").string();
    EnvScope tzdir("TZDIR", nullptr);

    struct Case {
        std::string tz;
        int hour;
        int minute = 5;
    };
    const std::vector<Case> cases = {
        {":" + file, 18},         // a file, the C library's way
        {file, 18},               // a file without the colon
        {"Asia/Tokyo", 18},       // a name under the system's zone folder
        {":Europe/London", 9},    // a name with the colon
        {"<+0530>-5:30", 14, 35}, // a TZ text no file holds: 14:35
        {"", 9},                  // empty: UTC
        {":", 9},                 // nothing after the colon: UTC
        {file + "-missing", 9},   // no such file: UTC
        {"/dev/null", 9},         // no zone file: UTC
        {"Not a zone", 9},        // neither file nor TZ text: UTC
    };
    for (const Case& c : cases) {
        tz.set(c.tz.c_str());
        const LocalTime local = zone.toLocalTime(MondayInUtc);
        EXPECT_EQ(local.hour, c.hour) << "TZ=" << c.tz;
        EXPECT_EQ(local.minute, c.minute) << "TZ=" << c.tz;
    }

    tzdir.set(folder.c_str());
    tz.set("own/Zone");
    EXPECT_EQ(hourAtMonday(), 4);
    // A name that is also a TZ text: the file of that name wins.
    install("America/New_York", folder / "JST-9");
    tz.set("JST-9");
    EXPECT_EQ(hourAtMonday(), 4);
}

TEST_F(LocalZoneTest, AReplacedZoneFileIsReadAgain) {
    const fs::path file = folder / "localtime";
    install("UTC", file);
    tz.set((":" + file.string()).c_str());
    EXPECT_EQ(hourAtMonday(), 9);
    install("Asia/Tokyo", file);
    EXPECT_EQ(hourAtMonday(), 18);

    // A link switched to another zone, as a change of the system time zone does it.
    const fs::path link = folder / "link";
    fs::create_symlink(ZoneInfo / "America/New_York", link);
    tz.set(link.c_str());
    EXPECT_EQ(hourAtMonday(), 4);
    fs::remove(link);
    fs::create_symlink(ZoneInfo / "Asia/Tokyo", link);
    EXPECT_EQ(hourAtMonday(), 18);

    // A zone file that appears where there was none.
    tz.set((folder / "later").c_str());
    EXPECT_EQ(hourAtMonday(), 9);
    install("Asia/Tokyo", folder / "later");
    EXPECT_EQ(hourAtMonday(), 18);
}

// Each way the system's zone changes is seen at the very next call, while at rest, and after
// changes to other files in the same folders, the zone file is not looked at.
TEST_F(LocalZoneTest, SeesAChangedZoneFileAtTheNextCallAndOnlyThen) {
    const auto relink = [](const fs::path& target, const fs::path& link) {
        const fs::path fresh = link.string() + ".new";
        fs::create_directories(link.parent_path());
        fs::create_symlink(target, fresh);
        fs::rename(fresh, link); // as a change of the system time zone does it
    };
    const auto rewrite = [](const char* zone, const fs::path& file) {
        std::ifstream in(ZoneInfo / zone, std::ios::binary);
        std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::trunc);
        out << in.rdbuf();
    };

    struct Case {
        const char* what;
        std::function<void(const fs::path&)> setUp;  // in an empty folder
        std::function<void(const fs::path&)> change; // from UTC to Tokyo
        bool watched = true;
    };
    const std::vector<Case> cases = {
        {"a link renamed over the zone link",
         [&](const fs::path& d) { relink(ZoneInfo / "UTC", d / "localtime"); },
         [&](const fs::path& d) { relink(ZoneInfo / "Asia/Tokyo", d / "localtime"); }},
        {"a relative link further along the chain retargeted",
         [&](const fs::path& d) {
             relink("zones/current", d / "localtime");
             relink(ZoneInfo / "UTC", d / "zones/current");
         },
         [&](const fs::path& d) { relink(ZoneInfo / "Asia/Tokyo", d / "zones/current"); }},
        {"the file a link leads to rewritten in place",
         [&](const fs::path& d) {
             install("UTC", d / "zones/Zone");
             relink("zones/Zone", d / "localtime");
         },
         [&](const fs::path& d) { rewrite("Asia/Tokyo", d / "zones/Zone"); }},
        {"the zone file rewritten in place",
         [&](const fs::path& d) { install("UTC", d / "localtime"); },
         [&](const fs::path& d) { rewrite("Asia/Tokyo", d / "localtime"); }},
        {"the zone file replaced by rename",
         [&](const fs::path& d) { install("UTC", d / "localtime"); },
         [&](const fs::path& d) { install("Asia/Tokyo", d / "localtime"); }},
        {"a zone file created where none was", [](const fs::path&) {},
         [](const fs::path& d) { fs::copy_file(ZoneInfo / "Asia/Tokyo", d / "localtime"); }},
        {"a zone file in a folder that did not exist", [](const fs::path&) {},
         [&](const fs::path& d) { install("Asia/Tokyo", d / "later/localtime"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path d = folder / c.what;
        fs::create_directories(d);
        c.setUp(d);
        const fs::path file = c.watched ? d / "localtime" : d / "later/localtime";
        tz.set((":" + file.string()).c_str());
        EXPECT_EQ(hourAtMonday(), 9);

        const std::uint64_t checks = zone.fullChecks();
        for (const fs::path& other : {d / "other", d / "zones/other"}) {
            if (fs::exists(other.parent_path())) {
                install("Asia/Tokyo", other);
                rewrite("UTC", other);
                fs::remove(other);
            }
        }
        EXPECT_EQ(hourAtMonday(), 9);
        EXPECT_EQ(hourAtMonday(), 9);
        if (c.watched) {
            EXPECT_EQ(zone.fullChecks(), checks) << "looked at the zone file with no change";
        }

        c.change(d);
        EXPECT_EQ(hourAtMonday(), 18);
        EXPECT_EQ(hourAtMonday(), 18);
    }
}

// Watched by the program's event loop, the zone reads no file event itself: a change counts
// once the loop has dispatched it.
TEST_F(LocalZoneTest, WatchedByALoopAChangeCountsOnceDispatched) {
    const fs::path file = folder / "localtime";
    install("UTC", file);
    tz.set((":" + file.string()).c_str());
    zone.setWatchedByLoop(true);
    ASSERT_GE(zone.eventDescriptor(), 0);
    EXPECT_EQ(hourAtMonday(), 9);
    EXPECT_FALSE(zone.dispatchEvents()) << "nothing changed";

    install("Asia/Tokyo", file);
    EXPECT_EQ(hourAtMonday(), 9) << "not dispatched yet";
    EXPECT_TRUE(zone.dispatchEvents());
    EXPECT_EQ(hourAtMonday(), 18);
    const std::uint64_t checks = zone.fullChecks();
    EXPECT_EQ(hourAtMonday(), 18);
    EXPECT_EQ(zone.fullChecks(), checks);
}

// Other threads of the program read the environment at any time, so the zone is read again
// without writing it: here the environment lies in read-only memory, where any write to it
// ends the process.
TEST_F(LocalZoneTest, AReplacedZoneFileIsReadWithoutWritingTheEnvironment) {
    const fs::path file = folder / "localtime";
    install("UTC", file);
    const std::string entry = "TZ=:" + file.string();

    const pid_t child = ::fork();
    if (child == 0) {
        const long page = ::sysconf(_SC_PAGESIZE);
        void* memory = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        auto* table = static_cast<char**>(memory);
        char* text = reinterpret_cast<char*>(table + 4);
        std::strcpy(text, entry.c_str());
        table[0] = text;
        table[1] = nullptr;
        ::mprotect(memory, static_cast<std::size_t>(page), PROT_READ);
        environ = table;

        LocalZone own;
        const int before = own.toLocalTime(MondayInUtc).hour;
        install("Asia/Tokyo", file);
        const int after = own.toLocalTime(MondayInUtc).hour;
        ::_exit(before == 9 && after == 18 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
