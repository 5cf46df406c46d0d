#include "platform/linux/SysfsPower.h"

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
#include <utility>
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
    Descriptor() = default;
    explicit Descriptor(int fd) : FFd(fd) {}
    Descriptor(Descriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            FFd = std::exchange(other.FFd, -1);
        }
        return *this;
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }

private:
    void reset() {
        if (FFd >= 0) {
            ::close(FFd);
        }
        FFd = -1;
    }

    int FFd = -1;
};

// Attributes are small regular files: anything else (a FIFO, a device, a folder) reads as
// missing and never blocks.
Descriptor openAttribute(int supply, const char* attribute) {
    Descriptor file(::openat(supply, attribute, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (file && (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))) {
        return Descriptor();
    }
    return file;
}

// The first line of an attribute, trailing blanks dropped; none when it is empty or its first
// line is longer than any value read here.
std::optional<std::string_view> firstLine(const char* buffer, ssize_t size) {
    if (size <= 0) {
        return std::nullopt;
    }
    std::string_view text(buffer, static_cast<std::size_t>(size));
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos && text.size() == 128) {
        return std::nullopt;
    }
    text = text.substr(0, newline);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// An attribute read once, at discovery.
std::optional<std::string> readOnce(int supply, const char* attribute) {
    const Descriptor file = openAttribute(supply, attribute);
    if (!file) {
        return std::nullopt;
    }
    char buffer[128];
    const auto line = firstLine(buffer, ::read(file.get(), buffer, sizeof buffer));
    return line ? std::optional<std::string>(*line) : std::nullopt;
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

bool isExternalSupply(std::string_view type) {
    return type == "Mains" || type == "USB" || type == "Wireless";
}

} // namespace

// Kept attributes read again from their start (the kernel shows a value anew at each read
// from offset 0); ok turns false when a read failed: the supply has gone.
class SysfsPower::KeptRead {
public:
    bool ok = true;

    std::optional<std::string_view> text(const Descriptor& file) {
        if (!file) {
            return std::nullopt;
        }
        const ssize_t size = ::pread(file.get(), FBuffer, sizeof FBuffer, 0);
        if (size < 0 && errno != EAGAIN && errno != EINTR) {
            ok = false;
        }
        return firstLine(FBuffer, size);
    }

    std::optional<std::int64_t> number(const Descriptor& file) {
        const auto line = text(file);
        return line ? parseNumber(*line) : std::nullopt;
    }

    // A figure of energy, charge or their rate: a negative one is none.
    std::optional<double> figure(const Descriptor& file) {
        const auto value = number(file);
        if (!value || *value < 0) {
            return std::nullopt;
        }
        return static_cast<double>(*value);
    }

private:
    char FBuffer[128];
};

namespace {

std::uint32_t secondsOrUnknown(std::optional<double> seconds) {
    if (!seconds || !(*seconds >= 0.0) || *seconds >= static_cast<double>(Unknown32)) {
        return Unknown32;
    }
    return static_cast<std::uint32_t>(std::llround(*seconds));
}

std::uint8_t clampedPercent(double percent) {
    return static_cast<std::uint8_t>(std::clamp(std::round(percent), 0.0, 100.0));
}

// What the batteries of one read come to together.
struct Totals {
    int batteries = 0;
    bool discharging = false;
    bool charging = false;
    // Of the batteries whose figures are known, in one unit (energy, or charge where every
    // battery counts in charge).
    int withFigures = 0;
    double now = 0;
    double full = 0;
    // Of the discharging batteries that report one.
    double rate = 0;
    // A lone battery's own figures, which the kernel works out best.
    std::optional<std::int64_t> capacity;
    std::optional<std::int64_t> timeToEmpty;
    std::int64_t capacitySum = 0;
    int capacities = 0;
};

std::uint8_t percentOf(const Totals& t) {
    if (t.batteries == 1 && t.capacity) {
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>(*t.capacity, 0, 100));
    }
    if (t.withFigures > 0 && t.full > 0) {
        return clampedPercent(t.now * 100.0 / t.full);
    }
    if (t.capacities > 0) {
        // Without figures the batteries' sizes are unknown: each counts alike.
        return clampedPercent(static_cast<double>(t.capacitySum) / t.capacities);
    }
    return 255;
}

// Times are only known while a battery runs the machine.
void fillTimes(const Totals& t, PowerStatus& status) {
    if (!t.discharging) {
        return;
    }
    std::optional<double> left;
    if (t.batteries == 1 && t.timeToEmpty && *t.timeToEmpty > 0) {
        left = static_cast<double>(*t.timeToEmpty);
    } else if (t.rate > 0 && t.withFigures > 0) {
        left = t.now * 3600.0 / t.rate;
    }
    status.batteryLifeTime = secondsOrUnknown(left);
    if (t.rate > 0 && t.withFigures > 0 && t.full > 0) {
        status.batteryFullLifeTime = secondsOrUnknown(t.full * 3600.0 / t.rate);
    }
}

} // namespace

// A supply as first listed: what never changes is read then, what changes is kept open.
struct SysfsPower::Supply {
    enum class Kind { Ignored, External, Battery };

    std::string name;
    ino_t folder = 0; // a supply made anew under the same name is another one
    Kind kind = Kind::Ignored;
    Descriptor online; // External
    // Battery. Energy in µWh with power in µW, or charge in µAh with current in µA.
    bool inCharge = false;
    std::optional<double> voltage; // volts, the design minimum: turns a charge into energy
    Descriptor present, status, capacity, now, full, rate, timeToEmpty;
    // The battery's figures as last read: what the strip's charge rests on at every read, the
    // rest (which only estimates or seldom changes) at each listing.
    struct Figures {
        std::optional<std::int64_t> present;
        bool discharging = false;
        bool charging = false;
        std::optional<std::int64_t> capacity;
        std::optional<std::int64_t> timeToEmpty;
        std::optional<double> now;
        std::optional<double> full;
        std::optional<double> rate;
    };
    Figures last;

    // Supplies that power the machine itself count: a mouse's battery reports scope "Device".
    static Supply discover(int root, std::string name, ino_t folder) {
        Supply s;
        s.name = std::move(name);
        s.folder = folder;
        const Descriptor dir(::openat(root, s.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir || readOnce(dir.get(), "scope").value_or("System") == "Device") {
            return s;
        }
        const std::string type = readOnce(dir.get(), "type").value_or("");
        if (isExternalSupply(type)) {
            s.kind = Kind::External;
            s.online = openAttribute(dir.get(), "online");
        } else if (type == "Battery") {
            s.kind = Kind::Battery;
            s.openBattery(dir.get());
        }
        return s;
    }

    void openBattery(int dir) {
        present = openAttribute(dir, "present");
        status = openAttribute(dir, "status");
        capacity = openAttribute(dir, "capacity");
        timeToEmpty = openAttribute(dir, "time_to_empty_now");
        now = openAttribute(dir, "energy_now");
        if (now) {
            full = openAttribute(dir, "energy_full");
            rate = openAttribute(dir, "power_now");
            return;
        }
        inCharge = true;
        now = openAttribute(dir, "charge_now");
        full = openAttribute(dir, "charge_full");
        rate = openAttribute(dir, "current_now");
        const auto microvolts = parseNumber(readOnce(dir, "voltage_min_design").value_or(""));
        if (microvolts && *microvolts > 0) {
            voltage = static_cast<double>(*microvolts) / 1e6;
        }
    }
};

SysfsPower::SysfsPower(fs::path root, SteadyClock clock)
    : FRoot(std::move(root)), FClock(std::move(clock)) {}

SysfsPower::~SysfsPower() = default;

// A folder removed since it was opened (even one made again under the same name) lists
// nothing through the kept handle: only then is the path looked up again, so a listing costs
// no path walk.
void SysfsPower::listSupplies() {
    FListedAt = FClock();
    if (!listKeptFolder()) {
        FFolder.reset(::opendir(FRoot.c_str()));
        if (!listKeptFolder()) {
            FSupplies.clear();
        }
    }
}

// Lists the kept folder into FSupplies, keeping the supplies known already; false when there
// is no folder to list or it lists nothing at all (a live folder lists "." and "..").
bool SysfsPower::listKeptFolder() {
    if (!FFolder) {
        return false;
    }
    ::rewinddir(FFolder.get());
    std::vector<std::pair<std::string, ino_t>> listed;
    std::size_t entries = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(FFolder.get());
        if (entry == nullptr) {
            if (errno != 0 || entries == 0) {
                return false;
            }
            break;
        }
        ++entries;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            listed.emplace_back(std::string(name), entry->d_ino);
        }
    }
    std::sort(listed.begin(), listed.end());
    std::vector<Supply> supplies;
    supplies.reserve(listed.size());
    for (auto& [name, folder] : listed) {
        const auto known = std::find_if(FSupplies.begin(), FSupplies.end(), [&](const Supply& s) {
            return s.name == name && s.folder == folder;
        });
        supplies.push_back(known != FSupplies.end()
                               ? std::move(*known)
                               : Supply::discover(::dirfd(FFolder.get()), std::move(name), folder));
    }
    FSupplies = std::move(supplies);
    return true;
}

PowerStatus SysfsPower::read() {
    bool listed = false;
    if (!FListedAt || FClock() - *FListedAt >= ListInterval) {
        listSupplies();
        listed = true;
    }
    PowerStatus status;
    if (!readSupplies(status, listed)) {
        listSupplies();
        status = PowerStatus{};
        readSupplies(status, true);
    }
    return status;
}

// Reads a battery's status, and then all its figures (`whole`), or those the strip's charge
// rests on: the lone battery's capacity, or each battery's energy (charge) now. A battery that
// starts or stops charging or discharging is read whole at once: its rate and times belong to
// the state it was in.
void SysfsPower::readBattery(Supply& s, bool whole, bool lone, KeptRead& read) {
    Supply::Figures& f = s.last;
    const std::string_view state = read.text(s.status).value_or("");
    const bool discharging = state == "Discharging";
    const bool charging = state == "Charging";
    whole = whole || discharging != f.discharging || charging != f.charging;
    f.discharging = discharging;
    f.charging = charging;
    if (whole) {
        f.present = read.number(s.present);
        f.capacity = read.number(s.capacity);
        f.timeToEmpty = read.number(s.timeToEmpty);
        f.now = read.figure(s.now);
        f.full = read.figure(s.full);
        f.rate = read.figure(s.rate);
        return;
    }
    if (lone && s.capacity) {
        f.capacity = read.number(s.capacity);
    }
    if (!lone || !f.capacity) {
        f.now = read.figure(s.now);
    }
}

// False when a supply has gone meanwhile: the folder must be listed again.
bool SysfsPower::readSupplies(PowerStatus& status, bool whole) {
    KeptRead read;
    bool anyExternal = false;
    bool externalOnline = false;
    int batteries = 0;
    // Charges add up as they are where every battery counts in charge, else as energy.
    bool allInCharge = true;
    for (const Supply& s : FSupplies) {
        if (s.kind == Supply::Kind::External) {
            if (const auto online = read.number(s.online)) {
                anyExternal = true;
                externalOnline = externalOnline || *online != 0;
            }
        } else if (s.kind == Supply::Kind::Battery) {
            ++batteries;
            allInCharge = allInCharge && s.inCharge;
        }
    }
    Totals t;
    for (Supply& s : FSupplies) {
        if (s.kind != Supply::Kind::Battery) {
            continue;
        }
        readBattery(s, whole, batteries == 1, read);
        const Supply::Figures& f = s.last;
        if (f.present.value_or(1) == 0) {
            continue;
        }
        ++t.batteries;
        t.discharging = t.discharging || f.discharging;
        t.charging = t.charging || f.charging;
        t.capacity = f.capacity;
        t.timeToEmpty = f.timeToEmpty;
        if (f.capacity) {
            t.capacitySum += std::clamp<std::int64_t>(*f.capacity, 0, 100);
            ++t.capacities;
        }
        // Into the unit of the sum: a charge times its voltage is an energy.
        const double scale = s.inCharge && !allInCharge ? s.voltage.value_or(0.0) : 1.0;
        if (f.now && f.full && *f.full > 0 && scale > 0) {
            ++t.withFigures;
            t.now += *f.now * scale;
            t.full += *f.full * scale;
            if (f.discharging && f.rate && *f.rate > 0) {
                t.rate += *f.rate * scale;
            }
        }
    }
    if (!read.ok) {
        return false;
    }

    if (anyExternal) {
        status.acLineStatus = externalOnline ? 1 : 0;
    } else if (t.batteries > 0) {
        status.acLineStatus = t.discharging ? 0 : 1;
    }
    if (t.batteries > 0) {
        status.batteryPercent = percentOf(t);
        status.batteryFlag = t.charging ? ChargingFlag : 0;
        fillTimes(t, status);
    }
    return true;
}
