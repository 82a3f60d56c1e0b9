/*
 * Drives SuperGridState through drags, drops and deletions without a visible grid, and checks the
 * order, the item offsets and the published list. Two clocks are at work: the hover delay runs in
 * real time, so tests wait for it with QTest, while animations move only when the manual driver is
 * advanced. The fixture feeds the same four rectangles to each drag or deletion. A drag goes
 * through dragStarted, dragMoved and dragEnded, and the new list is shown once the drop animation
 * is over.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "common/timings.h"
#include "widgets/items/super_grid_state.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;
using vantrel::test::ManualAnimationDriver;

namespace {

// Four equal one-column items in a four-column grid 400 wide.
class SuperGridStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Short enough for the real waits below: 60 or 80 ms is well past it, while two calls in a
        // row fall within it.
        timings().gridHoverDelay = std::chrono::milliseconds(20);
        QVariantList children;
        for (int id = 1; id <= 4; ++id) {
            children << QVariantMap{{"id", id}, {"crossAxisCellCount", 1}, {"mainAxisCellCount", 1}};
            rects << QRectF((id - 1) * 100, 0, 100, 100);
        }
        state.setCrossAxisCount(4);
        state.setChildren(children);
    }
    // The timings are shared by the whole process, so the shortened delay must not reach later
    // tests.
    void TearDown() override { timings() = Timings{}; }

    static std::vector<int> ids(const QVariantList& items) {
        std::vector<int> out;
        for (const QVariant& item : items) out.push_back(item.toMap().value("id").toInt());
        return out;
    }
    // The grid's origin lies at (10, 20) in the outer coordinates, so a point of the grid plus
    // (10, 20) is the pointer's outer position.
    void startDrag(int index) { state.dragStarted(index, rects, QSizeF(400, 100), QPointF(10, 20)); }
    // Rests the pointer over a point of the grid until the hover step has run.
    void hover(QPointF inGrid) {
        // Waits for the order to change, so it suits only a hover that causes a reflow; over the
        // item's own place it would fail after 200 ms.
        const std::vector<int> before = state.indexList();
        state.dragMoved(inGrid, inGrid + QPointF(10, 20));
        EXPECT_TRUE(QTest::qWaitFor([&] { return state.indexList() != before; }, 200));
    }
    void land() {
        clock.advanceBy(2000);
        ASSERT_FALSE(state.dropAnimating());
    }

    // Declared before state, so the driver is in place before state is built and outlives it.
    ManualAnimationDriver clock;
    SuperGridState state;
    QVariantList rects;
};

TEST_F(SuperGridStateTest, RestingOverTheThirdItemReflowsAndReleasingPublishesTheNewOrder) {
    QSignalSpy updated(&state, &SuperGridState::updated);
    startDrag(0);
    hover(QPointF(250, 50));
    // Each entry is the original index of the item in that slot: item 0 now sits in slot 2, and
    // items 1 and 2 moved up by one.
    EXPECT_EQ(state.indexList(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(state.targetIndex(), 2);
    clock.advanceBy(320);
    // Displacements are measured from the original place: item 1 goes from x 100 to 0, hence -100,
    // and item 0 from 0 to 200.
    EXPECT_EQ(state.displacement(1), QPointF(-100, 0));
    EXPECT_EQ(state.displacement(2), QPointF(-100, 0));
    EXPECT_EQ(state.displacement(0), QPointF(200, 0));
    EXPECT_EQ(state.displacement(3), QPointF(0, 0));
    EXPECT_EQ(updated.count(), 0);

    // Released at (230, 12) in the grid, 30 to the right of slot 2, so the flight runs leftwards
    // to (200, 0).
    state.dragEnded(QPointF(10 + 230, 20 + 12));
    EXPECT_TRUE(state.dropAnimating());
    EXPECT_EQ(ids(state.items()), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(ids(state.shownItems()), (std::vector<int>{1, 2, 3, 4}));  // until it has landed
    EXPECT_FALSE(state.isTransformCompleter().isFinished());
    clock.advanceBy(300);
    EXPECT_LT(state.flightOffset().x(), 200);  // coming from the right, it overshoots its place
    land();
    EXPECT_EQ(state.flightOffset(), QPointF(200, 0));
    EXPECT_EQ(ids(state.shownItems()), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(state.isTransformCompleter().isFinished());
    EXPECT_TRUE(state.isTransformCompleter().result());
    EXPECT_EQ(state.dragIndex(), -1);
    EXPECT_EQ(state.displacement(0), QPointF());
}

TEST_F(SuperGridStateTest, DraggingBackOverTheSecondItemRestoresTheOrder) {
    startDrag(0);
    hover(QPointF(250, 50));
    clock.advanceBy(320);
    // The hit test follows the shown places, not the original rectangles: slot 0 now holds item 1,
    // and resting there brings item 0 back to the front.
    hover(QPointF(50, 50));  // item 1 now shows at slot 0
    EXPECT_EQ(state.indexList(), (std::vector<int>{0, 1, 2, 3}));
    clock.advanceBy(320);
    EXPECT_EQ(state.displacement(0), QPointF());
    // Over its own place there is nothing to do.
    state.dragMoved(QPointF(50, 50), QPointF(60, 70));
    // A plain wait of three hover delays instead of hover(), as no change of order is expected.
    QTest::qWait(60);
    EXPECT_EQ(state.indexList(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SuperGridStateTest, PassingQuicklyOverItemsReflowsOnlyForTheOneRestedOn) {
    startDrag(0);
    state.dragMoved(QPointF(350, 50), QPointF(360, 70));  // item 3, briefly
    state.dragMoved(QPointF(150, 50), QPointF(160, 70));  // item 1, resting
    QTest::qWait(80);
    EXPECT_EQ(state.indexList(), (std::vector<int>{1, 0, 2, 3}));
}

TEST_F(SuperGridStateTest, ReleasingWithoutRestingFliesBackAndPublishesTheSameList) {
    QSignalSpy updated(&state, &SuperGridState::updated);
    startDrag(1);
    state.dragMoved(QPointF(250, 50), QPointF(260, 70));
    state.dragEnded(QPointF(10 + 180, 20 + 40));  // before the hover delay
    // Gives a hover step left pending by the release time to run, which would change the order.
    QTest::qWait(60);
    EXPECT_EQ(state.indexList(), (std::vector<int>{0, 1, 2, 3}));
    land();
    // The flight offset is a place in the grid, not a distance from the start: item 1 returns to
    // its own slot at x 100.
    EXPECT_EQ(state.flightOffset(), QPointF(100, 0));
    EXPECT_EQ(ids(state.shownItems()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(updated.count(), 1);
}

// The second deletion comes while the first gap is still closing. Its index 3 still counts in the
// list of four, so ids 2 and 4 go, and a single update publishes both.
TEST_F(SuperGridStateTest, DeletionsWhoseReflowsOverlapAreAllPublished) {
    QSignalSpy updated(&state, &SuperGridState::updated);
    state.deleteItem(1, rects, QSizeF(400, 100), QPointF(10, 20));
    clock.advanceBy(100);
    EXPECT_LT(state.displacement(2).x(), 0);  // closing the gap
    EXPECT_GT(state.displacement(2).x(), -100);
    state.deleteItem(3, rects, QSizeF(400, 100), QPointF(10, 20));
    clock.advanceBy(400);
    EXPECT_EQ(ids(state.shownItems()), (std::vector<int>{1, 3}));
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(SuperGridStateTest, AnOwnerHandingBackThePublishedOrderIsNotToldAgain) {
    QSignalSpy updated(&state, &SuperGridState::updated);
    // The owner answers from within the signal, so setChildren runs while the update is still
    // being reported. Treating the same order as news would report it again.
    QObject::connect(&state, &SuperGridState::updated, [this] { state.setChildren(state.items()); });
    startDrag(0);
    hover(QPointF(150, 50));
    state.dragEnded(QPointF(110, 20));
    land();
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(ids(state.shownItems()), (std::vector<int>{2, 1, 3, 4}));
    // A different list from the owner is shown.
    QVariantList fewer = state.items();
    fewer.removeLast();
    state.setChildren(fewer);
    EXPECT_EQ(ids(state.shownItems()), (std::vector<int>{2, 1, 3}));
    // The owner's shorter list counts as one more update; handing that back adds none.
    EXPECT_EQ(updated.count(), 2);
}

TEST(SuperGridStateStart, CompletesAtOnceBeforeAnyDrop) {
    SuperGridState state;
    const QFuture<bool> done = state.isTransformCompleter();
    EXPECT_TRUE(done.isFinished());
    EXPECT_TRUE(done.result());
}

}  // namespace
