#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The Windows time zone (the key name of the system's zone, "Tokyo Standard Time") that keeps
// the time of an IANA zone ("Asia/Tokyo"), from CLDR's public mapping; made by
// scripts/make-windows-zones. Names are compared exactly, as the tz database spells them.
namespace WindowsZoneTable {

std::optional<std::string_view> windowsZoneOf(std::string_view iana);

// The table's IANA names in order, for checks of the whole table.
std::size_t size();
std::string_view ianaAt(std::size_t index);

} // namespace WindowsZoneTable
