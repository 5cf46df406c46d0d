#pragma once

#include "core/controls/TColor.h"

#include <cstdint>
#include <string_view>

// The clock window's design values, as both front ends build it: where the label stands
// before the first tick places it, and the inner panel's colours.
namespace ClockDesign {
inline constexpr std::int32_t LabelLeft = 2;
inline constexpr std::int32_t LabelTop = 2;
inline constexpr std::int32_t LabelWidth = 42;
inline constexpr std::int32_t LabelHeight = 9;
inline constexpr std::u16string_view LabelCaption = u" % B A ";
// Dark blue (red 0, green 0, blue 64) until the first placement turns the panel black.
inline constexpr TColor UnplacedColor = 0x400000;
inline constexpr TColor PlacedColor = clBlack;
} // namespace ClockDesign
