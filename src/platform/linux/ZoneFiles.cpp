/*
 * Answers the time in a named zone from parsed zone files kept by name. zoneTime() checks the
 * name, loads or renews its entry, and asks the entry's rules for the local time. Failed loads are
 * kept too, so a missing zone costs one attempt per RereadInterval, not one per call.
 */
#include "platform/linux/ZoneFiles.h"

#include "platform/linux/ZoneFileBytes.h"

#include <cstdlib>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The longest zone name of the tz database has 32 characters.
constexpr std::size_t MaxNameLength = 128;

bool isNameCharacter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'+';
}

// A part of a name: at least one character, and never "." or ".." (which no allowed
// character can spell anyway, since "." is not allowed).
bool isNamePart(std::u16string_view part) {
    if (part.empty()) {
        return false;
    }
    for (const char16_t c : part) {
        if (!isNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

ZoneFiles::ZoneFiles(fs::path folder, SteadyClock clock)
    : FFolder(std::move(folder)), FClock(std::move(clock)) {}

// "Europe/Berlin" passes as two parts; "/etc", "a//b" and "a/" each contain an empty part and
// fail.
bool ZoneFiles::isZoneName(std::u16string_view zone) {
    if (zone.empty() || zone.size() > MaxNameLength) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = zone.find(u'/', start);
        // For the last part slash is npos, and substr cuts the oversized count down to the end of
        // the name.
        if (!isNamePart(zone.substr(start, slash - start))) {
            return false;
        }
        if (slash == std::u16string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

fs::path ZoneFiles::folder() const {
    if (!FFolder.empty()) {
        return FFolder;
    }
    // TZDIR set to an empty string counts as unset.
    const char* configured = std::getenv("TZDIR");
    return configured != nullptr && *configured != '\0' ? fs::path(configured)
                                                        : fs::path("/usr/share/zoneinfo");
}

std::optional<ZoneRules> ZoneFiles::load(const std::string& name) {
    // Counts attempts, including those that find no usable file.
    ++FReads;
    const std::optional<std::string> bytes = readZoneFile((folder() / name).string());
    return bytes ? ZoneRules::fromTzif(*bytes) : std::nullopt;
}

std::optional<LocalTime> ZoneFiles::zoneTime(std::u16string_view zone,
                                             std::chrono::system_clock::time_point when) {
    if (!isZoneName(zone)) {
        return std::nullopt;
    }
    const std::string name(zone.begin(), zone.end()); // ASCII, checked above
    const auto now = FClock();
    auto found = FZones.find(name);
    if (found == FZones.end()) {
        found = FZones.emplace(name, Entry{load(name), now}).first;
    } else if (now - found->second.readAt >= RereadInterval) {
        // An entry read at 0 s still serves at 59 s and is replaced at 60 s. If the file cannot be
        // loaded then, the earlier rules are dropped with the old entry.
        found->second = Entry{load(name), now};
    }
    if (!found->second.rules) {
        return std::nullopt;
    }
    return found->second.rules->localTime(when);
}
