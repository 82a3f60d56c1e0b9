#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QStringList>

#include "widgets/geometry/list_layout.h"
#include "widgets/geometry/star.h"

using namespace vantrel;
using namespace vantrel::list_layout;

namespace {

// The reorderable list's report applied to a list, as the input pages do it.
QStringList moved(QStringList list, int from, int to) {
    const int target = reorderTarget(from, to, int(list.size()));
    if (target >= 0) list.move(from, target);
    return list;
}

}  // namespace

TEST(ListLayout, PositionsRoundTheSectionEnds) {
    struct Case {
        int index, count;
        ItemPosition position;
        bool top, bottom, divider;
    };
    for (const Case& c : std::vector<Case>{
             {0, 1, ItemPosition::startAndEnd, true, true, false},
             {0, 2, ItemPosition::start, true, false, true},
             {1, 2, ItemPosition::end, false, true, false},
             {0, 3, ItemPosition::start, true, false, true},
             {1, 3, ItemPosition::middle, false, false, true},
             {2, 3, ItemPosition::end, false, true, false},
             {3, 3, ItemPosition::none, false, false, true},  // outside: square, divided
             {-1, 3, ItemPosition::none, false, false, true},
             {0, 0, ItemPosition::none, false, false, true},
         }) {
        const ItemPosition p = itemPosition(c.index, c.count);
        EXPECT_EQ(p, c.position) << c.index << " of " << c.count;
        EXPECT_EQ(positionFromName(positionName(p)), p);
        EXPECT_EQ(roundsTop(p), c.top) << c.index << " of " << c.count;
        EXPECT_EQ(roundsBottom(p), c.bottom) << c.index << " of " << c.count;
        EXPECT_EQ(hasDivider(p, false, false), c.divider) << c.index << " of " << c.count;
        EXPECT_FALSE(hasDivider(p, true, false));  // a warning row
        EXPECT_FALSE(hasDivider(p, false, true));  // the dragged copy
    }
    EXPECT_EQ(positionFromName("sideways"), ItemPosition::none);
}

TEST(ListLayout, ADraggedRowLandsWhereTheListReportsIt) {
    struct Case {
        int from, to;  // `to` as the list reports it: the gap before row `to`
        int target;
        QStringList after;
    };
    const QStringList abcd{"a", "b", "c", "d"};
    for (const Case& c : std::vector<Case>{
             {0, 4, 3, {"b", "c", "d", "a"}},  // the first dropped after the last
             {0, 2, 1, {"b", "a", "c", "d"}},  // down: one less than reported
             {1, 3, 2, {"a", "c", "b", "d"}},
             {3, 0, 0, {"d", "a", "b", "c"}},  // up: where reported
             {2, 1, 1, {"a", "c", "b", "d"}},
             {1, 1, 1, abcd},                  // dropped before itself
             {1, 2, 1, abcd},                  // dropped after itself
             {0, 5, -1, abcd},                 // out of range: no move
             {-1, 2, -1, abcd},
             {4, 0, -1, abcd},
         }) {
        EXPECT_EQ(reorderTarget(c.from, c.to, 4), c.target) << c.from << "→" << c.to;
        EXPECT_EQ(moved(abcd, c.from, c.to), c.after) << c.from << "→" << c.to;
    }
    // Dragging the first of three rows to the end gives 2, 3, 1.
    EXPECT_EQ(moved({"1", "2", "3"}, 0, 3), (QStringList{"2", "3", "1"}));
}

TEST(ListLayout, DialogContentFollowsTheWindowAtItsBoundaries) {
    struct Case {
        double view, width, maxHeight;
    };
    for (const Case& c : std::vector<Case>{
             {20, 0, 0},  // smaller than the inset: nothing, never negative
             {40, 0, 0},
             {200, 160, 160},
             {339, 299, 299},
             {340, 300, 300},  // the width stops growing at 340
             {341, 300, 301},
             {539, 300, 499},
             {540, 300, 500},  // the height stops growing at 540
             {900, 300, 500},
         }) {
        EXPECT_DOUBLE_EQ(dialogContentWidth(c.view), c.width) << c.view;
        EXPECT_DOUBLE_EQ(dialogContentMaxHeight(c.view), c.maxHeight) << c.view;
    }
}

TEST(ListLayout, RevealingARowPutsItsTopAtTheTopAsFarAsTheContentScrolls) {
    struct Case {
        double rowTop, view, content, offset;
    };
    for (const Case& c : std::vector<Case>{
             {0, 300, 1000, 0},
             {480, 300, 1000, 480},
             {900, 300, 1000, 700},  // near the end: only to the last page
             {100, 300, 200, 0},     // content shorter than the view
             {-10, 300, 1000, 0},
         })
        EXPECT_DOUBLE_EQ(revealOffset(c.rowTop, c.view, c.content), c.offset) << c.rowTop;
}

TEST(Star, RotationTurnsThePointsAndSquashStretchesToTheRect) {
    const QRectF square(0, 0, 100, 100);
    // Four points at 45°: the tips sit on the diagonals, so no edge is reached.
    const QRectF straight = star::starPath(square, 4, 0.1, 0, 0).boundingRect();
    const QRectF turned = star::starPath(square, 4, 0.1, 0, 0, 45).boundingRect();
    EXPECT_NEAR(straight.top(), 0, 1e-6);
    EXPECT_GT(turned.top(), 10);
    EXPECT_NEAR(turned.width(), 100 * std::sqrt(0.5), 1e-6);

    const QRectF wide(0, 0, 200, 100);
    const QRectF kept = star::starPath(wide, 4, 0.5, 0, 0).boundingRect();
    const QRectF half = star::starPath(wide, 4, 0.5, 0, 0, 0, 0.5).boundingRect();
    const QRectF full = star::starPath(wide, 4, 0.5, 0, 0, 0, 1).boundingRect();
    EXPECT_NEAR(kept.width(), 100, 1e-6);
    EXPECT_NEAR(half.width(), 150, 1e-6);
    EXPECT_NEAR(full.width(), 200, 1e-6);
    EXPECT_NEAR(full.height(), 100, 1e-6);
    // In a square the squash changes nothing.
    EXPECT_EQ(star::starPath(square, 5, 0.8, 0.7, 0.1, 0, 0.5).boundingRect(),
              star::starPath(square, 5, 0.8, 0.7, 0.1).boundingRect());
}
