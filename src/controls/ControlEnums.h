#pragma once

#include <cstdint>

// Property types more than one control uses, declared once so that the controls' headers can
// meet in one file. Plain enumerations: both `taCenter` and `TAlignment::taCenter` name a value.
enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

enum TBorderStyle : std::uint8_t { bsNone = 0, bsSingle = 1 };
