/*
 * Checks the layout, input handling and animation of several Quick items. Most tests load a QML
 * snippet through the fixture, cast the result to its C++ type, then write properties or send
 * mouse events and read the geometry back. Tests that use the mouse show the window first and give
 * positions in scene coordinates. Where movement over time matters, a manual clock is created
 * before the change that starts the animation and is then stepped by hand. The layout test for the
 * grid needs no window on screen and forces the polish step instead.
 */
#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "common/timings.h"
#include "widgets/items/grid_item.h"
#include "widgets/items/open_container_animation.h"
#include "widgets/items/palette_item.h"
#include "widgets/items/segmented_control_item.h"
#include "widgets/items/square_box.h"
#include "widgets/items/super_grid_state.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;
using vantrel::test::ManualAnimationDriver;
using vantrel::test::QuickFixture;

namespace {

// An index past the end gives an empty rectangle rather than a crash, so a missing segment shows
// up as a failed comparison.
QRectF rectAt(const QVariantList& rects, int index) { return rects.value(index).toRectF(); }

// ---- Segmented control ----

const QByteArray kTabBar = R"(
import QtQuick
import Vantrel.Widgets
CommonTabBar {
    property string lastChosen
    property int chosenCount: 0
    model: [{value: "rule", text: "Rule"}, {value: "global", text: "Global"}, {value: "direct", text: "Direct"}]
    groupValue: "rule"
    onValueChanged: value => { lastChosen = value; chosenCount++ }
}
)";

// The QML handler records each reported value and counts the reports, but does not write
// groupValue. That lets the tests tell a report from an actual change of the selection.
class TabBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        control = qobject_cast<SegmentedControl*>(fixture.load(kTabBar));
        // A fatal failure during set-up keeps the test body from running, so the tests use the
        // control without checking it again.
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(fixture.show());
    }
    QPoint centreOf(int index) const {
        // Segment rectangles are in the control's own coordinates, while mouse events need those
        // of the window.
        return control->mapToScene(rectAt(control->segmentRects(), index).center()).toPoint();
    }
    // These two properties are declared in the snippet, not in the C++ class, so they are read by
    // name.
    int chosenCount() const { return control->property("chosenCount").toInt(); }
    QString lastChosen() const { return control->property("lastChosen").toString(); }

    QuickFixture fixture;
    SegmentedControl* control = nullptr;
};

TEST_F(TabBarTest, SharesATightWidthEquallyAndHighlightingNeverResizesIt) {
    const qreal natural = control->implicitWidth();
    EXPECT_GT(natural, 3 * 20);
    control->setProperty("groupValue", QStringLiteral("global"));
    EXPECT_EQ(control->implicitWidth(), natural);

    control->setProperty("model", QVariantList{QVariantMap{{"value", 1}, {"text", "One"}},
                                               QVariantMap{{"value", 2}, {"text", "Two"}}});
    control->setWidth(301);
    // One pixel of the 301 goes to the separator and the other 300 are shared, so the first
    // segment ends at 150 and the second starts at 151.
    EXPECT_EQ(rectAt(control->segmentRects(), 0), QRectF(0, 0, 150, control->height()));
    EXPECT_EQ(rectAt(control->segmentRects(), 1), QRectF(151, 0, 150, control->height()));
    ASSERT_EQ(control->separatorRects().size(), 1);
    EXPECT_EQ(rectAt(control->separatorRects(), 0).left(), 150);
    EXPECT_EQ(rectAt(control->separatorRects(), 0).width(), 1);
    EXPECT_GE(control->height(), 28);
}

TEST_F(TabBarTest, ATapReportsAnotherSegmentAndNothingForTheSelectedOne) {
    // The first segment is the selected one, so tapping it must report nothing.
    QTest::mouseClick(&fixture.window(), Qt::LeftButton, {}, centreOf(0));
    EXPECT_EQ(chosenCount(), 0);
    QTest::mouseClick(&fixture.window(), Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(chosenCount(), 1);
    EXPECT_EQ(lastChosen(), "direct");
    EXPECT_EQ(control->property("groupValue").toString(), "rule");  // the owner decides
}

TEST_F(TabBarTest, AGroupValueFromOutsideMovesTheThumbOnItsSpring) {
    ManualAnimationDriver clock;
    const QRectF start = control->thumbRect();
    // The thumb reaches one pixel beyond its segment on both sides.
    const QRectF target = rectAt(control->segmentRects(), 2).adjusted(-1, 0, 1, 0);
    EXPECT_EQ(start, rectAt(control->segmentRects(), 0).adjusted(-1, 0, 1, 0));
    control->setProperty("groupValue", QStringLiteral("direct"));
    clock.advanceBy(100);
    // After 100 ms the thumb must be strictly between start and target, which rules out both a
    // jump and a late start. After 700 ms in total it rests exactly on the target.
    EXPECT_GT(control->thumbRect().left(), start.left());
    EXPECT_LT(control->thumbRect().left(), target.left());
    clock.advanceBy(600);
    EXPECT_EQ(control->thumbRect(), target);
    // A selection set by the owner is not reported back as the user's choice.
    EXPECT_EQ(chosenCount(), 0);
}

TEST_F(TabBarTest, DraggingTheThumbReportsOnceAtRelease) {
    ManualAnimationDriver clock;
    QQuickWindow& window = fixture.window();
    QTest::mousePress(&window, Qt::LeftButton, {}, centreOf(0));
    EXPECT_TRUE(control->thumbDragging());
    // Gives the shrinking of the held thumb time to finish before its width is read.
    clock.advanceBy(600);
    EXPECT_LT(control->thumbRect().width(), rectAt(control->segmentRects(), 0).width());  // held: shrunk
    std::vector<int> highlights;
    const QPoint from = centreOf(0), to = centreOf(2);
    for (int x = from.x(); x <= to.x(); x += 8) {
        QTest::mouseMove(&window, QPoint(x, from.y()));
        // An index is noted when it differs from the last one noted, so the list 0, 1, 2 means
        // that the highlight passed over the segments in order and did not flicker back.
        if (highlights.empty() || highlights.back() != control->highlightedIndex())
            highlights.push_back(control->highlightedIndex());
    }
    EXPECT_EQ(highlights, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chosenCount(), 0);
    // The moves go in steps of 8 pixels and may stop short of the centre, so the release names the
    // exact end point.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
    EXPECT_EQ(chosenCount(), 1);
    EXPECT_EQ(lastChosen(), "direct");
    EXPECT_FALSE(control->thumbDragging());
}

TEST_F(TabBarTest, WithoutAGroupValueNoThumbIsShownOrMoved) {
    control->setProperty("groupValue", QVariant());
    EXPECT_FALSE(control->hasThumb());
    // Starts listening after the thumb is gone, so the signal from removing it is not counted.
    QSignalSpy thumb(control, &SegmentedControl::thumbChanged);
    QTest::mousePress(&fixture.window(), Qt::LeftButton, {}, centreOf(1));
    QTest::mouseRelease(&fixture.window(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(thumb.count(), 0);
    // Without a thumb, a tap still reports the segment under it.
    EXPECT_EQ(lastChosen(), "global");
}

TEST_F(TabBarTest, RightToLeftPutsTheFirstValueAtTheRightEnd) {
    // Moves the selection off the first value, because the tap below on that segment would report
    // nothing if it were selected.
    control->setProperty("groupValue", QStringLiteral("global"));
    control->setRightToLeft(true);
    // Indexes follow the order of the values, not the places on screen, so index 0 is now the
    // rightmost segment.
    const QRectF first = rectAt(control->segmentRects(), 0);
    const QRectF last = rectAt(control->segmentRects(), 2);
    EXPECT_GT(first.left(), last.left());
    QTest::mouseClick(&fixture.window(), Qt::LeftButton, {},
                      control->mapToScene(QPointF(control->width() - 5, control->height() / 2)).toPoint());
    EXPECT_EQ(lastChosen(), "rule");
}

// ---- Grid ----

TEST(GridItemLayout, PacksChildrenAndRelaysOutOnAnyChangeOfACellCount) {
    QuickFixture fixture;
    auto* grid = qobject_cast<Grid*>(fixture.load(R"(
import QtQuick
import Vantrel.Widgets
Grid {
    width: 300
    crossAxisCount: 3
    Rectangle { objectName: "a"; GridItem.crossAxisCellCount: 1; GridItem.mainAxisCellCount: 1 }
    Rectangle { objectName: "b"; GridItem.crossAxisCellCount: 2; GridItem.mainAxisCellCount: 1 }
    Repeater {
        model: 2
        Rectangle { objectName: "r" + index; implicitHeight: 40; GridItem.crossAxisCellCount: 1 }
    }
}
)"));
    ASSERT_NE(grid, nullptr);
    // Runs the pending layout at once; with no window shown, no frame would come to do it.
    grid->ensurePolished();
    // A missing name is recorded as a failure and the grid itself is returned, so callers have a
    // valid item to read from.
    const auto childNamed = [&](const char* name) -> QQuickItem* {
        for (QQuickItem* child : grid->childItems())
            if (child->objectName() == QLatin1String(name)) return child;
        ADD_FAILURE() << "no child " << name;
        return grid;
    };
    const auto rectOf = [&](const char* name) {
        const QQuickItem* child = childNamed(name);
        return QRectF(child->position(), child->size());
    };
    // Three columns share 300, so a cell is 100 wide and a main-axis count of 1 is 100 high. The
    // repeated items set no main-axis count and keep their implicit height of 40, which makes the
    // grid 100 + 40 high.
    EXPECT_EQ(rectOf("a"), QRectF(0, 0, 100, 100));
    EXPECT_EQ(rectOf("b"), QRectF(100, 0, 200, 100));
    EXPECT_EQ(rectOf("r0"), QRectF(0, 100, 100, 40));
    EXPECT_EQ(rectOf("r1"), QRectF(100, 100, 100, 40));
    EXPECT_EQ(grid->implicitHeight(), 140);
    EXPECT_EQ(grid->height(), 140);
    EXPECT_FALSE(grid->overflow());

    QQuickItem* b = childNamed("b");
    // Reaches the same attached object that the snippet sets through GridItem, so this stands for
    // a binding changing at run time.
    qobject_cast<GridItem*>(qmlAttachedPropertiesObject<GridItem>(b))->setMainAxisCellCount(2);
    grid->ensurePolished();
    // Now two rows high, this child reaches 200 and sets the height of the grid. The first
    // repeated item still fits below the single cell in column 0 and stays where it was.
    EXPECT_EQ(rectOf("b"), QRectF(100, 0, 200, 200));
    EXPECT_EQ(rectOf("r0"), QRectF(0, 100, 100, 40));
    EXPECT_EQ(grid->implicitHeight(), 200);

    grid->setHeight(120);  // less than the children need: they are clipped
    EXPECT_TRUE(grid->overflow());
    EXPECT_TRUE(grid->clip());
}

// ---- Palette ----

TEST(PaletteItem, PressesEditTheColourAndKeepItsAlpha) {
    QuickFixture fixture;
    auto* palette = qobject_cast<Palette*>(fixture.load(R"(
import QtQuick
import Vantrel.Widgets
Palette { width: 250; height: 250; color: Qt.rgba(1, 0, 0, 0.5) }
)"));
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(fixture.show());
    EXPECT_EQ(palette->colorHue(), 0);
    EXPECT_EQ(palette->colorSaturation(), 1);
    QQuickWindow& window = fixture.window();

    // The centre of the square stands for half saturation and half value. A press there leaves the
    // hue as it was.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(125, 125));
    EXPECT_NEAR(palette->colorSaturation(), 0.5, 0.01);
    EXPECT_NEAR(palette->colorValue(), 0.5, 0.01);
    EXPECT_EQ(palette->colorHue(), 0);
    EXPECT_NEAR(palette->color().alphaF(), 0.5, 0.01);

    // Between the square and the ring: nothing, and nothing while dragging on.
    const QColor before = palette->color();
    // What a drag edits is settled by where it begins. This one starts 95 pixels from the centre
    // and ends at 110, close to the ring that the next click hits at 115, and still changes
    // nothing.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(125, 30));
    QTest::mouseMove(&window, QPoint(125, 15));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(125, 15));
    EXPECT_EQ(palette->color(), before);

    // On the ring below the centre: hue 90.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(125, 240));
    EXPECT_NEAR(palette->colorHue(), 90, 0.5);
    EXPECT_NEAR(palette->color().alphaF(), 0.5, 0.01);
}

// ---- Loading indicator ----

TEST(CircleLoading, TakesThirtyTwoUnboundedAndTheSmallerSideOtherwise) {
    QuickFixture fixture;
    QQuickItem* root = fixture.load(R"(
import QtQuick
import Vantrel.Widgets
Item {
    width: 400; height: 300
    CommonCircleLoading { objectName: "free" }
    Item {
        width: 200; height: 100
        CommonCircleLoading { objectName: "bounded"; anchors.fill: parent }
    }
}
)");
    ASSERT_NE(root, nullptr);
    auto* free = root->findChild<SquareBox*>(QStringLiteral("free"));
    auto* bounded = root->findChild<SquareBox*>(QStringLiteral("bounded"));
    ASSERT_TRUE(free && bounded);
    // With no size given it takes 32 by 32; the other one is stretched to its parent of 200 by 100
    // and uses the smaller side.
    EXPECT_EQ(free->size(), QSizeF(32, 32));
    EXPECT_EQ(free->side(), 32);
    EXPECT_EQ(bounded->side(), 100);
    const QQuickItem* star = bounded->childItems().value(0);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->size(), QSizeF(100, 100));
    // The square of 100 is centred in the width of 200, which leaves 50 on either side.
    EXPECT_EQ(star->position(), QPointF(50, 0));
}

// ---- Open-container animation ----

TEST(OpenContainerAnimationItem, TurningBackMidwayTakesTheTimeAlreadySpent) {
    // Declared before the animation, so the clock is destroyed after it.
    ManualAnimationDriver clock;
    OpenContainerAnimation animation;
    animation.setClosedRect(QRectF(20, 40, 100, 60));
    animation.setOpenRect(QRectF(0, 0, 400, 600));
    animation.forward();
    EXPECT_EQ(animation.status(), OpenContainerAnimation::Status::Forward);
    clock.advanceBy(120);
    const QRectF reached = animation.rect();
    animation.reverse();
    EXPECT_TRUE(animation.transitionWasInterrupted());
    // The way back starts from the rectangle reached so far, not from the fully open one.
    EXPECT_EQ(animation.rect(), reached);  // no jump
    // The run forward lasted 120 ms, so the way back is still going after 100 ms and has ended by
    // 200.
    clock.advanceBy(100);
    EXPECT_EQ(animation.status(), OpenContainerAnimation::Status::Reverse);
    clock.advanceBy(100);
    EXPECT_EQ(animation.status(), OpenContainerAnimation::Status::Dismissed);
    EXPECT_EQ(animation.rect(), QRectF(20, 40, 100, 60));

    animation.forward();
    clock.advanceBy(400);
    EXPECT_EQ(animation.status(), OpenContainerAnimation::Status::Completed);
    EXPECT_EQ(animation.openOpacity(), 1);
    animation.reverse();
    // Turning back from a completed run is no interruption, so the flag set by the earlier turn
    // must have been cleared.
    EXPECT_FALSE(animation.transitionWasInterrupted());
}

}  // namespace

// ---- Emoji text ----

TEST(EmojiTextItem, EmojiAreImagesFromTheEngineAndOtherTextStaysPlain) {
    // The second text equals the first without its flag, which makes it the measure for the width
    // and height checks at the end.
    QuickFixture fixture;
    QQuickItem* item = fixture.load(R"(
import QtQuick
import Vantrel.Widgets
Column {
    EmojiText { objectName: "flagged"; plainText: "🇭🇰 <b>HK</b>"; font.pixelSize: 14 }
    EmojiText { objectName: "plain"; plainText: " <b>HK</b>"; font.pixelSize: 14 }
}
)");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(fixture.show());
    auto* flagged = item->findChild<QQuickItem*>(QStringLiteral("flagged"));
    auto* plain = item->findChild<QQuickItem*>(QStringLiteral("plain"));
    ASSERT_TRUE(flagged && plain);
    EXPECT_NE(fixture.engine().imageProvider(QStringLiteral("emoji")), nullptr);
    // The image is named by the code points of the flag, in lower-case hex and joined by a hyphen:
    // two regional indicator letters, H and K.
    EXPECT_TRUE(flagged->property("text").toString().contains(QStringLiteral("image://emoji/1f1ed-1f1f0@")));
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral(" <b>HK</b>"));
    EXPECT_EQ(plain->property("textFormat").toInt(), 0);  // Text.PlainText: the markup shows as written
    // The flag takes its image's room on the line, and the line is no higher for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return flagged->implicitWidth() > plain->implicitWidth() + 10; }))
        << flagged->implicitWidth() << " " << plain->implicitWidth();
    // Compared after the wait above, when the image has taken its room and could have raised the
    // line.
    EXPECT_DOUBLE_EQ(flagged->implicitHeight(), plain->implicitHeight());
}
