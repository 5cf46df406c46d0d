/*
 * Turns a label's settings into format bits, offsets, colours and pieces of text. For a gradient
 * text, gradationRuns cuts the text into runs with end colours, then colourPieces cuts each run
 * into characters and takes a colour for each from colourStep. Nothing is kept between calls, so
 * the functions may be called in any order. The views in the results point into the caller's text,
 * which must outlive them.
 */
#include "core/controls/ShadowLabelModel.h"

#include <cmath>

namespace ShadowLabelModel {
namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::uint8_t componentStep(std::uint8_t from, std::uint8_t to, double t) {
    const long double value = static_cast<long double>(from) +
                              (static_cast<long double>(to) - static_cast<long double>(from)) *
                                  static_cast<long double>(t);
    const auto truncated = static_cast<std::int64_t>(std::trunc(value));
    return static_cast<std::uint8_t>(truncated & 0xFF);
}

} // namespace

std::uint16_t formatWord(TAlignment alignment, bool wordWrap, bool showAccelChar,
                         TEllipsis ellipsis) {
    std::uint16_t word = Format::ExpandTabs;
    switch (alignment) {
    case TAlignment::taLeftJustify:
        word |= Format::Left;
        break;
    case TAlignment::taRightJustify:
        word |= Format::Right;
        break;
    case TAlignment::taCenter:
        word |= Format::Center;
        break;
    }
    if (wordWrap) {
        word |= Format::WordBreak;
    }
    // Without this bit the drawing call takes "&" as the mark of an accelerator and does not draw
    // it as a character.
    if (!showAccelChar) {
        word |= Format::NoPrefix;
    }
    if (ellipsis == TEllipsis::elEnd) {
        word |= Format::EndEllipsis;
    } else if (ellipsis == TEllipsis::elPath) {
        word |= Format::PathEllipsis;
    }
    return word;
}

std::u16string paintedText(std::u16string_view caption, bool showAccelChar) {
    std::u16string text(caption);
    // A lone "&" matters only when it acts as a prefix; otherwise it is drawn itself and already
    // has a width.
    if (text.empty() || (showAccelChar && text == u"&")) {
        text += u' ';
    }
    return text;
}

std::int32_t layoutShift(TTextLayout layout, std::int32_t controlHeight, std::int32_t textHeight) {
    switch (layout) {
    case TTextLayout::tlTop:
        return 0;
    case TTextLayout::tlCenter:
        // A text taller than the control gives a negative shift and sticks out at both ends:
        // heights 20 and 25 give -5 / 2 = -2.
        return (controlHeight - textHeight) / 2;
    case TTextLayout::tlBottom:
        return controlHeight - textHeight;
    }
    return 0;
}

TColor colourStep(TColor from, TColor to, std::int32_t index, std::int32_t count) {
    // Also keeps the division below away from count - 1 == 0.
    if (count <= 1) {
        return from;
    }
    // Dividing by count - 1 makes the last index land exactly on `to`: with three steps, t is 0,
    // 0.5 and 1.
    const double t = static_cast<double>(index) / static_cast<double>(count - 1);
    const RgbBytes a = SplitRGB(from);
    const RgbBytes b = SplitRGB(to);
    return RGBColor(componentStep(a.red, b.red, t), componentStep(a.green, b.green, t),
                    componentStep(a.blue, b.blue, t));
}

std::vector<TColor> gradientSteps(TColor from, TColor to, std::int32_t count) {
    std::vector<TColor> steps;
    if (count <= 0) {
        return steps;
    }
    steps.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        steps.push_back(colourStep(from, to, i, count));
    }
    return steps;
}

std::int32_t characterCount(std::u16string_view text) {
    std::int32_t count = 0;
    for (char16_t unit : text) {
        // A low surrogate adds nothing, even a stray one, whereas pieces() makes a stray one a
        // piece of its own. The two counts agree only for well-formed text.
        if (!isLowSurrogate(unit)) {
            ++count;
        }
    }
    return count;
}

std::vector<std::u16string_view> pieces(std::u16string_view text) {
    std::vector<std::u16string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        // A high surrogate takes the next unit with it without checking that it is a low one; at
        // the very end of the text it stands alone.
        const std::size_t length = (isHighSurrogate(text[i]) && i + 1 < text.size()) ? 2 : 1;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

bool isGradientText(TTextGradation gradation, std::u16string_view text) {
    return gradation != TTextGradation::tgNone && characterCount(text) > 1;
}

std::vector<GradationRun> gradationRuns(std::u16string_view text, TTextGradation gradation,
                                        TColor fontColour, TColor midColour, TColor lastColour) {
    if (!isGradientText(gradation, text)) {
        return {};
    }
    // Two characters have no room for a middle colour, so they take just the two end colours.
    if (gradation == TTextGradation::tg2Colors || characterCount(text) == 2) {
        return {{text, fontColour, lastColour}};
    }
    // At least three characters remain here, so m is at least 1 and text[m - 1] exists. An odd
    // length gives the extra unit to the second half: five units split into two and three.
    std::size_t m = text.size() / 2;
    if (isHighSurrogate(text[m - 1])) {
        ++m; // keep the pair together in the first half
    }
    const std::u16string_view first = text.substr(0, m);
    const std::u16string_view rest = text.substr(m);
    std::vector<GradationRun> runs{{first, fontColour, midColour}};
    const bool restIsOneCharacter =
        rest.size() == 1 || (rest.size() == 2 && isHighSurrogate(rest[0]));
    // A run of one piece shows only its `from` colour, so the last colour must stand there or it
    // would never appear. Two plain letters followed by a surrogate pair split after the second
    // letter and come out as font, middle and last colour.
    if (restIsOneCharacter) {
        runs.push_back({rest, lastColour, lastColour});
    } else {
        // Both runs touch the middle colour, so it can appear twice at the seam: "abcd" is
        // coloured font, middle, middle, last.
        runs.push_back({rest, midColour, lastColour});
    }
    return runs;
}

std::vector<ColouredPiece> colourPieces(const std::vector<GradationRun>& runs) {
    std::vector<ColouredPiece> result;
    for (const GradationRun& run : runs) {
        // Steps are counted in pieces, so that a stray surrogate never pushes a colour past the
        // run's end colour.
        const std::vector<std::u16string_view> parts = pieces(run.text);
        const auto count = static_cast<std::int32_t>(parts.size());
        for (std::int32_t k = 0; k < count; ++k) {
            result.push_back(
                {parts[static_cast<std::size_t>(k)], colourStep(run.from, run.to, k, count)});
        }
    }
    return result;
}

bool gradationColourShows(TTextGradation gradation) {
    return gradation != TTextGradation::tgNone;
}

bool midColourShows(TTextGradation gradation) {
    return gradation == TTextGradation::tg3Colors;
}

} // namespace ShadowLabelModel
