#include "core/app/CaptionHitTest.h"

#include "core/app/ScreenScale.h"

#include <algorithm>
#include <vector>

namespace {

// The row reaches this far left of the frame's right edge at 96 dpi: three buttons of 46 pixels
// and the widest strip (a caption of 40 glyphs) beside them.
constexpr std::int32_t RowReachAt96 = 400;
// The row is asked every this many columns at 96 dpi (a gap in the drag area narrower than
// that may go unseen); each change between two answers is found to the column.
constexpr std::int32_t RowStrideAt96 = 4;
// The strip's right edge stands this far left of the leftmost button; its last column is one
// further, and the column is asked there.
constexpr std::int32_t ButtonGap = 2;
constexpr std::int32_t StripEdgeColumns = ButtonGap + 1;

bool isButton(std::int32_t answer) {
    return answer == HitTest::MinButton || answer == HitTest::MaxButton ||
           answer == HitTest::Close || answer == HitTest::Help;
}

bool isSizingEdge(std::int32_t answer) {
    return answer >= HitTest::Left && answer <= HitTest::Border;
}

// Reads a row one answer at a time, right to left, and says when it has read enough.
class RowReader {
public:
    // Takes the next answer; false once the row is settled and no more answers are needed.
    bool take(std::int32_t answer) {
        switch (FStage) {
        case Stage::Edges:
            if (isSizingEdge(answer)) {
                ++FEdges;
                return true;
            }
            FStage = isButton(answer) ? Stage::Buttons : Stage::Done;
            FButtons = isButton(answer) ? 1 : 0;
            return FStage != Stage::Done;
        case Stage::Buttons:
            if (isButton(answer)) {
                ++FButtons;
                return true;
            }
            FStage = answer == HitTest::Caption ? Stage::Drag : Stage::Done;
            FDrag = answer == HitTest::Caption ? 1 : 0;
            return FStage != Stage::Done;
        case Stage::Drag:
            if (answer == HitTest::Caption) {
                ++FDrag;
                return true;
            }
            FStage = Stage::Done;
            return false;
        case Stage::Done:
            break;
        }
        return false;
    }

    std::optional<CaptionHits> result(std::int32_t width) const {
        if (FButtons == 0) {
            return std::nullopt;
        }
        CaptionHits hits;
        hits.buttonsLeft = width - FEdges - FButtons;
        hits.dragLeft = hits.buttonsLeft - FDrag;
        return hits;
    }

private:
    enum class Stage { Edges, Buttons, Drag, Done };
    Stage FStage = Stage::Edges;
    std::int32_t FEdges = 0;
    std::int32_t FButtons = 0;
    std::int32_t FDrag = 0;
};

} // namespace

namespace CaptionHitTest {

Plan plan(std::int32_t width, std::int32_t height, std::int32_t frameY, std::int32_t captionY,
          std::int32_t dpi) {
    const std::int32_t band = std::max(frameY, 0) + std::max(captionY, 0);
    Plan result;
    result.row = std::clamp(band / 2, 0, std::max(height - 1, 0));
    const std::int64_t reach = std::int64_t{RowReachAt96} * std::max(dpi, BaseDpi) / BaseDpi;
    result.rowLength = static_cast<std::int32_t>(std::clamp<std::int64_t>(reach, 0, width));
    result.columnDepth = std::clamp(4 * band, 0, std::max(height, 0));
    result.stride = std::max<std::int32_t>(1, RowStrideAt96 * std::max(dpi, BaseDpi) / BaseDpi);
    return result;
}

std::optional<CaptionHits> readRow(std::span<const std::int32_t> answers, std::int32_t width) {
    RowReader reader;
    for (const std::int32_t answer : answers) {
        if (!reader.take(answer)) {
            break;
        }
    }
    return reader.result(width);
}

std::optional<std::pair<std::int32_t, std::int32_t>>
readColumn(std::span<const std::int32_t> answers, std::int32_t row) {
    const auto size = static_cast<std::int32_t>(answers.size());
    if (row < 0 || row >= size || answers[static_cast<std::size_t>(row)] != HitTest::Caption) {
        return std::nullopt;
    }
    std::int32_t top = row;
    while (top > 0 && answers[static_cast<std::size_t>(top - 1)] == HitTest::Caption) {
        --top;
    }
    std::int32_t bottom = row + 1;
    while (bottom < size && answers[static_cast<std::size_t>(bottom)] == HitTest::Caption) {
        ++bottom;
    }
    return std::pair{top, bottom};
}

// The row right to left, one answer every `stride` columns: where two answers agree, the columns
// between them are taken to answer the same; where they differ, the change is found to the
// column by halving. RowReader sees every column.
bool readRowInStrides(RowReader& reader, std::int32_t width, const Plan& plan, const Ask& ask) {
    const auto at = [&](std::int32_t i) { return ask(width - 1 - i, plan.row); };
    const auto takeCopies = [&](std::int32_t from, std::int32_t to, std::int32_t answer) {
        for (std::int32_t i = from; i < to; ++i) {
            if (!reader.take(answer)) {
                return false;
            }
        }
        return true;
    };
    if (plan.rowLength <= 0) {
        return true;
    }
    std::optional<std::int32_t> current = at(0);
    if (!current) {
        return false;
    }
    for (std::int32_t i = 0;;) {
        if (!reader.take(*current) || i + 1 >= plan.rowLength) {
            return true;
        }
        const std::int32_t ahead = std::min(i + std::max(plan.stride, 1), plan.rowLength - 1);
        std::optional<std::int32_t> far = at(ahead);
        if (!far) {
            return false;
        }
        std::int32_t next = ahead;
        if (*far != *current) {
            // The answer at `low` is the current one, the one at `next` another.
            std::int32_t low = i;
            while (next - low > 1) {
                const std::int32_t middle = low + (next - low) / 2;
                const std::optional<std::int32_t> answer = at(middle);
                if (!answer) {
                    return false;
                }
                if (*answer == *current) {
                    low = middle;
                } else {
                    next = middle;
                    far = answer;
                }
            }
        }
        if (!takeCopies(i + 1, next, *current)) {
            return true;
        }
        i = next;
        current = far;
    }
}

std::optional<CaptionHits> probe(std::int32_t width, const Plan& plan, const Ask& ask) {
    RowReader reader;
    if (!readRowInStrides(reader, width, plan, ask)) {
        return std::nullopt;
    }
    std::optional<CaptionHits> hits = reader.result(width);
    if (!hits) {
        return std::nullopt;
    }
    hits->bandTop = plan.row;
    hits->bandBottom = plan.row + 1;
    if (hits->buttonsLeft - hits->dragLeft < StripEdgeColumns) {
        return hits; // no room for the strip: its band does not matter
    }
    // Down the column only as far as the band that holds the row goes.
    const std::int32_t x = hits->buttonsLeft - StripEdgeColumns;
    std::vector<std::int32_t> column;
    for (std::int32_t y = 0; y < plan.columnDepth; ++y) {
        const std::optional<std::int32_t> answer = ask(x, y);
        if (!answer) {
            return std::nullopt;
        }
        column.push_back(*answer);
        if (y > plan.row && *answer != HitTest::Caption) {
            break;
        }
    }
    const auto band = readColumn(column, plan.row);
    if (!band) {
        return std::nullopt; // the window answered otherwise a moment ago: not to be trusted
    }
    hits->bandTop = band->first;
    hits->bandBottom = band->second;
    return hits;
}

CaptionHits placed(const CaptionHits& hits, std::int32_t left, std::int32_t top) {
    return CaptionHits{hits.buttonsLeft + left, hits.dragLeft + left, hits.bandTop + top,
                       hits.bandBottom + top};
}

} // namespace CaptionHitTest
