#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline constexpr char16_t NativeSeparator =
    static_cast<char16_t>(std::filesystem::path::preferred_separator);

// `text` without its first character when that is `separator`; only one is ever removed.
std::u16string CutLeadingBackslash(std::u16string_view text, char16_t separator = NativeSeparator);

// `dir` and `name` with exactly one separator between them. An empty `dir` counts as ending
// in a separator, so "" and "\INI" give "INI".
std::u16string JoinPath(std::u16string_view dir, std::u16string_view name,
                        char16_t separator = NativeSeparator);
