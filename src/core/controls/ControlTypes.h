#pragma once

#include <cstdint>

// Property types the controls share.
enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

enum TBorderStyle : std::uint8_t { bsNone = 0, bsSingle = 1 };
