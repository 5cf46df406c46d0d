/*
 * Shortens text with dots until the caller's measure function says it fits a width. apply cuts the
 * text into lines, and with word wrap into words, and passes each part through elided to the end
 * or path variant. The variants try candidates from longest to shortest, so the first one that
 * fits keeps the most text. Each candidate is measured as a whole, which costs one measure call
 * per dropped piece.
 */
#include "core/controls/TextEllipsis.h"

#include <vector>

namespace TextEllipsis {
namespace {

// Offsets at which the text may be cut: never inside a surrogate pair.
std::vector<std::size_t> cutPoints(std::u16string_view text) {
    // The leading 0 makes points[n] the offset after n pieces, so the vector holds one entry more
    // than there are pieces: "ab" gives 0, 1, 2 and an empty text just 0.
    std::vector<std::size_t> points{0};
    for (std::u16string_view piece : ShadowLabelModel::pieces(text)) {
        points.push_back(points.back() + piece.size());
    }
    return points;
}

std::u16string joined(std::u16string_view head, std::u16string_view tail) {
    std::u16string result(head);
    result += Dots;
    result += tail;
    return result;
}

std::u16string middleEllipsis(std::u16string_view text, std::int32_t maxWidth,
                              const Measure& measure) {
    const std::vector<std::size_t> points = cutPoints(text);
    const std::size_t pieceCount = points.size() - 1;
    // Drop pieces from the middle outwards; an odd piece left over stays at the end.
    for (std::size_t kept = pieceCount; kept-- > 0;) {
        const std::size_t headPieces = kept / 2;
        // With five pieces "abcde", four kept give "ab", dots, "de"; three kept give "a", dots,
        // "de".
        const std::size_t tailPieces = kept - headPieces;
        const std::u16string candidate = joined(text.substr(0, points[headPieces]),
                                                text.substr(points[pieceCount - tailPieces]));
        if (measure(candidate) <= maxWidth) {
            return candidate;
        }
    }
    // Reached when even the dots alone are too wide; they are returned all the same.
    return std::u16string(Dots);
}

std::size_t lastSeparator(std::u16string_view text) {
    const std::size_t backslash = text.rfind(u'\\');
    const std::size_t slash = text.rfind(u'/');
    // npos is the largest size_t, so a plain maximum of the two would pick the separator that is
    // missing. Each absent case is settled before the comparison.
    if (backslash == std::u16string_view::npos) {
        return slash;
    }
    if (slash == std::u16string_view::npos) {
        return backslash;
    }
    return backslash > slash ? backslash : slash;
}

std::u16string elided(std::u16string_view text, TEllipsis ellipsis, std::int32_t maxWidth,
                      const Measure& measure) {
    switch (ellipsis) {
    case TEllipsis::elNone:
        break;
    case TEllipsis::elEnd:
        return endEllipsis(text, maxWidth, measure);
    case TEllipsis::elPath:
        return pathEllipsis(text, maxWidth, measure);
    }
    return std::u16string(text);
}

// Each word is measured against the full width on its own, not against the space left on a line.
// Spaces are put back one for one, so a run of spaces yields empty words and keeps its length.
std::u16string elidedWords(std::u16string_view line, TEllipsis ellipsis, std::int32_t maxWidth,
                           const Measure& measure) {
    std::u16string result;
    std::size_t start = 0;
    // The comparison includes size() so that an empty word after a trailing space is still
    // handled. The last word sets start to size() + 1, which ends the loop.
    while (start <= line.size()) {
        std::size_t end = line.find(u' ', start);
        if (end == std::u16string_view::npos) {
            end = line.size();
        }
        result += elided(line.substr(start, end - start), ellipsis, maxWidth, measure);
        if (end < line.size()) {
            result += u' ';
        }
        start = end + 1;
    }
    return result;
}

} // namespace

std::u16string endEllipsis(std::u16string_view text, std::int32_t maxWidth,
                           const Measure& measure) {
    if (measure(text) <= maxWidth) {
        return std::u16string(text);
    }
    const std::vector<std::size_t> points = cutPoints(text);
    for (std::size_t kept = points.size() - 1; kept-- > 0;) {
        std::u16string candidate = joined(text.substr(0, points[kept]), u"");
        // At kept == 0 the candidate is the dots alone, returned whether or not they fit.
        if (measure(candidate) <= maxWidth || kept == 0) {
            return candidate;
        }
    }
    // Only a text without pieces gets here, when even its measured width is above maxWidth.
    return std::u16string(Dots);
}

std::u16string pathEllipsis(std::u16string_view text, std::int32_t maxWidth,
                            const Measure& measure) {
    if (measure(text) <= maxWidth) {
        return std::u16string(text);
    }
    const std::size_t separator = lastSeparator(text);
    // Without a separator there is no file name to protect, so the middle is dropped and both ends
    // stay.
    if (separator == std::u16string_view::npos) {
        return middleEllipsis(text, maxWidth, measure);
    }
    const std::u16string_view head = text.substr(0, separator);
    // The tail keeps its separator. For "dir/file" the head is "dir" and the first try is "di",
    // dots, "/file"; only the head gets shorter.
    const std::u16string_view tail = text.substr(separator);
    const std::vector<std::size_t> points = cutPoints(head);
    // A separator at the very start leaves an empty head, so the loop does not run and the result
    // is the dots and the tail.
    for (std::size_t kept = points.size() - 1; kept-- > 0;) {
        std::u16string candidate = joined(head.substr(0, points[kept]), tail);
        if (measure(candidate) <= maxWidth) {
            return candidate;
        }
    }
    // Not even the file name fits: it is shown from its start and cut off at the edge.
    return joined(u"", tail);
}

std::u16string apply(std::u16string_view text, TEllipsis ellipsis, bool wordWrap,
                     std::int32_t maxWidth, const Measure& measure) {
    // Returns the text untouched without calling measure.
    if (ellipsis == TEllipsis::elNone) {
        return std::u16string(text);
    }
    std::u16string result;
    std::size_t start = 0;
    // As in elidedWords, the comparison includes size(), so a text ending in a line break has an
    // empty last line. Breaks are copied back, which keeps the number of lines, and maxWidth
    // applies to each line separately.
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const std::u16string_view line = text.substr(start, end - start);
        result += wordWrap ? elidedWords(line, ellipsis, maxWidth, measure)
                           : elided(line, ellipsis, maxWidth, measure);
        if (end < text.size()) {
            result += u'\n';
        }
        start = end + 1;
    }
    return result;
}

} // namespace TextEllipsis
