/*
 * Joins path texts by looking only at the two characters that meet.
 */
#include "core/settings/AddPath.h"

std::u16string CutLeadingBackslash(std::u16string_view text, char16_t separator) {
    if (!text.empty() && text.front() == separator)
        text.remove_prefix(1);
    return std::u16string(text);
}

std::u16string JoinPath(std::u16string_view dir, std::u16string_view name, char16_t separator) {
    const bool dirEnds = dir.empty() || dir.back() == separator;
    const bool nameBegins = !name.empty() && name.front() == separator;
    std::u16string joined(dir);
    // Both sides bring a separator, so one goes: "a\" and "\b" give "a\b".
    if (dirEnds && nameBegins)
        return joined.append(CutLeadingBackslash(name, separator));
    // An empty name also comes here: "a" and "" give "a\".
    if (!dirEnds && !nameBegins)
        joined.push_back(separator);
    return joined.append(name);
}
