#include "ExpectedCaption.h"

#include <cstdio>

std::string expectedDateTime(const ShownParts& parts, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::string shown;
    if (parts.year) {
        std::snprintf(text, sizeof text, "%04d/", local.tm_year + 1900);
        shown += text;
    }
    if (parts.monthDay) {
        std::snprintf(text, sizeof text, "%02d/%02d", local.tm_mon + 1, local.tm_mday);
        shown += text;
    }
    const bool date = !shown.empty();
    if (parts.weekday) {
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
    return std::u16string(text.begin(), text.end());
}
