#pragma once

#include "core/controls/ControlTypes.h"
#include "core/controls/TColor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TEllipsis : std::uint8_t { elNone, elEnd, elPath };
enum class TTextGradation : std::uint8_t { tgNone, tg2Colors, tg3Colors };
enum class TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

// The window-free arithmetic of the shadow label's painting: colour steps, layout, the text
// that is painted, its format and how a gradient text is cut into coloured pieces.
namespace ShadowLabelModel {

// Text format bits, with the values of the classic text-drawing call.
namespace Format {
inline constexpr std::uint16_t Left = 0x0000;
inline constexpr std::uint16_t Center = 0x0001;
inline constexpr std::uint16_t Right = 0x0002;
inline constexpr std::uint16_t WordBreak = 0x0010;
inline constexpr std::uint16_t ExpandTabs = 0x0040;
inline constexpr std::uint16_t CalcRect = 0x0400;
inline constexpr std::uint16_t NoPrefix = 0x0800;
inline constexpr std::uint16_t PathEllipsis = 0x4000;
inline constexpr std::uint16_t EndEllipsis = 0x8000;
} // namespace Format

std::uint16_t formatWord(TAlignment alignment, bool wordWrap, bool showAccelChar,
                         TEllipsis ellipsis);

// The caption as painted: an empty caption, or a lone "&" shown as a prefix, gains a space so
// that one line is always measured.
std::u16string paintedText(std::u16string_view caption, bool showAccelChar);

// How far the text moves down for a layout; halves truncate toward zero.
std::int32_t layoutShift(TTextLayout layout, std::int32_t controlHeight, std::int32_t textHeight);

// Step `index` of a run of `count` steps from `from` to `to` (both resolved RGB). Components are
// truncated, not rounded. A run of one step has no step size; it takes the first colour.
TColor colourStep(TColor from, TColor to, std::int32_t index, std::int32_t count);
std::vector<TColor> gradientSteps(TColor from, TColor to, std::int32_t count);

// Characters, counting a surrogate pair once.
std::int32_t characterCount(std::u16string_view text);

// The text cut into characters; a surrogate pair stays one piece.
std::vector<std::u16string_view> pieces(std::u16string_view text);

// Whether the text proper is drawn as a gradient text.
bool isGradientText(TTextGradation gradation, std::u16string_view text);

// One call of the gradient-text routine: a part of the text and its end colours.
struct GradationRun {
    std::u16string_view text;
    TColor from = clBlack;
    TColor to = clBlack;
    bool operator==(const GradationRun&) const = default;
};

// The runs a gradient text is drawn in (colours resolved): two colours over the whole text, or
// three colours split at the middle unit, never inside a surrogate pair.
std::vector<GradationRun> gradationRuns(std::u16string_view text, TTextGradation gradation,
                                        TColor fontColour, TColor midColour, TColor lastColour);

struct ColouredPiece {
    std::u16string_view text;
    TColor colour = clBlack;
    bool operator==(const ColouredPiece&) const = default;
};

// Each piece of the runs with its colour, left to right.
std::vector<ColouredPiece> colourPieces(const std::vector<GradationRun>& runs);

// Whether the text's gradation colour, and its middle colour, show in the label's paint: a
// change of a colour that does not show needs no repaint.
bool gradationColourShows(TTextGradation gradation);
bool midColourShows(TTextGradation gradation);

} // namespace ShadowLabelModel
