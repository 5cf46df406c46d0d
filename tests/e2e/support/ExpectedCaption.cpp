/*
 * Turns a time into the texts a test compares with: the strip's caption from its switchable parts,
 * and the Japanese spoken and full-date forms. The time is broken down with localtime_r
 * throughout, so the results follow the test process's time zone.
 */
#include "ExpectedCaption.h"

#include <cstdio>

namespace {

// Indexed by tm_wday, which counts from 0 for Sunday.
const char* const Weekdays[] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                "木曜日", "金曜日", "土曜日"};

std::tm localTm(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

} // namespace

std::string expectedDateTime(const ShownParts& parts, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::string shown;
    if (parts.year) {
        // tm_year counts from 1900, so 2024 is held as 124; tm_mon below counts from 0.
        std::snprintf(text, sizeof text, "%04d/", local.tm_year + 1900);
        shown += text;
    }
    if (parts.monthDay) {
        std::snprintf(text, sizeof text, "%02d/%02d", local.tm_mon + 1, local.tm_mday);
        shown += text;
    }
    // Taken before the weekday is added, so the weekday alone brings no blank: "(M)09:05".
    const bool date = !shown.empty();
    if (parts.weekday) {
        // Case tells the repeated letters apart: T is Tuesday and t Thursday, S Sunday and s
        // Saturday.
        shown += std::string("(") + "SMTWtFs"[local.tm_wday] + ")";
    }
    std::snprintf(text, sizeof text, "%s%02d:%02d", date ? " " : "", local.tm_hour, local.tm_min);
    shown += text;
    if (parts.seconds) {
        std::snprintf(text, sizeof text, ":%02d", local.tm_sec);
        shown += text;
    }
    return shown;
}

std::u16string expectedCaption(const ShownParts& parts, std::time_t when,
                               const std::string& power) {
    const std::string text = expectedDateTime(parts, when) + " " + power;
    // Each byte becomes one UTF-16 unit, which is right only for ASCII, so power must hold nothing
    // else.
    return std::u16string(text.begin(), text.end());
}

std::string spokenDateTime(std::time_t when) {
    const std::tm t = localTm(when);
    char text[96];
    std::snprintf(text, sizeof text, "%d月%d日 %s %d時%02d分%02d秒 ", t.tm_mon + 1, t.tm_mday,
                  Weekdays[t.tm_wday], t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string fullDate(std::time_t when) {
    const std::tm t = localTm(when);
    char text[64];
    std::snprintf(text, sizeof text, "%d年%d月%d日 %s\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  Weekdays[t.tm_wday]);
    return text;
}
