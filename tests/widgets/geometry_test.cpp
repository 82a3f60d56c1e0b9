/*
 * Tests the numeric rules behind the widgets without loading any QML: easing curves and springs,
 * the segmented control, the open-container transition, the colour palette, the star shape, popup
 * placement and edge scrolling. Most tests pass plain numbers to a function and compare the
 * result, many of them through tables of cases. The thumb painter, the segment gestures, the
 * container transition and the palette drag keep state between calls, so their tests feed them a
 * sequence in which the order matters. Times are passed in as arguments, so nothing here waits for
 * a real clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "widgets/geometry/auto_scroll.h"
#include "widgets/geometry/curves.h"
#include "widgets/geometry/open_container.h"
#include "widgets/geometry/palette.h"
#include "widgets/geometry/popup.h"
#include "widgets/geometry/segmented_control.h"
#include "widgets/geometry/spring.h"
#include "widgets/geometry/star.h"
#include "widgets/test_names.h"

using namespace vantrel;

namespace {

// Stands for unbounded room in the width and size cases below.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Curves, MatchTheirControlPoints) {
    // The well-known midpoint of the CSS "ease" curve.
    EXPECT_NEAR(curves::ease.transform(0.5), 0.8024, 1e-3);
    // Each curve must hit both ends exactly and never fall in between; the 1e-12 allows for
    // rounding alone.
    for (const Cubic& curve : {curves::ease, curves::easeIn, curves::easeInOut, curves::legacy}) {
        EXPECT_EQ(curve.transform(0), 0);
        EXPECT_EQ(curve.transform(1), 1);
        double previous = 0;
        for (double t = 0.01; t <= 1; t += 0.01) {
            const double value = curve.transform(t);
            EXPECT_GE(value, previous - 1e-12);
            previous = value;
        }
    }
    // Ease-in-out is symmetric about its midpoint, so the value at 0.3 and the value at 0.7 add up
    // to 1.
    EXPECT_NEAR(curves::easeInOut.transform(0.3), 1 - curves::easeInOut.transform(0.7), 1e-9);
    // Flipping turns the curve around both axes: the flipped value at t is 1 minus the plain value
    // at 1 - t, here 0.25 and 0.75.
    EXPECT_NEAR(curves::legacy.flippedTransform(0.25), 1 - curves::legacy.transform(0.75), 1e-12);
}

// Where begin equals end, a plain (t - begin) / (end - begin) would divide by zero; the result is
// a step instead, 0 before the point and 1 at it. Otherwise 0.5 in 0.25 to 0.75 gives 0.25 / 0.5 =
// 0.5, and a position past the end is held at 1.
TEST(Curves, AnEmptyIntervalGivesNoNaN) {
    EXPECT_EQ(interval(1, 1, 1), 1);
    EXPECT_EQ(interval(1, 1, 0.5), 0);
    EXPECT_EQ(interval(0.25, 0.75, 0.5), 0.5);
    EXPECT_EQ(interval(0.25, 0.75, 2), 1);
}

TEST(Spring, TheThumbSpringApproachesWithoutOvershootWithin412Ms) {
    const SpringSimulation spring(kThumbSpring, 0, 1);
    double previous = 0;
    for (double t = 0; t < 1; t += 0.001) {
        const double x = spring.x(t);
        EXPECT_LE(x, 1 + 1e-9);
        // Each sample must be at least the one before it, so the thumb never moves back on its way
        // to 1.
        EXPECT_GE(x, previous - 1e-12);
        previous = x;
    }
    EXPECT_LT(std::abs(spring.x(0.412) - 1), 1e-3);
    // Done once it is also still: the last tenth of a pixel per 100 takes a while.
    EXPECT_GT(spring.settleTime(), 0.412);
    EXPECT_LT(spring.settleTime(), 0.6);
    EXPECT_TRUE(spring.isDone(spring.settleTime()));
}

TEST(Spring, TheDropSpringOvershootsAndEndsOnlyOnceItHasSettled) {
    const SpringSimulation spring(kDropSpring, 0, 1, 0, {0.5, 0.001, 0.01});
    double highest = 0;
    for (double t = 0; t < 2; t += 0.001) highest = std::max(highest, spring.x(t));
    // The peak lies more than a tenth of the travel beyond the target, so this spring really
    // swings and the settle check below has something to catch.
    EXPECT_GT(highest, 1.1);
    const double end = spring.settleTime();
    EXPECT_LT(end, 2.0);
    // Not at a turning point of the swing, where the velocity alone is small.
    for (double t = end; t < end + 2; t += 0.001) {
        EXPECT_LT(std::abs(spring.x(t) - 1), 0.01);
        EXPECT_LT(std::abs(spring.dx(t)), 0.01);
    }
}

// ---- Segmented control ----

struct WidthCase {
    std::vector<double> labels;
    double minWidth;
    double maxWidth;
    double expected;
};

class SegmentWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(SegmentWidthTest, OneWidthForEverySegment) {
    const WidthCase& c = GetParam();
    EXPECT_DOUBLE_EQ(segmented::segmentWidth(c.labels, c.minWidth, c.maxWidth), c.expected);
}

// Neighbours are 1 apart, so n segments share the width less n - 1. A maximum of 50 gives (50 - 1)
// / 2 = 24.5 even though the labels need more, and a minimum of 400 gives three segments (400 - 2)
// / 3 each. A maximum of 0.5 would give (0.5 - 1) / 2 = -0.25, which is held at 0, and an empty
// list of labels gives 0 too.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentWidthTest,
                         ::testing::Values(WidthCase{{40, 60}, 0, kInf, 80},      // widest label + 20
                                           WidthCase{{40, 60}, 301, 301, 150},    // tight 301: 150 each, 1 between
                                           WidthCase{{40, 60}, 50, 50, 24.5},     // too narrow: the share wins
                                           WidthCase{{10, 10, 10}, 400, kInf, (400.0 - 2) / 3},  // the minimum's share
                                           WidthCase{{40, 60}, 0, 0.5, 0},        // never negative
                                           WidthCase{{}, 0, 100, 0}), CaseName());

TEST(SegmentedGeometry, ClosestSegmentClampsToTheRow) {
    const auto segments = segmented::segmentRects(3, 100, 28);  // 0–100, 101–201, 202–302
    EXPECT_EQ(segmented::getClosestSegmentIndex(segments, -40), 0);
    EXPECT_EQ(segmented::getClosestSegmentIndex(segments, 100), 0);
    // 100.5 is the middle of the gap between the first two segments, and the tie goes to the later
    // one.
    EXPECT_EQ(segmented::getClosestSegmentIndex(segments, 100.5), 1);
    EXPECT_EQ(segmented::getClosestSegmentIndex(segments, 250), 2);
    EXPECT_EQ(segmented::getClosestSegmentIndex(segments, 900), 2);
}

TEST(SegmentedGeometry, ThumbShrinksTowardTheOuterEdges) {
    const QRectF thumb(0, 0, 100, 40);
    // At 0.95 the thumb is 95 by 38 and stays centred vertically. Horizontally an end segment
    // keeps its outer edge, while one in the middle keeps its centre.
    const QRectF first = segmented::scaledThumbRect(thumb, 0.95, 0, 2);
    EXPECT_DOUBLE_EQ(first.left(), 0);
    EXPECT_DOUBLE_EQ(first.width(), 95);
    EXPECT_DOUBLE_EQ(first.height(), 38);
    EXPECT_DOUBLE_EQ(first.center().y(), 20);
    // The last argument is the highest index, not a count, so index 2 of 2 is the right end and
    // its right edge stays at 300.
    const QRectF last = segmented::scaledThumbRect(thumb.translated(200, 0), 0.95, 2, 2);
    EXPECT_DOUBLE_EQ(last.right(), 300);
    const QRectF middle = segmented::scaledThumbRect(thumb.translated(100, 0), 0.95, 1, 2);
    EXPECT_DOUBLE_EQ(middle.center().x(), 150);
}

TEST(SegmentedGeometry, DraggedTooFarBeyondFiftyPixels) {
    const QSizeF size(200, 30);
    EXPECT_FALSE(segmented::hasDraggedTooFar(size, QPointF(100, 15)));
    // The distance is measured from the nearest edge of the control, and exactly 50 is still
    // allowed. Beyond a corner both directions count: (231, 70) is 31 and 40 away, and 31² + 40² =
    // 2561 exceeds 2500.
    EXPECT_FALSE(segmented::hasDraggedTooFar(size, QPointF(250, 15)));
    EXPECT_TRUE(segmented::hasDraggedTooFar(size, QPointF(250.5, 15)));
    EXPECT_FALSE(segmented::hasDraggedTooFar(size, QPointF(230, 70)));  // 30² + 40² = 50²
    EXPECT_TRUE(segmented::hasDraggedTooFar(size, QPointF(231, 70)));
}

TEST(SegmentedGeometry, ThumbKeptInTheRow) {
    const QRectF first(0, 0, 100, 28), last(202, 0, 100, 28);
    EXPECT_FALSE(segmented::moveThumbRectInBound(std::nullopt, first, last));
    // The thumb may reach 1 beyond the row on either side, so the bounds run from -1 to 303, a
    // width of 304. Top and height are taken from the row, whatever the input had.
    EXPECT_EQ(segmented::moveThumbRectInBound(QRectF(-30, 5, 400, 10), first, last), QRectF(-1, 0, 304, 28));
}

TEST(ThumbPainter, ANewTargetMidwayBendsTheMovementWithoutAJump) {
    const QRectF first(0, 0, 100, 28), last(202, 0, 100, 28);
    // The painter remembers where a movement began, so these calls form one sequence and can't be
    // reordered.
    segmented::ThumbPainter painter;
    const QRectF a(-1, 0, 102, 28), b(100, 0, 102, 28), c(201, 0, 102, 28);
    EXPECT_EQ(painter.paint(a, false, 0, first, last), a);  // at rest
    EXPECT_EQ(painter.paint(b, true, 0, first, last), a);   // first frame of a movement
    const QRectF halfway = painter.paint(b, true, 0.5, first, last);
    // Halfway from -1 to 100 is -1 + 101 / 2 = 49.5.
    EXPECT_DOUBLE_EQ(halfway.left(), 49.5);
    // A new target at progress 0.5 starts from the rectangle last painted and uses up the progress
    // that remains. At 0.75 half of that remainder has passed, so the left edge is halfway from
    // 49.5 to 201, at 125.25.
    EXPECT_EQ(painter.paint(c, true, 0.5, first, last), halfway);
    EXPECT_DOUBLE_EQ(painter.paint(c, true, 0.75, first, last).left(), 49.5 + (201 - 49.5) / 2);
    EXPECT_EQ(painter.paint(c, true, 1, first, last), c);
    EXPECT_EQ(painter.paint(c, false, 1, first, last), c);
}

// Drives the gesture rules as a row of three segments 100 wide.
class SegmentedGesturesTest : public ::testing::Test {
protected:
    // Three segments of 100 with two gaps of 1 make the row 302 wide.
    void SetUp() override { gestures.setLayout(segmented::segmentRects(3, 100, 28), QSizeF(302, 28), false); }

    void tap(double x, qint64 at = 0) {
        gestures.pointerDown(QPointF(x, 14), at);
        // Released after 50 ms, which is short enough to count as a tap and not as a held press.
        gestures.pointerUp(QPointF(x, 14), at + 50);
    }

    std::vector<int> chosen;
    int thumbMoves = 0;
    std::vector<bool> scales;  // true: shrink
    // Declared after the recorders its callbacks write to, so it is built after them and destroyed
    // before them.
    segmented::SegmentedGestures gestures{{
        .valueChanged = [this](int v) { chosen.push_back(v); },
        .moveThumb = [this] { ++thumbMoves; },
        .scaleThumb = [this](bool shrink) { scales.push_back(shrink); },
        .stateChanged = {},
    }};
};

TEST_F(SegmentedGesturesTest, TappingTheSelectedSegmentReportsNothing) {
    gestures.setGroupValue(0);
    tap(50);
    EXPECT_THAT(chosen, ::testing::IsEmpty());
    EXPECT_EQ(gestures.highlighted(), 0);
    EXPECT_FALSE(gestures.isThumbDragging());
}

TEST_F(SegmentedGesturesTest, TappingAnotherSegmentReportsItAndWaitsForTheOwner) {
    gestures.setGroupValue(0);
    tap(250);
    EXPECT_THAT(chosen, ::testing::ElementsAre(2));
    EXPECT_EQ(gestures.highlighted(), 0);  // the owner moves it
    // Reset here so that the count covers just the owner's update and not the setup or the tap.
    thumbMoves = 0;
    gestures.setGroupValue(2);
    EXPECT_EQ(gestures.highlighted(), 2);
    EXPECT_EQ(thumbMoves, 1);
    EXPECT_THAT(chosen, ::testing::ElementsAre(2));
}

TEST_F(SegmentedGesturesTest, PressingAwayAndLeavingTheControlSelectsNothing) {
    gestures.setGroupValue(0);
    gestures.pointerDown(QPointF(150, 14), 0);
    EXPECT_EQ(gestures.pressed(), 1);  // its label dims
    // The row is 28 high, so y = 60 is 32 below it and y = 100 is 72 below it, past the limit of
    // 50. Leaving clears the pressed segment, and the release then has nothing to report.
    gestures.pointerMove(QPointF(150, 60), 20, 10);
    EXPECT_EQ(gestures.pressed(), 1);  // still within 50 pixels
    gestures.pointerMove(QPointF(150, 100), 40, 10);
    EXPECT_EQ(gestures.pressed(), std::nullopt);
    gestures.pointerUp(QPointF(150, 100), 60);
    EXPECT_THAT(chosen, ::testing::IsEmpty());
    EXPECT_EQ(gestures.highlighted(), 0);
}

TEST_F(SegmentedGesturesTest, DraggingTheThumbPassesEachSegmentAndReportsOnceAtRelease) {
    gestures.setGroupValue(0);
    thumbMoves = 0;
    gestures.pointerDown(QPointF(50, 14), 0);
    EXPECT_TRUE(gestures.isThumbDragging());
    std::vector<int> highlights;
    // Moves from 60 to 260 in steps of 20, so every segment gets several moves; repeats are
    // dropped below to leave the order in which segments were highlighted.
    for (double x = 60; x <= 260; x += 20) {
        gestures.pointerMove(QPointF(x, 14), qint64(x), 10);
        if (highlights.empty() || highlights.back() != *gestures.highlighted())
            highlights.push_back(*gestures.highlighted());
    }
    EXPECT_THAT(highlights, ::testing::ElementsAre(0, 1, 2));
    // One move for each border crossed, 0 to 1 and 1 to 2; moves within a segment add none.
    EXPECT_EQ(thumbMoves, 2);
    EXPECT_THAT(chosen, ::testing::IsEmpty());
    // A change from outside waits for the drag's end.
    gestures.setGroupValue(1);
    EXPECT_EQ(gestures.highlighted(), 2);
    // A second pointer is ignored meanwhile.
    EXPECT_FALSE(gestures.pointerDown(QPointF(150, 14), 300));
    // The release reports the segment under the thumb, 2, and not the value 1 set from outside
    // during the drag. The thumb shrank once at the press and grows back once here.
    gestures.pointerUp(QPointF(260, 14), 320);
    EXPECT_THAT(chosen, ::testing::ElementsAre(2));
    EXPECT_THAT(scales, ::testing::ElementsAre(true, false));
    EXPECT_FALSE(gestures.isThumbDragging());
}

TEST_F(SegmentedGesturesTest, PointsBeyondEitherEndMapToTheEndSegments) {
    EXPECT_EQ(gestures.segmentForXPosition(-20), 0);
    EXPECT_EQ(gestures.segmentForXPosition(1000), 2);
}

TEST_F(SegmentedGesturesTest, RightToLeftDrawsTheFirstValueAtTheRightEnd) {
    // Laid out from right to left, the segment drawn at 202–302 holds value 0, so a tap at 280
    // reports 0. Value 1 is selected beforehand so that a tap at either end would be a change.
    gestures.setLayout(segmented::segmentRects(3, 100, 28), QSizeF(302, 28), true);
    EXPECT_EQ(gestures.visualIndex(0), 2);
    gestures.setGroupValue(1);
    tap(280);
    EXPECT_THAT(chosen, ::testing::ElementsAre(0));
}

TEST_F(SegmentedGesturesTest, AHeldPressIsADragThatReportsAtRelease) {
    gestures.setGroupValue(0);
    gestures.pointerDown(QPointF(250, 14), 0);
    // The timestamps alone decide that the press was held. Unlike a tap, it moves the highlight to
    // 2 at once, without waiting for the owner.
    gestures.pointerUp(QPointF(250, 14), segmented::kLongPressMs + 10);
    EXPECT_THAT(chosen, ::testing::ElementsAre(2));
    EXPECT_EQ(gestures.highlighted(), 2);
}

TEST_F(SegmentedGesturesTest, WithoutAGroupValueThereIsNoThumbToDrag) {
    gestures.pointerDown(QPointF(50, 14), 0);
    EXPECT_FALSE(gestures.isThumbDragging());
    gestures.pointerMove(QPointF(150, 14), 20, 10);
    gestures.pointerUp(QPointF(150, 14), 30);
    // The value comes from the segment under the release at 150, not from the one first pressed at
    // 50.
    EXPECT_THAT(chosen, ::testing::ElementsAre(1));
}

// ---- Open container ----

TEST(FlippableTweenSequence, WeightsShareTheRangeAndFlipInReverseOrder) {
    // Each item is a begin value, an end value and a weight. The weights 0.2, 0.2 and 0.6 put the
    // fade between 0.2 and 0.4, so 0.3 is halfway through it. The flipped value at t is 1 minus
    // the plain value at 1 - t: at 0.7 that is 1 - 0.5.
    const FlippableTweenSequence open({{0, 0, 0.2}, {0, 1, 0.2}, {1, 1, 0.6}});
    EXPECT_DOUBLE_EQ(open.transform(0.1), 0);
    EXPECT_DOUBLE_EQ(open.transform(0.3), 0.5);
    EXPECT_DOUBLE_EQ(open.transform(0.5), 1);
    // Flipped: constant 0 for 0.6, the fade over 0.2, then 1.
    EXPECT_DOUBLE_EQ(open.transform(0.5, true), 0);
    EXPECT_NEAR(open.transform(0.7, true), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(open.transform(0.9, true), 1);
}

TEST(OpenContainerTransition, ClosingPlaysTheOpeningBackwardsInTime) {
    OpenContainerTransition transition;
    transition.setRects(QRectF(10, 20, 100, 50), QRectF(0, 0, 400, 800));
    transition.statusChanged(RouteStatus::forward);
    EXPECT_DOUBLE_EQ(transition.openOpacity(0.1), 0);  // the page fades in over the second fifth
    EXPECT_DOUBLE_EQ(transition.openOpacity(0.3), 0.5);
    EXPECT_EQ(transition.rect(0), QRectF(10, 20, 100, 50));
    // Reaching completed before reverse is what makes this an ordinary closing; without it the
    // transition would count as interrupted.
    transition.statusChanged(RouteStatus::completed);
    EXPECT_EQ(transition.rect(1), QRectF(0, 0, 400, 800));
    transition.statusChanged(RouteStatus::reverse);
    EXPECT_FALSE(transition.transitionWasInterrupted());
    // While closing, the animation value runs down from 1 to 0, so 0.9 is early and 0.7 is halfway
    // through the fade.
    EXPECT_DOUBLE_EQ(transition.openOpacity(0.9), 1);  // closing: the page fades in the second fifth
    EXPECT_NEAR(transition.openOpacity(0.7), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(transition.curved(0.3), 1 - curves::legacy.transform(0.7));
    EXPECT_EQ(transition.closedOpacity(0.5), 1);
}

TEST(OpenContainerTransition, TurningAroundMidwayKeepsTheRectangleInPlace) {
    OpenContainerTransition transition;
    transition.setRects(QRectF(10, 20, 100, 50), QRectF(0, 0, 400, 800));
    transition.statusChanged(RouteStatus::forward);
    const QRectF before = transition.rect(0.4);
    const double opacityBefore = transition.openOpacity(0.4);
    // Reversing straight from forward keeps the opening curve and fades in use. Switching to the
    // closing ones at 0.4 would make the rectangle and the opacity jump.
    transition.statusChanged(RouteStatus::reverse);
    EXPECT_TRUE(transition.transitionWasInterrupted());
    EXPECT_EQ(transition.rect(0.4), before);
    EXPECT_EQ(transition.openOpacity(0.4), opacityBefore);
}

// ---- Palette ----

TEST(Palette, GeometryOfA250Box) {
    const palette::PaletteGeometry geometry(QSizeF(250, 250));
    EXPECT_EQ(geometry.center(), QPointF(125, 125));
    EXPECT_DOUBLE_EQ(geometry.trackRadius(), 105);
    EXPECT_DOUBLE_EQ(geometry.ringRadius(), 115);
    // The square's corners lie on a circle of radius 97 around the centre, so half a side is 97 /
    // √2, about 68.6.
    EXPECT_DOUBLE_EQ(geometry.squareHalfSide(), 97 / std::numbers::sqrt2);
}

TEST(Palette, PureRedPutsTheThumbsRightAndTopRight) {
    const palette::PaletteGeometry geometry(QSizeF(250, 250));
    const palette::Hsv red = palette::toHsv(Qt::red);
    EXPECT_EQ(red, (palette::Hsv{0, 1, 1}));
    const QPointF track = geometry.trackThumbCenter(red.hue);
    // Hue 0 points to the right, and the thumb sits on the ring radius: 125 + 115 = 240.
    EXPECT_NEAR(track.x(), 240, 1e-9);
    EXPECT_NEAR(track.y(), 125, 1e-9);
    const QPointF shade = geometry.shadeThumbCenter(red.saturation, red.value);
    // Saturation grows to the right and value grows upwards, so full saturation and value meet in
    // the top right corner.
    EXPECT_NEAR(shade.x(), geometry.squareRect().right(), 1e-9);
    EXPECT_NEAR(shade.y(), geometry.squareRect().top(), 1e-9);
}

struct HueCase {
    QPointF vector;
    double hue;
};

class VectorToHueTest : public ::testing::TestWithParam<HueCase> {};

// Widget coordinates grow downwards, so (0, 1) points down and is a quarter turn clockwise, 90
// degrees. The zero vector has no direction and gives 0.
TEST_P(VectorToHueTest, GrowsClockwiseFromTheRight) {
    EXPECT_NEAR(palette::vectorToHue(GetParam().vector), GetParam().hue, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, VectorToHueTest,
                         ::testing::Values(HueCase{{1, 0}, 0}, HueCase{{0, 1}, 90}, HueCase{{-1, 0}, 180},
                                           HueCase{{0, -1}, 270}, HueCase{{1, -1}, 315}, HueCase{{0, 0}, 0}), CaseName());

struct PressCase {
    const char* name;
    QPointF start;           // from the centre of a 250 box
    std::vector<QPointF> moves;
    // True if the press or at least one of the moves changed the colour.
    bool changed;
    palette::Hsv expected;
};

// The place of the press fixes what a drag changes until it ends. One that starts in the square
// changes saturation and value and is clamped there, one that starts on the ring changes just the
// hue, and one that starts elsewhere changes nothing, even if it later crosses the ring.
class PaletteDragTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(PaletteDragTest, MapsPositionsToTheColour) {
    const PressCase& c = GetParam();
    const palette::PaletteGeometry geometry(QSizeF(250, 250));
    const double s = geometry.squareHalfSide();
    // The starting colour differs from the expected results, so a part that should stay untouched
    // shows up if it changes.
    palette::PaletteDrag drag({40, 0.2, 0.3});
    bool changed = drag.onStart(geometry, c.start);
    // onUpdate stands left of the ||, so it runs for each move even when changed is already true.
    // Swapped around, later moves would be skipped. A move of (-0.5, 0.5) is scaled to half of the
    // half side, left and down, which gives a saturation and a value of 0.25.
    for (QPointF move : c.moves) changed = drag.onUpdate(geometry, move * (move.manhattanLength() < 2 ? s : 1)) || changed;
    drag.onEnd();
    EXPECT_EQ(changed, c.changed) << c.name;
    EXPECT_NEAR(drag.hsv().hue, c.expected.hue, 1e-9) << c.name;
    EXPECT_NEAR(drag.hsv().saturation, c.expected.saturation, 1e-9) << c.name;
    EXPECT_NEAR(drag.hsv().value, c.expected.value, 1e-9) << c.name;
}

// Moves with a length below 2 are in units of the square's half side.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteDragTest,
    ::testing::Values(PressCase{"a press at the centre", {0, 0}, {}, true, {40, 0.5, 0.5}},
                      PressCase{"a press between square and ring", {0, 90}, {{0, 110}}, false, {40, 0.2, 0.3}},
                      PressCase{"a press outside the ring", {0, 126}, {{0, 110}}, false, {40, 0.2, 0.3}},
                      PressCase{"a square drag onto the ring stays clamped", {0, 0}, {{110, -110}}, true, {40, 1, 1}},
                      PressCase{"a square drag to the bottom left", {0, 0}, {{-0.5, 0.5}}, true, {40, 0.25, 0.25}},
                      PressCase{"a ring drag through the centre keeps the hue by angle", {0, 110},
                                {{0, 0.5}, {-0.5, 0}}, true, {180, 0.2, 0.3}}), CaseName());

TEST(Palette, AlphaSurvivesEveryChangeAndTinyBoxesStayFinite) {
    const QColor color = palette::fromHsv({120, 0.5, 0.5}, 0.4);
    // The tolerance is there because QColor stores its components as rounded integers.
    EXPECT_NEAR(color.alphaF(), 0.4, 1e-3);
    EXPECT_NEAR(color.hsvHueF() * 360, 120, 0.1);

    // Too small for a square: no press lands in it, and nothing divides by zero.
    const palette::PaletteGeometry tiny(QSizeF(56, 60));
    EXPECT_EQ(tiny.squareHalfSide(), 0);
    palette::PaletteDrag drag({10, 0.5, 0.5});
    EXPECT_FALSE(drag.onStart(tiny, QPointF(0, 0)));
    EXPECT_TRUE(std::isfinite(tiny.saturationAt(QPointF(3, 3))));
    EXPECT_TRUE(std::isfinite(tiny.valueAt(QPointF(3, 3))));
    // Too small even for the ring: all of it is ring.
    const palette::PaletteGeometry smaller(QSizeF(30, 30));
    // With the refused press above, no drag is under way, so the same object can take this new
    // one. The point straight below the centre gives hue 90.
    EXPECT_TRUE(drag.onStart(smaller, QPointF(0, 3)));
    EXPECT_NEAR(drag.hsv().hue, 90, 1e-9);
}

// ---- Star and loading indicator ----

TEST(Star, FillsItsSquareWithTheGivenPoints) {
    const QRectF box(0, 0, 100, 100);
    // Whole and fractional counts are mixed, because the shape must stay inside its box between
    // whole numbers of points too.
    for (double points : {3.0, 4.5, 6.0, 8.25, 9.0}) {
        const QPainterPath path = star::starPath(box, points);
        ASSERT_FALSE(path.isEmpty());
        const QRectF bounds = path.boundingRect();
        EXPECT_TRUE(box.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(bounds)) << points;
        EXPECT_LT(bounds.top(), 5) << points;  // the first point reaches up to the edge
        EXPECT_TRUE(path.contains(box.center())) << points;
    }
}

TEST(Star, AFractionalPointGrowsOutOfTheValley) {
    const QRectF box(0, 0, 100, 100);
    // Estimates the area by counting the pixel centres inside the path, out of 10000. A star just
    // past 5 points must nearly match 5, and one just short of 6 must nearly match 6, or the shape
    // would jump as the count is animated; 30 pixels are allowed for the difference.
    const auto area = [&](double points) {
        const QPainterPath path = star::starPath(box, points);
        double inside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) inside += path.contains(QPointF(x + 0.5, y + 0.5));
        return inside;
    };
    EXPECT_NEAR(area(5.0001), area(5), 30);
    EXPECT_NEAR(area(5.9999), area(6), 30);
    EXPECT_TRUE(star::starPath(QRectF(0, 0, 0, 0), 5).isEmpty());
}

struct SideCase {
    double width;
    double height;
    double side;
};

class LoadingSideTest : public ::testing::TestWithParam<SideCase> {};

// The shorter of the two sides wins, an infinite side sets no limit, and with no limit at all the
// side is 32.
TEST_P(LoadingSideTest, TakesTheRoomItGets) {
    EXPECT_EQ(star::loadingSide(GetParam().width, GetParam().height), GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingSideTest,
                         ::testing::Values(SideCase{kInf, kInf, 32}, SideCase{200, 100, 100},
                                           SideCase{50, kInf, 50}, SideCase{kInf, 70, 70}), CaseName());

// ---- Popup placement and the auto-scroller ----

struct PopupCase {
    const char* name;
    QPointF anchor;
    QSizeF content;
    QSizeF available;
    QPointF expected;
};

class PopupTest : public ::testing::TestWithParam<PopupCase> {};

// The origin goes at most to the available size less the content less 16: 800 - 200 - 16 = 584 and
// 600 - 150 - 16 = 434. It is never negative, and that rule wins when the two conflict: content
// 790 wide would allow at most 800 - 790 - 16 = -6, so it starts at 0.
TEST_P(PopupTest, KeepsTheContentInsideAndItsStartInView) {
    const PopupCase& c = GetParam();
    EXPECT_EQ(popupContentOrigin(c.anchor, c.content, c.available), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PopupTest,
    ::testing::Values(PopupCase{"fits", {300, 100}, {200, 150}, {800, 600}, {148, 92}},
                      PopupCase{"pushed in from the right and bottom", {780, 560}, {200, 150}, {800, 600}, {584, 434}},
                      PopupCase{"near the left edge", {20, 4}, {200, 150}, {800, 600}, {0, 0}},
                      PopupCase{"wider than the area: pinned left", {300, 100}, {900, 150}, {800, 600}, {0, 92}},
                      PopupCase{"taller than the area: pinned to the top", {300, 100}, {200, 700}, {800, 600},
                                {148, 0}},
                      // Fits the area but not with the margin: the bounds would cross.
                      PopupCase{"narrower than the area plus margin", {700, 100}, {790, 150}, {800, 600}, {0, 92}},
                      PopupCase{"shorter than the area plus margin", {300, 500}, {200, 590}, {800, 600}, {148, 0}},
                      PopupCase{"exactly the area less the margin", {900, 900}, {784, 584}, {800, 600}, {0, 0}},
                      PopupCase{"no room at all", {10, 10}, {200, 150}, {0, 0}, {0, 0}}), CaseName());

// The arguments are the viewport's start and end, the item's start and end, the current offset and
// its lowest and highest values. The offset changes by the amount the item sticks out: 5 before
// the start turns 100 into 95. An empty result means there is nothing to scroll, as when the item
// is inside or the offset is already at its limit.
TEST(EdgeScroll, ScrollsTowardTheEdgeTheDraggedItemReaches) {
    // viewport 0–500, offset 100 of 0–1000
    EXPECT_EQ(edgeScrollOffset(0, 500, -5, 95, 100, 0, 1000), 95);
    EXPECT_EQ(edgeScrollOffset(0, 500, -50, 50, 100, 0, 1000), 80);   // at most 20 a step
    EXPECT_EQ(edgeScrollOffset(0, 500, 450, 530, 100, 0, 1000), 120);
    EXPECT_EQ(edgeScrollOffset(0, 500, -50, 50, 10, 0, 1000), 0);     // not past the start
    EXPECT_EQ(edgeScrollOffset(0, 500, 100, 200, 100, 0, 1000), std::nullopt);
    EXPECT_EQ(edgeScrollOffset(0, 500, -0.5, 99, 100, 0, 1000), std::nullopt);  // less than a pixel
    EXPECT_EQ(edgeScrollOffset(0, 500, -50, 50, 0, 0, 1000), std::nullopt);
}

}  // namespace
