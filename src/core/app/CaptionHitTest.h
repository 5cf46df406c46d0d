#pragma once

#include "core/app/WindowFacts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Win32's hit-test answers (WM_NCHITTEST) that the probe tells apart; other platforms never ask.
namespace HitTest {
inline constexpr std::int32_t Caption = 2;
inline constexpr std::int32_t MinButton = 8;
inline constexpr std::int32_t MaxButton = 9;
inline constexpr std::int32_t Left = 10; // Left ... BottomRight, then Border: the sizing edges
inline constexpr std::int32_t Border = 18;
inline constexpr std::int32_t Close = 20;
inline constexpr std::int32_t Help = 21;
} // namespace HitTest

// The probe's decisions, over plain answers: where to ask, and what the answers mean.
namespace CaptionHitTest {

// Where the title band is asked: along one row (its y, from the frame's top), from the right
// edge leftwards over at most `rowLength` columns, then down one column over `columnDepth` rows.
struct Plan {
    std::int32_t row = 0;
    std::int32_t rowLength = 0;
    std::int32_t columnDepth = 0;
    std::int32_t stride = 1; // the row is asked every `stride` columns, changes to the column
};

// The plan for a frame `width` x `height` with the caption metrics at `dpi`: the row in the
// middle of a standard title band (FrameY + CaptionY), as far left as the widest strip could
// need beside the buttons, the column four bands deep.
Plan plan(std::int32_t width, std::int32_t height, std::int32_t frameY, std::int32_t captionY,
          std::int32_t dpi);

// What a row tells, read right to left (answers[i] is the answer i + 1 columns left of the
// frame's right edge `width`): sizing edges, then a run of caption buttons, then the drag area.
// Nothing where the first answer past the edges is no button (HTCLIENT everywhere, a bar with
// no buttons on the right). `buttonsLeft` and `dragLeft` are filled.
std::optional<CaptionHits> readRow(std::span<const std::int32_t> answers, std::int32_t width);

// The band of rows answering HTCAPTION, in a column read top down, that holds `row`; nothing
// when `row` does not answer HTCAPTION there.
std::optional<std::pair<std::int32_t, std::int32_t>>
readColumn(std::span<const std::int32_t> answers, std::int32_t row);

// A window's answer at (x, y) relative to the frame's corner; nothing when it did not answer
// (hung, gone, too slow), which ends the probe with nothing.
using Ask = std::function<std::optional<std::int32_t>(std::int32_t x, std::int32_t y)>;

// The whole probe of a frame by `plan`: the row, asked in strides and only as far as readRow
// needs, and where the drag area holds at least the strip's last columns, the column beside the
// buttons.
std::optional<CaptionHits> probe(std::int32_t width, const Plan& plan, const Ask& ask);

// The hits in screen pixels, for a frame whose corner is at (left, top).
CaptionHits placed(const CaptionHits& hits, std::int32_t left, std::int32_t top);

} // namespace CaptionHitTest
