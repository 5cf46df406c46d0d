#include "platform/wayland/ProcessToolkits.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A handful of windows' processes at a time; more are forgotten all at once.
constexpr std::size_t MaxKnown = 64;

// The process's start time (field 22 of its stat line, after the name in parentheses, which
// may hold blanks and parentheses itself).
std::optional<std::uint64_t> startTime(const std::filesystem::path& folder) {
    std::ifstream in(folder / "stat");
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(line).substr(nameEnd + 1);
    // Fields 3 to 21 come before it.
    for (int field = 3; field <= 22; ++field) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == 22) {
            std::uint64_t value = 0;
            const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, value);
            return ec == std::errc{} ? std::optional<std::uint64_t>(value) : std::nullopt;
        }
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

// GTK 3 and 4 draw their header bars alike (ClientDecorations' row holds both).
ClientToolkit toolkitMapped(const std::filesystem::path& folder) {
    std::ifstream in(folder / "maps");
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("/libgtk-4.so") != std::string::npos ||
            line.find("/libgtk-3.so") != std::string::npos) {
            return ClientToolkit::Gtk;
        }
    }
    return ClientToolkit::Unknown;
}

} // namespace

ProcessToolkits::ProcessToolkits(std::filesystem::path proc) : FProc(std::move(proc)) {}

ClientToolkit ProcessToolkits::of(std::int32_t pid) {
    if (pid <= 0) {
        return ClientToolkit::Unknown;
    }
    const std::filesystem::path folder = FProc / std::to_string(pid);
    const std::optional<std::uint64_t> started = startTime(folder);
    if (!started) {
        FKnown.erase(pid);
        return ClientToolkit::Unknown;
    }
    const auto known = FKnown.find(pid);
    if (known != FKnown.end() && known->second.started == *started) {
        return known->second.toolkit;
    }
    if (FKnown.size() >= MaxKnown) {
        FKnown.clear();
    }
    const ClientToolkit toolkit = toolkitMapped(folder);
    FKnown[pid] = Known{*started, toolkit};
    return toolkit;
}
