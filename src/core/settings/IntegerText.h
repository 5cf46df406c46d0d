#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one reader of whole numbers in settings text, for the switches and the shift alike.
namespace IntegerText {
// A signed 32-bit integer: an optional sign, then decimal digits (-2147483648 to 2147483647),
// or "$" / "0x" / "0X" and up to eight hexadecimal digits, read as the 32 bits of the number
// ("$FFFFFFFF" is -1). Blanks, other text, and numbers out of range give nothing.
std::optional<std::int32_t> parse(std::u16string_view text);

// parse(text), or `fallback` when the text is not such a number.
std::int32_t toInt(std::u16string_view text, std::int32_t fallback);
} // namespace IntegerText
