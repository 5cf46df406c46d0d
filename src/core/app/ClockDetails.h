#pragma once

#include "core/app/WindowFacts.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/LocalTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One extra time zone at the moment shown: its label, and its wall clock, empty when the
// zone is unknown.
struct ZoneReading {
    std::u16string_view label;
    std::optional<LocalTime> time;
};

// The texts that say in words what the strip shows, in the strip's language: the tooltip
// and the accessible name a screen reader speaks.
namespace ClockDetails {

// What an unknown zone's line says after its label.
inline constexpr std::u16string_view UnknownZone = u"unknown zone";

// "2026年12月17日 木曜日"
std::u16string fullDate(const LocalTime& time);
// "16:42:05"
std::u16string timeWithSeconds(const LocalTime& time);
// "電源: AC", "電源: AC、バッテリー 80% (充電中)", "電源: バッテリー 55% (放電中、残り 1時間23分)"
std::u16string powerWords(const PowerStatus& power);
// Seconds from the local wall clock to the zone's, both read at the same moment: how far the
// zone is ahead of local time (negative when behind).
std::int64_t offsetFromLocal(const LocalTime& zone, const LocalTime& local);
// "ニューヨーク: 12月17日(木) 02:42:05 (時差 -14:00)", or "ロンドン: unknown zone".
std::u16string zoneLine(const ZoneReading& zone, const LocalTime& local);

// The tooltip, one item a line: the full date, the time with seconds, the power state in
// words, then one line for each extra zone in their order.
std::u16string tooltipText(const LocalTime& local, const PowerStatus& power,
                           const std::vector<ZoneReading>& zones);

// What the strip shows, in words a speech engine reads well, following the display switches:
// "12月17日 木曜日 16時42分05秒 電源 AC".
std::u16string accessibleName(const ClockSettings& settings, const LocalTime& time,
                              const PowerStatus& power);

} // namespace ClockDetails
