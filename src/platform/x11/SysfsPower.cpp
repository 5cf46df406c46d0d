#include "platform/x11/SysfsPower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t Unknown32 = 0xFFFFFFFF;
// Win32's battery flag for a battery that is charging; without a battery the flag stays
// "cannot tell".
constexpr std::uint8_t ChargingFlag = 8;

// An open descriptor, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : FFd(fd) {}
    ~Descriptor() {
        if (FFd >= 0) {
            ::close(FFd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }

private:
    int FFd;
};

// The first line of an attribute, trailing blanks dropped. Attributes are small regular files:
// anything else (a FIFO, a device, a folder) reads as missing and never blocks.
std::optional<std::string> readText(int supply, const char* attribute) {
    const Descriptor file(
        ::openat(supply, attribute, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    char buffer[128];
    const ssize_t size = ::read(file.get(), buffer, sizeof buffer);
    if (size <= 0) {
        return std::nullopt;
    }
    std::string_view text(buffer, static_cast<std::size_t>(size));
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos && text.size() == sizeof buffer) {
        return std::nullopt; // a first line longer than any value read here
    }
    text = text.substr(0, newline);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

bool isLeadingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A whole decimal number, optionally signed; anything else reads as missing.
std::optional<std::int64_t> parseNumber(std::string_view text) {
    while (!text.empty() && isLeadingSpace(text.front())) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [used, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || used != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> readNumber(int supply, const char* attribute) {
    const auto text = readText(supply, attribute);
    return text ? parseNumber(*text) : std::nullopt;
}

// Supplies that power the machine itself: a mouse's battery reports scope "Device".
bool powersSystem(int supply) {
    return readText(supply, "scope").value_or("System") != "Device";
}

bool isExternalSupply(const std::string& type) {
    return type == "Mains" || type == "USB" || type == "Wireless";
}

struct Battery {
    std::optional<std::int64_t> capacity;
    std::string status;
    // Energy in µWh with power in µW, or charge in µAh with current in µA.
    std::optional<std::int64_t> now;
    std::optional<std::int64_t> full;
    std::optional<std::int64_t> rate;
    std::optional<std::int64_t> timeToEmpty; // seconds
};

Battery readBattery(int supply) {
    Battery b;
    b.capacity = readNumber(supply, "capacity");
    b.status = readText(supply, "status").value_or("");
    b.timeToEmpty = readNumber(supply, "time_to_empty_now");
    b.now = readNumber(supply, "energy_now");
    if (b.now) {
        b.full = readNumber(supply, "energy_full");
        b.rate = readNumber(supply, "power_now");
    } else {
        b.now = readNumber(supply, "charge_now");
        b.full = readNumber(supply, "charge_full");
        b.rate = readNumber(supply, "current_now");
    }
    return b;
}

std::uint8_t percentOf(const Battery& b) {
    if (b.capacity) {
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>(*b.capacity, 0, 100));
    }
    if (b.now && b.full && *b.full > 0) {
        const double percent =
            std::round(static_cast<double>(*b.now) * 100.0 / static_cast<double>(*b.full));
        return static_cast<std::uint8_t>(std::clamp(percent, 0.0, 100.0));
    }
    return 255;
}

std::uint32_t secondsOrUnknown(std::optional<double> seconds) {
    if (!seconds || !(*seconds >= 0.0) || *seconds >= static_cast<double>(Unknown32)) {
        return Unknown32;
    }
    return static_cast<std::uint32_t>(std::llround(*seconds));
}

// Times are only known while the battery runs the machine.
void fillTimes(const Battery& b, PowerStatus& status) {
    if (b.status != "Discharging") {
        return;
    }
    const bool rateKnown = b.rate && *b.rate > 0;
    std::optional<double> left;
    if (b.timeToEmpty && *b.timeToEmpty > 0) {
        left = static_cast<double>(*b.timeToEmpty);
    } else if (rateKnown && b.now) {
        left = static_cast<double>(*b.now) * 3600.0 / static_cast<double>(*b.rate);
    }
    status.batteryLifeTime = secondsOrUnknown(left);
    if (rateKnown && b.full && *b.full > 0) {
        status.batteryFullLifeTime =
            secondsOrUnknown(static_cast<double>(*b.full) * 3600.0 / static_cast<double>(*b.rate));
    }
}

} // namespace

SysfsPower::SysfsPower(fs::path root, SteadyClock clock)
    : FRoot(std::move(root)), FClock(std::move(clock)) {}

// Lists the kept folder into FNames; false when there is no folder to list or it lists
// nothing at all (a live folder lists at least "." and "..").
bool SysfsPower::listKeptFolder() {
    FNames.clear();
    if (!FFolder) {
        return false;
    }
    ::rewinddir(FFolder.get());
    std::size_t entries = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(FFolder.get());
        if (entry == nullptr) {
            return errno == 0 && entries > 0;
        }
        ++entries;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            FNames.emplace_back(name);
        }
    }
}

// A folder removed since it was opened (even one made again under the same name) lists
// nothing through the kept handle: only then is the path looked up again, so a read at rest
// costs no path walk.
void SysfsPower::listSupplies() {
    FListedAt = FClock();
    if (!listKeptFolder()) {
        FFolder.reset(::opendir(FRoot.c_str()));
        if (!listKeptFolder()) {
            FNames.clear();
        }
    }
    std::sort(FNames.begin(), FNames.end());
}

PowerStatus SysfsPower::read() {
    if (!FListedAt || FClock() - *FListedAt >= ListInterval) {
        listSupplies();
    }
    PowerStatus status;
    if (!readSupplies(status)) {
        listSupplies();
        status = PowerStatus{};
        readSupplies(status);
    }
    return status;
}

// False when a listed supply has gone: the folder must be listed again.
bool SysfsPower::readSupplies(PowerStatus& status) {
    bool anyExternal = false;
    bool externalOnline = false;
    std::optional<Battery> battery;
    for (const std::string& name : FNames) {
        const Descriptor supply(
            ::openat(::dirfd(FFolder.get()), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!supply && errno == ENOENT) {
            return false;
        }
        if (!supply || !powersSystem(supply.get())) {
            continue;
        }
        const std::string type = readText(supply.get(), "type").value_or("");
        if (isExternalSupply(type)) {
            if (const auto online = readNumber(supply.get(), "online")) {
                anyExternal = true;
                externalOnline = externalOnline || *online != 0;
            }
        } else if (type == "Battery" && !battery &&
                   readNumber(supply.get(), "present").value_or(1)) {
            battery = readBattery(supply.get());
        }
    }

    if (anyExternal) {
        status.acLineStatus = externalOnline ? 1 : 0;
    } else if (battery) {
        status.acLineStatus = battery->status == "Discharging" ? 0 : 1;
    }
    if (battery) {
        status.batteryPercent = percentOf(*battery);
        status.batteryFlag = battery->status == "Charging" ? ChargingFlag : 0;
        fillTimes(*battery, status);
    }
    return true;
}
