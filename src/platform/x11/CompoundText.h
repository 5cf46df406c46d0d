#pragma once

#include <string>
#include <string_view>

// COMPOUND_TEXT, the ISO 2022 form in which older X programs set WM_NAME (Japanese titles
// among them), decoded as TitleText decodes titles: UTF-16, at most TitleText::MaxUnits units,
// ending at the first NUL byte.
//
// Read: ISO 8859-1 (the starting sets of both halves) and the other ISO 8859 right halves;
// JIS X 0201 roman and katakana; JIS X 0208, JIS X 0212, GB 2312 and KS C 5601, in either
// half; UTF-8 segments (ESC % G ... ESC % @). Direction controls are skipped. A character of a
// set not read here, an extended segment, or a byte out of place reads as U+FFFD.
namespace CompoundText {
void decode(std::string_view bytes, std::u16string& out);
} // namespace CompoundText
