#include "platform/x11/SysfsPower.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t Unknown32 = 0xFFFFFFFF;

std::optional<std::string> readText(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    if (!in || !std::getline(in, text)) {
        return std::nullopt;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

std::optional<std::int64_t> readNumber(const fs::path& file) {
    const auto text = readText(file);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        const long long value = std::stoll(*text, &used);
        if (used != text->size()) {
            return std::nullopt;
        }
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Supplies that power the machine itself: a mouse's battery reports scope "Device".
bool powersSystem(const fs::path& supply) {
    return readText(supply / "scope").value_or("System") != "Device";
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

Battery readBattery(const fs::path& supply) {
    Battery b;
    b.capacity = readNumber(supply / "capacity");
    b.status = readText(supply / "status").value_or("");
    b.timeToEmpty = readNumber(supply / "time_to_empty_now");
    b.now = readNumber(supply / "energy_now");
    if (b.now) {
        b.full = readNumber(supply / "energy_full");
        b.rate = readNumber(supply / "power_now");
    } else {
        b.now = readNumber(supply / "charge_now");
        b.full = readNumber(supply / "charge_full");
        b.rate = readNumber(supply / "current_now");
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

SysfsPower::SysfsPower(fs::path root) : FRoot(std::move(root)) {}

PowerStatus SysfsPower::read() const {
    std::vector<fs::path> supplies;
    std::error_code ec;
    for (fs::directory_iterator it(FRoot, ec), end; !ec && it != end; it.increment(ec)) {
        supplies.push_back(it->path());
    }
    std::sort(supplies.begin(), supplies.end());

    bool anyExternal = false;
    bool externalOnline = false;
    std::optional<Battery> battery;
    for (const fs::path& supply : supplies) {
        if (!powersSystem(supply)) {
            continue;
        }
        const std::string type = readText(supply / "type").value_or("");
        if (isExternalSupply(type)) {
            if (const auto online = readNumber(supply / "online")) {
                anyExternal = true;
                externalOnline = externalOnline || *online != 0;
            }
        } else if (type == "Battery" && !battery && readNumber(supply / "present").value_or(1)) {
            battery = readBattery(supply);
        }
    }

    PowerStatus status;
    if (anyExternal) {
        status.acLineStatus = externalOnline ? 1 : 0;
    } else if (battery) {
        status.acLineStatus = battery->status == "Discharging" ? 0 : 1;
    }
    if (battery) {
        status.batteryPercent = percentOf(*battery);
        fillTimes(*battery, status);
    }
    return status;
}
