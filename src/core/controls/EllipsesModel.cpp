/*
 * Computes the sizes, button placement, drawing shapes and capital letters of an edit with a
 * three-dot button, in functions that keep no state. Lines and ellipses come back as runs of
 * pixels that pass through addRun(), which drops those without area, so very small sizes yield
 * fewer runs instead of negative ones.
 */
#include "core/controls/EllipsesModel.h"

#include <algorithm>

namespace EllipsesModel {
namespace {

bool isLowerAscii(char16_t c) {
    return c >= u'a' && c <= u'z';
}
char16_t toUpperAscii(char16_t c) {
    // Capitals lie 32 below their small letters: 'a' is 97 and 'A' is 65. Accented letters pass
    // unchanged.
    return isLowerAscii(c) ? static_cast<char16_t>(c - 32) : c;
}

void addRun(std::vector<Bounds>& runs, Bounds run) {
    if (run.width > 0 && run.height > 0) {
        runs.push_back(run);
    }
}

} // namespace

bool isButtonShown(TEditStyle style, bool focused) {
    switch (style) {
    case TEditStyle::esNormal:
        return false;
    case TEditStyle::esEllipses:
        return focused;
    case TEditStyle::esAlwaysEllipses:
        return true;
    }
    // Reached only by a value outside the three named styles.
    return false;
}

std::int32_t editHeight(std::int32_t fontHeight, std::int32_t systemFontHeight, TBorderStyle border,
                        bool ctl3D, std::int32_t borderMetric) {
    if (border == TBorderStyle::bsNone) {
        return fontHeight;
    }
    // With a font height of 16, a system font height of 13 and a border metric of 1 this is 16 + 3
    // + 4 - 1 = 22, or 24 with ctl3D.
    std::int32_t height =
        fontHeight + std::min(systemFontHeight, fontHeight) / 4 + 4 * borderMetric - 1;
    if (ctl3D) {
        height += 2;
    }
    return height;
}

std::int32_t clientInset(TBorderStyle border, bool ctl3D) {
    if (border == TBorderStyle::bsNone) {
        return 0;
    }
    return ctl3D ? 2 : 1;
}

Bounds buttonBounds(TBorderStyle border, bool ctl3D, std::int32_t width, std::int32_t height,
                    std::int32_t arrowWidth) {
    if (border == TBorderStyle::bsNone) {
        return {width - arrowWidth, 0, arrowWidth, height};
    }
    // For a width of 100 and an arrow of 17 the button runs from 78 to 96, which is the outer
    // width less the 2-pixel inset on both sides.
    if (ctl3D) {
        return {width - arrowWidth - 5, 0, arrowWidth + 1, height - 4};
    }
    return {width - arrowWidth - 3, 1, arrowWidth + 3, height - 1};
}

Bounds formattingRect(std::int32_t clientWidth, std::int32_t clientHeight, bool buttonShown,
                      std::int32_t buttonWidth) {
    std::int32_t right = clientWidth - 2;
    // With a client width of 96 and a button 18 wide the text ends at 94 - 20 = 74.
    if (buttonShown) {
        right -= buttonWidth + 2;
    }
    return {0, 0, right, clientHeight + 1};
}

std::array<Bounds, 3> dotBounds(std::int32_t clientWidth, std::int32_t clientHeight) {
    // A client width of 16 gives a = 4 and r = 1, so the dots start at 4, 8 and 12, each 2 pixels
    // wide. The lower limit on r keeps dots visible on a narrow button.
    const std::int32_t a = clientWidth / 4;
    const std::int32_t r = std::max(a / 4, 1);
    const std::int32_t cy = std::max(clientHeight / 2, 1);
    std::array<Bounds, 3> dots{};
    for (std::int32_t k = 1; k <= 3; ++k) {
        dots[static_cast<std::size_t>(k - 1)] = {k * a + 1 - r, cy - r, 2 * r, 2 * r};
    }
    return dots;
}

std::vector<Bounds> ellipseRuns(const Bounds& bounds) {
    std::vector<Bounds> runs;
    const double rx = bounds.width / 2.0;
    const double ry = bounds.height / 2.0;
    const double cx = bounds.left + rx;
    const double cy = bounds.top + ry;
    for (std::int32_t y = bounds.top; y < bounds.bottom(); ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        // Starting with `first` beyond `last` gives a row without pixels a width of zero or less,
        // which addRun() drops.
        std::int32_t first = bounds.right();
        std::int32_t last = bounds.left - 1;
        for (std::int32_t x = bounds.left; x < bounds.right(); ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            if (dx * dx + dy * dy <= 1.0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        addRun(runs, {first, y, last - first + 1, 1});
    }
    return runs;
}

ReleasedEdges releasedEdges(std::int32_t width, std::int32_t height) {
    // Each edge is drawn from point to point with the end point left out, as line drawing does.
    ReleasedEdges edges;
    // Each upright run starts one row below its horizontal partner, so the shared corner is
    // covered once.
    addRun(edges.face, {0, 1, 1, height - 2});  // (0, H-2) up to (0, 0)
    addRun(edges.face, {0, 0, width - 1, 1});   // (0, 0) across to (W-1, 0)
    addRun(edges.white, {1, 2, 1, height - 4}); // (1, H-3) up to (1, 1)
    addRun(edges.white, {1, 1, width - 3, 1});  // (1, 1) across to (W-2, 1)
    return edges;
}

std::vector<Bounds> pressedOutline(std::int32_t clientWidth, std::int32_t clientHeight) {
    std::vector<Bounds> runs;
    addRun(runs, {0, 0, clientWidth, 1});
    addRun(runs, {0, clientHeight - 1, clientWidth, 1});
    // The sides leave the corners to the top and bottom runs; at a height of 2 they vanish.
    addRun(runs, {0, 1, 1, clientHeight - 2});
    addRun(runs, {clientWidth - 1, 1, 1, clientHeight - 2});
    return runs;
}

std::u16string upperFirstChar(std::u16string_view text) {
    std::u16string result(text);
    if (!result.empty()) {
        result[0] = toUpperAscii(result[0]);
    }
    return result;
}

char16_t typedCharacter(char16_t typed, bool firstCharUpper, std::int32_t textLength,
                        std::int32_t selectionStart, std::int32_t selectionLength) {
    if (!firstCharUpper) {
        return typed;
    }
    // Typed text replaces the selection. With 5 characters, selecting all 5 gives a capital, but
    // typing in front of them with nothing selected does not.
    const bool becomesWholeText =
        textLength == 0 || (selectionStart == 0 && selectionLength == textLength);
    return becomesWholeText ? toUpperAscii(typed) : typed;
}

} // namespace EllipsesModel
