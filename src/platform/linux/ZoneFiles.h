#pragma once

#include "core/app/ZoneClock.h"
#include "core/app/ZoneRules.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Other time zones than the local one, read from the system's zone files: the file of a
// zone's name under $TZDIR (default /usr/share/zoneinfo), turned into rules by ZoneRules.
//
// Only names as the tz database writes them are looked up (letters, digits, "_", "-", "+",
// parts joined by "/"): a name from the settings file can never lead out of the zone folder,
// to a device or anywhere else. A zone is read when first asked for and again once it is
// RereadInterval old, so an updated zone file shows within a minute and a tooltip that is
// up costs no file read a second.
class ZoneFiles final : public ZoneClock {
public:
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds RereadInterval{60};

    // An empty `folder` is $TZDIR, else /usr/share/zoneinfo, as each read finds it.
    explicit ZoneFiles(std::filesystem::path folder = {},
                       SteadyClock clock = std::chrono::steady_clock::now);

    std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                      std::chrono::system_clock::time_point when) override;

    // Whether `zone` is written as the tz database writes zone names.
    static bool isZoneName(std::u16string_view zone);

    // How many zone files were read so far.
    std::uint64_t reads() const { return FReads; }

private:
    struct Entry {
        std::optional<ZoneRules> rules;
        std::chrono::steady_clock::time_point readAt;
    };

    std::filesystem::path folder() const;
    std::optional<ZoneRules> load(const std::string& name);

    std::filesystem::path FFolder;
    SteadyClock FClock;
    std::map<std::string, Entry, std::less<>> FZones;
    std::uint64_t FReads = 0;
};
