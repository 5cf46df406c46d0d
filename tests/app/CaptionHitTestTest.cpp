#include "core/app/CaptionHitTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace HitTest;
constexpr std::int32_t Client = 1;
constexpr std::int32_t SysMenu = 3;
constexpr std::int32_t Right = 11;
constexpr std::int32_t TopRight = 14;

// `count` copies of `answer`, then the rest: a row as the window answers it, right to left.
std::vector<std::int32_t> row(std::initializer_list<std::pair<std::int32_t, int>> runs) {
    std::vector<std::int32_t> answers;
    for (const auto& [answer, count] : runs) {
        answers.insert(answers.end(), static_cast<std::size_t>(count), answer);
    }
    return answers;
}

struct RowCase {
    const char* name;
    std::vector<std::int32_t> answers;
    std::optional<std::int32_t> buttonsLeft; // in a frame 800 wide
    std::int32_t dragLeft = 0;
};

class CaptionRow : public testing::TestWithParam<RowCase> {};

TEST_P(CaptionRow, FindsTheLeftmostButtonAndTheDragAreaBesideIt) {
    const RowCase& c = GetParam();
    const std::optional<CaptionHits> hits = CaptionHitTest::readRow(c.answers, 800);
    ASSERT_EQ(hits.has_value(), c.buttonsLeft.has_value());
    if (hits) {
        EXPECT_EQ(hits->buttonsLeft, *c.buttonsLeft);
        EXPECT_EQ(hits->dragLeft, c.dragLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CaptionRow,
    testing::Values(
        // Windows' own bar: close, maximise, minimise, then the caption up to the icon.
        RowCase{"SystemBar",
                row({{Right, 4},
                     {Close, 19},
                     {MaxButton, 18},
                     {MinButton, 18},
                     {Caption, 700},
                     {SysMenu, 19}}),
                741, 41},
        // Three 46-pixel buttons and a drag area of 150 before the tabs.
        RowCase{"ChromiumLike",
                row({{Close, 46}, {MaxButton, 46}, {MinButton, 46}, {Caption, 150}, {Client, 400}}),
                662, 512},
        // Tabs up to the buttons but for a few pixels.
        RowCase{"TerminalLike",
                row({{TopRight, 1},
                     {Close, 46},
                     {MaxButton, 46},
                     {MinButton, 46},
                     {Caption, 4},
                     {Client, 600}}),
                661, 657},
        RowCase{"NoDragAreaAtAll", row({{Close, 46}, {MinButton, 46}, {Client, 600}}), 708, 708},
        // A help button is a caption button like the others.
        RowCase{"HelpButton", row({{Close, 30}, {Help, 30}, {Caption, 300}}), 740, 440},
        // The row ends (the frame's left edge, or as far as asked) inside the drag area.
        RowCase{"DragAreaToTheEnd", row({{Close, 46}, {Caption, 100}}), 754, 654},
        // Nothing useful: client everywhere, a caption with no buttons on its right, no answer.
        RowCase{"ClientEverywhere", row({{Client, 800}}), std::nullopt},
        RowCase{"CaptionWithoutButtons", row({{Right, 4}, {Caption, 700}, {Close, 20}}),
                std::nullopt},
        RowCase{"NoAnswers", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptionColumn, TakesTheCaptionRunThatHoldsTheRow) {
    const auto column = row({{12, 4}, {Caption, 19}, {Client, 10}, {Caption, 5}});
    EXPECT_EQ(CaptionHitTest::readColumn(column, 11), (std::pair{4, 23}));
    EXPECT_EQ(CaptionHitTest::readColumn(column, 4), (std::pair{4, 23}));
    EXPECT_EQ(CaptionHitTest::readColumn(column, 35), (std::pair{33, 38}));
    EXPECT_EQ(CaptionHitTest::readColumn(column, 3), std::nullopt);
    EXPECT_EQ(CaptionHitTest::readColumn(column, 25), std::nullopt);
    EXPECT_EQ(CaptionHitTest::readColumn(column, 38), std::nullopt);
}

TEST(CaptionPlan, AsksMidBandAsFarAsTheWidestStripNeedsAtTheScale) {
    const CaptionHitTest::Plan at96 = CaptionHitTest::plan(800, 600, 4, 19, 96);
    EXPECT_EQ(at96.row, 11);
    EXPECT_EQ(at96.rowLength, 400);
    EXPECT_EQ(at96.columnDepth, 92);
    EXPECT_EQ(at96.stride, 4);
    const CaptionHitTest::Plan at192 = CaptionHitTest::plan(2000, 1200, 8, 38, 192);
    EXPECT_EQ(at192.row, 23);
    EXPECT_EQ(at192.rowLength, 800);
    EXPECT_EQ(at192.stride, 8);
    // Never past the frame.
    const CaptionHitTest::Plan small = CaptionHitTest::plan(300, 20, 4, 19, 96);
    EXPECT_EQ(small.row, 11);
    EXPECT_EQ(small.rowLength, 300);
    EXPECT_EQ(small.columnDepth, 20);
}

// A window described by rectangles (relative to its frame) and what each answers; the first
// that holds the point wins, HTCLIENT elsewhere. Counts the questions.
struct DrawnBar {
    struct Area {
        WindowRect rect;
        std::int32_t answer;
    };
    std::vector<Area> areas;
    int asked = 0;
    std::optional<int> hangsAfter;

    CaptionHitTest::Ask asker() {
        return [this](std::int32_t x, std::int32_t y) -> std::optional<std::int32_t> {
            if (hangsAfter && asked >= *hangsAfter) {
                return std::nullopt;
            }
            ++asked;
            for (const Area& area : areas) {
                if (x >= area.rect.left && x < area.rect.right && y >= area.rect.top &&
                    y < area.rect.bottom) {
                    return area.answer;
                }
            }
            return Client;
        };
    }
};

// 800 x 600: three 46 x 30 buttons at the top right, a drag area 120 wide and 34 high before
// the tabs, resize edges 4 wide above.
DrawnBar chromiumLike() {
    DrawnBar bar;
    bar.areas = {{{0, 0, 800, 4}, 12},
                 {{662, 0, 708, 30}, MinButton},
                 {{708, 0, 754, 30}, MaxButton},
                 {{754, 0, 800, 30}, Close},
                 {{542, 4, 662, 38}, Caption}};
    return bar;
}

TEST(CaptionProbe, FindsTheButtonsTheDragAreaAndItsBand) {
    DrawnBar bar = chromiumLike();
    const auto hits =
        CaptionHitTest::probe(800, CaptionHitTest::plan(800, 600, 4, 19, 96), bar.asker());
    ASSERT_TRUE(hits);
    EXPECT_EQ(*hits, (CaptionHits{662, 542, 4, 38}));
    // The row in strides of 4, stopping where the drag area ends, each of its changes found by
    // halving; the column down to where the band ends: 114 answers, where column by column took
    // 298.
    EXPECT_LE(bar.asked, 120);
    EXPECT_EQ(CaptionHitTest::placed(*hits, 100, 50), (CaptionHits{762, 642, 54, 88}));
}

// In strides, the row reads as column by column: every change found to the column.
TEST(CaptionProbe, ReadsInStridesAsColumnByColumn) {
    for (const std::int32_t drag : {0, 1, 2, 3, 5, 120, 400}) {
        for (const std::int32_t stride : {1, 3, 4, 8}) {
            DrawnBar bar = chromiumLike();
            bar.areas.back().rect = {662 - drag, 4, 662, 38};
            auto plan = CaptionHitTest::plan(800, 600, 4, 19, 96);
            plan.stride = stride;
            const auto hits = CaptionHitTest::probe(800, plan, bar.asker());
            ASSERT_TRUE(hits) << drag << " " << stride;
            EXPECT_EQ(hits->buttonsLeft, 662) << drag << " " << stride;
            EXPECT_EQ(hits->dragLeft, 662 - std::min(drag, 400 - 138)) << drag << " " << stride;
        }
    }
}

TEST(CaptionProbe, ANarrowDragAreaNeedsNoBand) {
    DrawnBar bar = chromiumLike();
    bar.areas.back().rect = {660, 4, 662, 38};
    const auto hits =
        CaptionHitTest::probe(800, CaptionHitTest::plan(800, 600, 4, 19, 96), bar.asker());
    ASSERT_TRUE(hits);
    EXPECT_EQ(hits->buttonsLeft, 662);
    EXPECT_EQ(hits->buttonsLeft - hits->dragLeft, 2);
}

TEST(CaptionProbe, AWindowThatStopsAnsweringOrAnswersNothingUsefulGivesNothing) {
    const auto plan = CaptionHitTest::plan(800, 600, 4, 19, 96);
    DrawnBar hung = chromiumLike();
    hung.hangsAfter = 0;
    EXPECT_EQ(CaptionHitTest::probe(800, plan, hung.asker()), std::nullopt);
    EXPECT_EQ(hung.asked, 0);
    DrawnBar answering = chromiumLike();
    ASSERT_TRUE(CaptionHitTest::probe(800, plan, answering.asker()));
    DrawnBar hangsMidColumn = chromiumLike();
    hangsMidColumn.hangsAfter = answering.asked - 10;
    EXPECT_EQ(CaptionHitTest::probe(800, plan, hangsMidColumn.asker()), std::nullopt);
    DrawnBar clientOnly;
    EXPECT_EQ(CaptionHitTest::probe(800, plan, clientOnly.asker()), std::nullopt);
    EXPECT_EQ(clientOnly.asked, 1) << "one answer that is no button settles the row";
}

} // namespace
