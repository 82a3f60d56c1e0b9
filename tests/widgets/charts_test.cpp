/*
 * Checks the geometry of both charts from plain values, with no window or item. The line chart
 * tests follow its data in order: samples are scaled into the unit square, blended with the
 * previous set, then turned into a line path and a fill for a given box. The donut tests do the
 * same for slices, first blending values in log space and then laying out arcs and gaps round a
 * ring. Tables of cases hold the inputs with their edge cases, and a case's name goes into the
 * failure message where it has one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <limits>
#include <numbers>

#include "widgets/geometry/donut_chart.h"
#include "widgets/geometry/line_chart.h"
#include "widgets/test_names.h"

using namespace vantrel;

namespace {

using Points = std::vector<QPointF>;
constexpr double kChartInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// ---- Line chart ----

struct NormaliseCase {
    const char* name;
    Points points;
    Points expected;
};

class GetRenderPointsTest : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(GetRenderPointsTest, ScalesEachCoordinateIntoTheUnitSquare) {
    const NormaliseCase& c = GetParam();
    // Compared exactly, which works because the expected fractions are halves and quarters that a
    // double holds without rounding.
    EXPECT_EQ(line_chart::getRenderPoints(c.points), c.expected) << c.name;
}

// Each axis is scaled by its own lowest and highest value, wherever they stand in the list. Among
// the speed samples x runs from 0 to 4 and y from 0 to 600, so (3, 150) becomes (0.75, 0.25). An
// axis with no range, or an infinite one, gives 0 for its coordinates while the other axis is
// still scaled.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetRenderPointsTest,
    ::testing::Values(
        NormaliseCase{"empty", {}, {}},
        NormaliseCase{"speed samples", {{0, 0}, {1, 0}, {2, 300}, {3, 150}, {4, 600}},
                      {{0, 0}, {0.25, 0}, {0.5, 0.5}, {0.75, 0.25}, {1, 1}}},
        NormaliseCase{"a flat series lies on the bottom line", {{0, 5}, {1, 5}, {2, 5}}, {{0, 0}, {0.5, 0}, {1, 0}}},
        NormaliseCase{"a single point gives nothing", {{7, 9}}, {}},
        NormaliseCase{"a value without a finite range", {{0, 1}, {1, kChartInf}}, {{0, 0}, {1, 0}}},
        NormaliseCase{"unordered x", {{2, 1}, {0, 3}}, {{1, 0}, {0, 1}}}), CaseName());

TEST(LineChart, InterpolationMovesEveryPointAndPlacesExtraPointsAtOnce) {
    const Points previous{{0, 0}, {1, 1}};
    const Points current{{0, 1}, {0.5, 0}, {1, 0.5}};
    EXPECT_EQ(line_chart::getInterpolatePoints(previous, current, 0), (Points{{0, 0}, {1, 1}, {1, 0.5}}));
    // Half-way, the second point moves from (1, 1) towards (0.5, 0) and stands at (0.75, 0.5). The
    // third has no earlier point to come from, so it is at its final place even at progress 0.
    EXPECT_EQ(line_chart::getInterpolatePoints(previous, current, 0.5), (Points{{0, 0.5}, {0.75, 0.5}, {1, 0.5}}));
    EXPECT_EQ(line_chart::getInterpolatePoints(previous, current, 1), current);
    EXPECT_TRUE(line_chart::getInterpolatePoints(previous, {}, 0.5).empty());
}

TEST(LineChart, PathPassesThroughTheMidpointsWithSamplesAsControlPoints) {
    const QPainterPath path = line_chart::getPath({{0, 0}, {0.5, 1}, {1, 0}}, 100, 70);
    // Qt keeps the quadratic curve as a cubic one: move, curve (2 controls + end), line.
    ASSERT_EQ(path.elementCount(), 5);
    // The y axis points down, so a value of 0 lies at the full height of 70 and a value of 1 at 0.
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 70));
    // The quadratic control point is the sample (50, 0): each cubic control
    // lies two thirds of the way to it.
    EXPECT_NEAR(path.elementAt(1).x, 100.0 / 3, 1e-9);
    // From 70, two thirds of the way to 0 leaves 70 / 3.
    EXPECT_NEAR(path.elementAt(1).y, 70.0 / 3, 1e-9);
    // Elements 1 and 2 are the controls of the cubic curve, so its end is element 3.
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(75, 35));  // the midpoint of samples 1 and 2
    EXPECT_EQ(QPointF(path.elementAt(4)), QPointF(100, 70));

    const QPainterPath two = line_chart::getPath({{0, 0}, {1, 1}}, 100, 70);
    // With two samples there is none in between to serve as a control point.
    ASSERT_EQ(two.elementCount(), 2);  // one straight segment
    EXPECT_TRUE(two.elementAt(1).isLineTo());
}

TEST(LineChart, TheLineUsesTheTopSeventyPercentAndTheFillRunsBelowTheBox) {
    const QSizeF box(200, 100);
    const QPainterPath flat = line_chart::linePath(line_chart::getRenderPoints({{0, 3}, {1, 3}, {2, 3}}), box);
    // A flat series is scaled to 0, which is drawn at 70 in a box 100 high; the highest value of
    // the next series reaches 0.
    EXPECT_EQ(flat.boundingRect(), QRectF(0, 70, 200, 0));
    const QPainterPath peak = line_chart::linePath(line_chart::getRenderPoints({{0, 0}, {1, 8}}), box);
    EXPECT_EQ(peak.boundingRect(), QRectF(0, 0, 200, 70));

    // One point draws nothing: neither a line nor a fill.
    const QPainterPath single = line_chart::linePath(line_chart::getRenderPoints({{5, 5}}), box);
    EXPECT_TRUE(single.isEmpty());
    EXPECT_TRUE(line_chart::fillPath(single, box).isEmpty());
    EXPECT_TRUE(line_chart::fillPath(line_chart::linePath({}, box), box).isEmpty());
}

// ---- Donut chart ----

TEST(DonutChartData, EqualityAndTextForm) {
    EXPECT_EQ((DonutChartData{1, Qt::red}), (DonutChartData{1, Qt::red}));
    EXPECT_NE((DonutChartData{1, Qt::red}), (DonutChartData{1, Qt::blue}));
    // The text form leaves the colour out and writes a whole number with one decimal.
    EXPECT_EQ((DonutChartData{1, Qt::red}).toString(), "DonutChartData{_value: 1.0}");
    EXPECT_EQ((DonutChartData{2.5, Qt::red}).toString(), "DonutChartData{_value: 2.5}");
}

struct GlideCase {
    const char* name;
    std::vector<double> from;
    std::vector<double> to;
    double progress;
    std::vector<double> expected;
};

class InterpolatedDataTest : public ::testing::TestWithParam<GlideCase> {};

// A slice's colour depends on its index alone, so lists built from the same values are equal,
// colours included.
std::vector<DonutChartData> slices(const std::vector<double>& values) {
    std::vector<DonutChartData> out;
    for (std::size_t i = 0; i < values.size(); ++i) out.push_back({values[i], QColor::fromHsv(int(i * 60), 200, 200)});
    return out;
}

TEST_P(InterpolatedDataTest, GlidesInLogarithmicSpace) {
    const GlideCase& c = GetParam();
    const auto result = donut_chart::interpolatedData(slices(c.from), slices(c.to), c.progress);
    ASSERT_EQ(result.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < result.size(); ++i) {
        // The allowed error is relative above 1, since the rounding error of a double grows with
        // its size.
        EXPECT_NEAR(result[i].value, c.expected[i], 1e-9 * std::max(1.0, c.expected[i])) << c.name << " " << i;
        // Colours are taken from the new data at once; they are not blended.
        EXPECT_EQ(result[i].color, slices(c.to)[i].color) << c.name;
    }
}

// Expected values are one above the blended value. Half-way from 10 to 1000 the exponent goes from
// 1 to 3 and stands at 2, giving 100 and so 101. A value of 0.05 comes out the same as 0. A change
// of length returns the new values without the added one.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolatedDataTest,
    ::testing::Values(
        GlideCase{"equal data at the start", {5, 0.05, 0, 1e9}, {5, 0.05, 0, 1e9}, 0, {6, 1, 1, 1e9 + 1}},
        GlideCase{"equal data half-way", {5, 0.05, 0, 1e9}, {5, 0.05, 0, 1e9}, 0.5, {6, 1, 1, 1e9 + 1}},
        GlideCase{"half-way from 10 to 1000 is 100", {10}, {1000}, 0.5, {101}},
        GlideCase{"from nothing to 1000", {0}, {1000}, 0.25, {1 + 1}},  // level 1 of 4: 10^0
        GlideCase{"a change of length jumps", {1, 2}, {1, 2, 3}, 0.5, {1, 2, 3}},
        GlideCase{"empty", {}, {}, 0.5, {}},
        GlideCase{"not a number counts as nothing", {NAN}, {NAN}, 0.5, {1}}), CaseName());

TEST(DonutRing, ABoxOf100AtTextScale1) {
    const donut_chart::Ring ring = donut_chart::ring(slices({3, 3}), QSizeF(100, 100), 10);
    EXPECT_EQ(ring.center, QPointF(50, 50));
    EXPECT_EQ(ring.strokeWidth, 10);
    EXPECT_EQ(ring.diameter, 90);
    // The gap follows from the angle that the stroke takes up on a circle 90 wide, plus a fifth:
    // about 0.27 radians here.
    const double gap = std::asin(10.0 / 90) * 2 * 1.2;
    EXPECT_DOUBLE_EQ(ring.gapAngle, gap);
    ASSERT_EQ(ring.arcs.size(), 2u);
    EXPECT_DOUBLE_EQ(ring.arcs[0].startAngle, gap / 2 - kPi / 2);  // half a gap clockwise of the top
    EXPECT_DOUBLE_EQ(ring.arcs[0].sweepAngle, ring.arcs[1].sweepAngle);
    EXPECT_DOUBLE_EQ(ring.arcs[1].startAngle, ring.arcs[0].startAngle + ring.arcs[0].sweepAngle + gap);
    // Arcs and gaps together fill exactly one turn.
    EXPECT_NEAR(2 * ring.arcs[0].sweepAngle + 2 * gap, 2 * kPi, 1e-12);
}

TEST(DonutRing, SlicesWithoutAnAngleAreSkippedAndOneSliceOrNothingToShowDrawsNothing) {
    const donut_chart::Ring ring = donut_chart::ring(slices({1, 0, 1}), QSizeF(100, 100), 10);
    ASSERT_EQ(ring.arcs.size(), 2u);
    // The empty slice in the middle brings no gap of its own: one gap, not two, lies between its
    // neighbours.
    EXPECT_DOUBLE_EQ(ring.arcs[1].startAngle, ring.arcs[0].startAngle + ring.arcs[0].sweepAngle + ring.gapAngle);
    EXPECT_TRUE(donut_chart::ring({}, QSizeF(100, 100), 10).arcs.empty());
    EXPECT_TRUE(donut_chart::ring(slices({5}), QSizeF(100, 100), 10).arcs.empty());
    EXPECT_TRUE(donut_chart::ring(slices({1e9}), QSizeF(300, 300), 10).arcs.empty());
    EXPECT_TRUE(donut_chart::ring(slices({0, 0}), QSizeF(100, 100), 10).arcs.empty());
    EXPECT_TRUE(donut_chart::ring(slices({-1, 0.5}), QSizeF(100, 100), 10).arcs.empty());
}

struct DegenerateCase {
    QSizeF size;
    int slices;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// DegenerateCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DegenerateCase& c, std::ostream* out) {
    *out << c.size.width() << "x" << c.size.height() << ", " << c.slices << " slices";
}

class DonutDegenerateTest : public ::testing::TestWithParam<DegenerateCase> {};

// Boxes too small for the stroke and its gaps draw nothing; with many
// slices every angle stays a number, arcs keep their order round the ring
// and do not wrap past it.
TEST_P(DonutDegenerateTest, GivesASensibleRing) {
    const DegenerateCase& c = GetParam();
    const donut_chart::Ring ring = donut_chart::ring(slices(std::vector<double>(std::size_t(c.slices), 2)), c.size, 14);
    // The ring runs on a circle of side − stroke; no wider than the stroke, its gap has no angle.
    if (std::min(c.size.width(), c.size.height()) - 14 <= 14) {
        // A side of 28 leaves a circle of 14, no wider than the stroke, and draws nothing. A side
        // of 29 leaves 15 and is laid out.
        EXPECT_TRUE(ring.arcs.empty());
        return;
    }
    EXPECT_TRUE(std::isfinite(ring.gapAngle));
    EXPECT_GT(ring.diameter, 0);
    EXPECT_EQ(ring.strokeWidth, 14);
    ASSERT_EQ(int(ring.arcs.size()), c.slices);
    double total = 0;
    for (const auto& arc : ring.arcs) {
        EXPECT_TRUE(std::isfinite(arc.startAngle));
        EXPECT_GT(arc.sweepAngle, 0);
        total += arc.sweepAngle + ring.gapAngle;
    }
    EXPECT_NEAR(total, 2 * kPi, 1e-9);
}

// In the box of 60 the circle is 46 wide, and the usual gap would be about 0.74 radians. Forty of
// those far exceed a full turn of 6.28, so the gaps have to shrink for the arcs to keep a positive
// sweep and the total to hold.
INSTANTIATE_TEST_SUITE_P(Cases, DonutDegenerateTest,
                         ::testing::Values(DegenerateCase{{100, 100}, 2}, DegenerateCase{{28, 28}, 2}, DegenerateCase{{29, 29}, 2},
                                           DegenerateCase{{20, 300}, 3}, DegenerateCase{{10, 10}, 2},
                                           DegenerateCase{{1, 1}, 1}, DegenerateCase{{60, 60}, 40},
                                           DegenerateCase{{0, 50}, 2}, DegenerateCase{{-5, 50}, 2}), CaseName());

}  // namespace
