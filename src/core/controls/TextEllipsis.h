#pragma once

#include "core/controls/ShadowLabelModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Shortening text with "..." where it does not fit, measured by the caller's font.
namespace TextEllipsis {

using Measure = std::function<std::int32_t(std::u16string_view)>;

inline constexpr std::u16string_view Dots = u"...";

// The longest start of `text` followed by "..." that fits; `text` itself when it fits.
std::u16string endEllipsis(std::u16string_view text, std::int32_t maxWidth, const Measure& measure);

// Dots in the middle, keeping as much as possible of what follows the last path separator
// ('\' or '/'); without a separator the start and the end of the text are kept alike.
std::u16string pathEllipsis(std::u16string_view text, std::int32_t maxWidth,
                            const Measure& measure);

// The ellipsis applied line by line; with word wrap, to each word that fits no line.
std::u16string apply(std::u16string_view text, TEllipsis ellipsis, bool wordWrap,
                     std::int32_t maxWidth, const Measure& measure);

} // namespace TextEllipsis
