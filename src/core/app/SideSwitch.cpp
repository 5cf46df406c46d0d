/*
 * Turns the settings read when the compositor's side left into one decision: wait for it to come
 * back, or end the clock. For GNOME Shell, the printed extension list is parsed one quoted string
 * at a time and then searched for the uuid that fits the shell's version. For KWin, one flag
 * decides. Nothing is kept between calls. Unreadable GNOME lists lean towards waiting, a missing
 * KWin entry towards ending.
 */
#include "core/app/SideSwitch.h"

#include "core/app/AppIdentity.h"
#include "core/app/StartNotice.h"

#include <algorithm>
#include <cctype>

namespace {

std::string_view trimmed(std::string_view text) {
    // The cast matters: std::isspace is undefined for negative values, which bytes above 127 are
    // where char is signed.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// KConfig's true: "true", "on", "yes" or "1".
bool kconfigTrue(std::string_view value) {
    const std::string lower = lowered(trimmed(value));
    return lower == "true" || lower == "on" || lower == "yes" || lower == "1";
}

// One quoted string at the front of `text` (GVariant's printed form, '\' escapes), taken off.
std::optional<std::string> takeQuoted(std::string_view& text) {
    if (text.empty() || (text.front() != '\'' && text.front() != '"')) {
        return std::nullopt;
    }
    const char quote = text.front();
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // The character after a backslash is taken literally, so 'a\'b' gives a'b and an escaped
        // quote doesn't end the string.
        if (text[i] == '\\' && i + 1 < text.size()) {
            value += text[++i];
        } else if (text[i] == quote) {
            // `text` moves past the closing quote only on success; an unterminated string leaves
            // it untouched.
            text.remove_prefix(i + 1);
            return value;
        } else {
            value += text[i];
        }
    }
    return std::nullopt;
}

bool gnomeExtensionOn(const SideSwitch& settings) {
    if (settings.disableUserExtensions && trimmed(*settings.disableUserExtensions) == "true") {
        return false;
    }
    if (!settings.enabledExtensions) {
        return true;
    }
    // An unparsable list counts as on, whereas "@as []" parses to an empty list, holds no uuid and
    // so counts as off.
    const auto enabled = printedStringList(*settings.enabledExtensions);
    if (!enabled) {
        return true;
    }
    const auto holds = [&](std::string_view uuid) {
        return std::find(enabled->begin(), enabled->end(), uuid) != enabled->end();
    };
    const std::string_view uuid = gnomeExtensionUuidFor(settings.shellVersion);
    if (!uuid.empty()) {
        return holds(uuid);
    }
    return holds(AppIdentity::GnomeExtensionUuid) || holds(AppIdentity::GnomeExtensionUuid45);
}

} // namespace

std::optional<std::vector<std::string>> printedStringList(std::string_view printed) {
    std::string_view text = trimmed(printed);
    // GVariant prints an empty string list with its type in front, since "[]" alone doesn't tell
    // the element type.
    if (text.starts_with("@as")) {
        text = trimmed(text.substr(3));
    }
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    text = trimmed(text.substr(1, text.size() - 2));
    std::vector<std::string> strings;
    while (!text.empty()) {
        auto value = takeQuoted(text);
        if (!value) {
            return std::nullopt;
        }
        strings.push_back(std::move(*value));
        text = trimmed(text);
        if (!text.empty()) {
            // Two strings without a comma between them reject the whole list; a trailing comma, as
            // in "['a',]", is accepted.
            if (text.front() != ',') {
                return std::nullopt;
            }
            text = trimmed(text.substr(1));
        }
    }
    return strings;
}

AfterSideLeft decideAfterSideLeft(const SideSwitch& settings) {
    switch (settings.side) {
    case CompositorSide::GnomeShell:
        return gnomeExtensionOn(settings) ? AfterSideLeft::WaitForAttach : AfterSideLeft::End;
    case CompositorSide::KWin:
        return settings.kwinScriptEnabled && kconfigTrue(*settings.kwinScriptEnabled)
                   ? AfterSideLeft::WaitForAttach
                   : AfterSideLeft::End;
    case CompositorSide::None:
        break;
    }
    return AfterSideLeft::End;
}
