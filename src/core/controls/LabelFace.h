#pragma once

#include <cstdint>
#include <string_view>

// The clock label's font: which characters it has and the size of one cell.
// The label's width for a caption is cellWidth times the caption's characters found in glyphs.
struct LabelFace {
    std::u16string_view glyphs;
    std::int32_t cellWidth = 6;
    std::int32_t cellHeight = 9;
};
