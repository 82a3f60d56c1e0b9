/*
 * Checks the grid's geometry with tables of cases: finding a free place above uneven columns,
 * laying out whole grids, moving an entry in an order, and predicting positions from sizes already
 * measured. The rows feed parameterized tests through GetParam. The packing test ties these
 * together: it measures the children once with computeSize, then compares packPositions with a
 * fresh computeSize for every order of those children.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "widgets/geometry/grid_packing.h"
#include "widgets/test_names.h"

using namespace vantrel::grid;

namespace {

// One row of the table: how far down each column is filled, how many neighbouring columns the item
// needs, and the place expected as {column, y}. For {0, 50, 0} with span 2, both pairs of columns
// are blocked down to 50, so the left pair wins and the answer is {0, 50}.
struct OriginCase {
    std::vector<double> heights;
    int span;
    Origin expected;
};

class GetOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(GetOriginTest, TopmostThenLeftmostPlaceWhereTheSpanFits) {
    const OriginCase& c = GetParam();
    // Tops less than a pixel apart tie, and y is then the top of the chosen start column, not the
    // lowest or highest one: {100.5, 100} gives 100.5, and {10, 10.5, 10} with span 3 gives 10.
    EXPECT_EQ(getOrigin(c.heights, c.span), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetOriginTest,
    ::testing::Values(OriginCase{{0, 0, 0}, 1, {0, 0}},                   // empty grid: top left
                      OriginCase{{30, 10, 20}, 1, {1, 10}},               // the lowest column
                      OriginCase{{100, 0, 0}, 2, {1, 0}},                 // two free columns to the right
                      OriginCase{{0, 50, 0}, 2, {0, 50}},                 // no two neighbours free at 0
                      OriginCase{{100.5, 100}, 1, {0, 100.5}},            // within a pixel counts as equal
                      OriginCase{{20, 10, 10, 20}, 2, {1, 10}},           // a run in the middle
                      OriginCase{{10, 10.5, 10}, 3, {0, 10}},             // half a pixel above does not block
                      OriginCase{{}, 1, {0, 0}}), CaseName());                        // no columns: nothing undefined

struct LayoutCase {
    const char* name;
    double width;
    int count;
    double mainSpacing;
    double crossSpacing;
    std::vector<GridParentData> children;
    // One entry per child, in child order. Only children without a row count show theirs in the
    // expected rects; the zeros of the others are fillers.
    std::vector<double> naturalHeights;
    std::vector<QRectF> rects;
    QSizeF size;
};

class ComputeSizeTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ComputeSizeTest, PlacesEveryChild) {
    const LayoutCase& c = GetParam();
    // With spacing, the step from one column to the next is (width + spacing) / count. For 1024, 8
    // and 16 that is 130, so a column is 114 wide and a span of 2 is 2 * 130 - 16 = 244. Using
    // at() makes an index outside the children throw rather than read past the vector.
    const GridLayout layout = computeSize(c.width, c.count, c.mainSpacing, c.crossSpacing, c.children,
                                          [&](int index, double) { return c.naturalHeights.at(std::size_t(index)); });
    EXPECT_EQ(layout.rects, c.rects) << c.name;
    EXPECT_EQ(layout.size, c.size) << c.name;
}

// Passing std::nullopt for rows leaves the height to the natural-height callback instead of a
// number of cells.
const GridParentData cell(int span, std::optional<int> rows) { return {span, rows}; }

// In the case with own heights, the columns are 200 / 2 = 100 wide. After two children they are
// filled to 150 and 100, so the third goes to (100, 100) and the total height becomes 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComputeSizeTest,
    ::testing::Values(
        LayoutCase{"spans 1, 2, 1 in three columns",
                   300, 3, 0, 0,
                   {cell(1, 1), cell(2, 1), cell(1, 1)}, {0, 0, 0},
                   {QRectF(0, 0, 100, 100), QRectF(100, 0, 200, 100), QRectF(0, 100, 100, 100)},
                   QSizeF(300, 200)},
        LayoutCase{"a span beyond the column count spans them all",
                   300, 3, 0, 0, {cell(5, 1)}, {0}, {QRectF(0, 0, 300, 100)}, QSizeF(300, 100)},
        LayoutCase{"own heights: the third goes where the top is nearest",
                   200, 2, 0, 0,
                   {cell(1, std::nullopt), cell(1, 1), cell(1, 1)}, {150, 0, 0},
                   {QRectF(0, 0, 100, 150), QRectF(100, 0, 100, 100), QRectF(100, 100, 100, 100)},
                   QSizeF(200, 200)},
        LayoutCase{"spacing: cells of 130 with 8 columns in 1024",
                   1024, 8, 16, 16, {cell(2, 1)}, {0}, {QRectF(0, 0, 244, 114)}, QSizeF(1024, 114)},
        LayoutCase{"spacing between rows and columns",
                   210, 2, 10, 10,
                   {cell(1, 1), cell(1, 1), cell(1, 1)}, {0, 0, 0},
                   {QRectF(0, 0, 100, 100), QRectF(110, 0, 100, 100), QRectF(0, 110, 100, 100)},
                   QSizeF(210, 210)},
        LayoutCase{"no children: no height (not minus the spacing)",
                   300, 3, 16, 16, {}, {}, {}, QSizeF(300, 0)},
        LayoutCase{"no columns counts as one",
                   100, 0, 0, 0, {cell(2, 1)}, {0}, {QRectF(0, 0, 100, 100)}, QSizeF(100, 100)}), CaseName());

TEST(GridParentData, TextForm) {
    EXPECT_EQ(cell(2, std::nullopt).toString(), "crossAxisCellCount=2; mainAxisCellCount=null;");
    EXPECT_EQ(cell(1, 3).toString(), "crossAxisCellCount=1; mainAxisCellCount=3;");
}

// Both from and to are slots, that is, indices into order, not item numbers. In {1, 2, 0, 3},
// moving 2 to 0 takes item 0 out of slot 2 and puts it first. A target past the end, such as 9 of
// 4, leaves the order as it was.
struct MoveCase {
    std::vector<int> order;
    int from;
    int to;
    std::vector<int> expected;
};

class MoveSlotTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveSlotTest, MovesTheDraggedItemAndShiftsTheOnesBetween) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(moveSlot(c.order, c.from, c.to), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveSlotTest,
                         ::testing::Values(MoveCase{{0, 1, 2, 3}, 0, 2, {1, 2, 0, 3}},  // item 0 over item 2
                                           MoveCase{{1, 2, 0, 3}, 2, 0, {0, 1, 2, 3}},  // and back over item 1
                                           MoveCase{{0, 1, 2, 3}, 3, 1, {0, 3, 1, 2}},
                                           MoveCase{{0, 1, 2, 3}, 2, 2, {0, 1, 2, 3}},  // its own place
                                           MoveCase{{0, 1, 2, 3}, 0, 9, {0, 1, 2, 3}}), CaseName());

// The skyline must predict exactly where the grid puts the items in any
// order, or dropped items would land off their place and then jump.
struct PackingCase {
    const char* name;
    double width;
    int count;
    double mainSpacing;
    double crossSpacing;
    std::vector<GridParentData> children;
    std::vector<double> naturalHeights;
};

class PackPositionsTest : public ::testing::TestWithParam<PackingCase> {};

TEST_P(PackPositionsTest, AgreesWithTheGridForEveryOrder) {
    const PackingCase& c = GetParam();
    const auto natural = [&](int index, double) { return c.naturalHeights.at(std::size_t(index)); };
    // Measured in the original order, so rects, and the sizes taken from them, are indexed by
    // child. They stay valid for all orders because a child's size depends on its spans and
    // natural height, not on its slot.
    const GridLayout measured = computeSize(c.width, c.count, c.mainSpacing, c.crossSpacing, c.children, natural);
    std::vector<QSizeF> sizes;
    for (const QRectF& rect : measured.rects) sizes.push_back(rect.size());

    std::vector<int> order(c.children.size());
    // next_permutation returns false after the last sorted order, so it visits all orders only
    // when it starts from the ascending one. Six children give 720 rounds.
    std::iota(order.begin(), order.end(), 0);
    int checked = 0;
    do {
        std::vector<GridParentData> reordered;
        std::vector<double> heights;
        // The natural heights must be shuffled along with the children, because the callback below
        // is asked by slot and no longer by child.
        for (int index : order) {
            reordered.push_back(c.children[std::size_t(index)]);
            heights.push_back(c.naturalHeights[std::size_t(index)]);
        }
        const GridLayout expected = computeSize(c.width, c.count, c.mainSpacing, c.crossSpacing, reordered,
                                                [&](int slot, double) { return heights[std::size_t(slot)]; });
        // Here order maps slots to children while sizes stays in child order; the result is again
        // by slot, like expected.rects.
        const std::vector<QPointF> packed = packPositions(order, sizes, measured.size, c.mainSpacing, c.crossSpacing);
        for (std::size_t slot = 0; slot < order.size(); ++slot) {
            // The two functions reach a position by different sums, so a tiny rounding difference
            // is allowed. ASSERT leaves the test at the first mismatch, which keeps one fault from
            // being reported for hundreds of orders.
            ASSERT_NEAR(packed[slot].x(), expected.rects[slot].x(), 1e-9) << c.name << " slot " << slot;
            ASSERT_NEAR(packed[slot].y(), expected.rects[slot].y(), 1e-9) << c.name << " slot " << slot;
        }
        ++checked;
    } while (std::next_permutation(order.begin(), order.end()));
    // A case with fewer than two children has a single order and would prove nothing about
    // reordering.
    EXPECT_GT(checked, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackPositionsTest,
    ::testing::Values(
        PackingCase{"four equal items in four columns", 400, 4, 0, 0,
                    {cell(1, 1), cell(1, 1), cell(1, 1), cell(1, 1)}, {0, 0, 0, 0}},
        PackingCase{"dashboard-like spans and spacing", 1024, 8, 16, 16,
                    {cell(4, 2), cell(4, 1), cell(8, 1), cell(2, 1), cell(2, 1), cell(4, std::nullopt)},
                    {0, 0, 0, 0, 0, 90}},
        PackingCase{"own heights that stagger", 300, 3, 8, 8,
                    {cell(1, std::nullopt), cell(2, std::nullopt), cell(1, std::nullopt), cell(1, 1),
                     cell(3, std::nullopt)},
                    {150, 40, 60.4, 0, 20}},
        PackingCase{"fractional widths and heights", 333, 3, 10.5, 7.25,
                    {cell(1, 1), cell(2, std::nullopt), cell(1, std::nullopt), cell(2, 1), cell(1, 2)},
                    {0, 33.3, 101.7, 0, 0}}), CaseName());

TEST(GetNextOffset, ItemWiderThanTheContainerStillGetsAPlace) {
    // An item of 150 can never fit into a width of 100, so the search has no fitting place to
    // return and must fall back to the top left corner.
    const QPointF origin = getNextOffset({QPointF(100, 0)}, QSizeF(150, 10), 100);
    EXPECT_EQ(origin, QPointF(0, 0));
}

}  // namespace
