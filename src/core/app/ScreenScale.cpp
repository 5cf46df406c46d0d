/*
 * Reduces a desktop's scale hints to one whole drawing factor and, above 1, a font resolution to
 * go with it. The sources are tried in turn: text is parsed strictly, the number is made whole,
 * and an empty result at either step moves on to the next source, with 1 left when none is usable.
 * Reading the dpi out of resource text uses the same strict number check.
 */
#include "core/app/ScreenScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole text as a finite number above 0.
std::optional<double> positiveNumber(std::string_view text) {
    text = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no leading blanks and stops at the first character it cannot use, hence the
    // trim and the test that it reached the end: "2x" is refused, not read as 2.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value) || value <= 0) {
        return std::nullopt;
    }
    return value;
}

// The whole factor Qt draws at: a half goes down, as no title bar is known yet.
std::optional<std::int32_t> wholeFactor(std::optional<double> factor) {
    // Up to 8.5 still comes out as 8; anything beyond gives no factor, so the next hint gets its
    // turn.
    if (!factor || *factor > MaxScaleFactor + 0.5) {
        return std::nullopt;
    }
    return wholeScaleFactor(*factor, false);
}

// The first screen's factor, with or without its screen name in front.
std::optional<double> firstScreenFactor(std::string_view list) {
    std::string_view first = list.substr(0, list.find(';'));
    if (const auto equals = first.find('='); equals != std::string_view::npos) {
        first.remove_prefix(equals + 1);
    }
    return positiveNumber(first);
}

} // namespace

std::int32_t wholeScaleFactor(double scale, bool barHoldsLargerGlyphs) {
    if (!std::isfinite(scale) || scale < 1) {
        return 1;
    }
    // The cap comes before the cast, so a huge scale cannot overflow the integer. The fraction is
    // then large and adds 1, which the last min takes back: 20 gives 8, then 9, then 8.
    const double whole = std::floor(std::min<double>(scale, MaxScaleFactor));
    const double fraction = scale - whole;
    const bool up = fraction > 0.5 || (fraction == 0.5 && barHoldsLargerGlyphs);
    return std::min(MaxScaleFactor, static_cast<std::int32_t>(whole) + (up ? 1 : 0));
}

double scaleOfDpi(std::int32_t dpi) {
    return dpi > 0 ? static_cast<double>(dpi) / BaseDpi : 1.0;
}

ScreenScale decideScreenScale(const ScreenScaleHints& hints) {
    std::optional<std::int32_t> factor = wholeFactor(positiveNumber(hints.qtScaleFactor));
    if (!factor) {
        factor = wholeFactor(firstScreenFactor(hints.qtScreenScaleFactors));
    }
    if (!factor) {
        factor = wholeFactor(positiveNumber(hints.gdkScale));
    }
    if (!factor && hints.xftDpi && *hints.xftDpi > 0) {
        factor = wholeFactor(*hints.xftDpi / BaseDpi);
    }
    ScreenScale scale;
    scale.factor = factor.value_or(1);
    if (scale.factor > 1 && hints.xftDpi && *hints.xftDpi > 0) {
        // Text keeps what the desktop asked for beyond the whole factor (240 dpi at 2x: 120).
        const auto dpi = static_cast<std::int32_t>(std::lround(*hints.xftDpi / scale.factor));
        // Not below 96: 168 dpi is 1.75x, drawn at 2, and the resulting 84 would make text smaller
        // than at 1x.
        scale.fontDpi = std::max<std::int32_t>(BaseDpi, dpi);
    }
    return scale;
}

std::optional<double> xftDpiFromResources(std::string_view resources) {
    std::optional<double> dpi;
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // Without a final newline the rest is the last line; removing all of it ends the loop.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = trimmed(line.substr(0, colon));
        // An entry whose value is not a number above 0 leaves an earlier one standing.
        if (name == "Xft.dpi" || name == "Xft*dpi") {
            // The last one counts, as the resource database keeps the last value merged.
            if (const auto value = positiveNumber(line.substr(colon + 1))) {
                dpi = value;
            }
        }
    }
    return dpi;
}
