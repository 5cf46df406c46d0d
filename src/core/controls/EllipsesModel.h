#pragma once

#include "core/controls/ControlTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TEditStyle : std::uint8_t { esNormal = 0, esEllipses = 1, esAlwaysEllipses = 2 };

// The window-free rules of the ellipsis edit and its button: when the button shows, where it
// sits, how high the edit is, where its dots go, and first-letter capitals.
namespace EllipsesModel {

// A rectangle as left, top, width and height.
struct Bounds {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t right() const { return left + width; }
    std::int32_t bottom() const { return top + height; }
    bool operator==(const Bounds&) const = default;
};

bool isButtonShown(TEditStyle style, bool focused);

// The height the edit always takes, from its font's text height and the system font's.
std::int32_t editHeight(std::int32_t fontHeight, std::int32_t systemFontHeight, TBorderStyle border,
                        bool ctl3D, std::int32_t borderMetric);

// Width of the edit's border on each side: where its client area begins.
std::int32_t clientInset(TBorderStyle border, bool ctl3D);

// The shown button's bounds in client coordinates, for an edit of outer size width x height
// and a scroll-bar arrow `arrowWidth` wide.
Bounds buttonBounds(TBorderStyle border, bool ctl3D, std::int32_t width, std::int32_t height,
                    std::int32_t arrowWidth);

// The text's area in client coordinates; it ends left of a shown button.
Bounds formattingRect(std::int32_t clientWidth, std::int32_t clientHeight, bool buttonShown,
                      std::int32_t buttonWidth);

// The three dots' bounding boxes (right and bottom excluded) in a button client area.
std::array<Bounds, 3> dotBounds(std::int32_t clientWidth, std::int32_t clientHeight);

// The pixels of a filled ellipse within `bounds` (right and bottom excluded), as one run per
// row: a pixel belongs to it when its centre lies inside.
std::vector<Bounds> ellipseRuns(const Bounds& bounds);

// The released button's edge lines as pixel runs: the face-coloured outer edge, then the white
// inner edge.
struct ReleasedEdges {
    std::vector<Bounds> face;
    std::vector<Bounds> white;
};
ReleasedEdges releasedEdges(std::int32_t width, std::int32_t height);

// The pressed button's outline (one pixel wide) as pixel runs.
std::vector<Bounds> pressedOutline(std::int32_t clientWidth, std::int32_t clientHeight);

// The text with its first character upper-cased if it is 'a' to 'z'.
std::u16string upperFirstChar(std::u16string_view text);

// The typed character after first-letter capitals: 'a' to 'z' becomes upper case when it will
// be the whole text (the text is empty, or all of it is selected).
char16_t typedCharacter(char16_t typed, bool firstCharUpper, std::int32_t textLength,
                        std::int32_t selectionStart, std::int32_t selectionLength);

} // namespace EllipsesModel
