/*
 * Shows line and donut chart items in real Quick windows and checks when they repaint and when
 * they glide from one data set to the next. The window tests count paints in a subclass of the
 * chart and frames on the window, so a repaint of the chart can be told from a frame drawn for
 * another reason. The other tests load an item from QML through the fixture and read back its data
 * once shown. To follow a glide to its end, a test creates a manual clock before the data change
 * that starts it, then steps the time by hand.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickWindow>
#include <QTest>

#include "widgets/items/donut_chart_item.h"
#include "widgets/items/line_chart_item.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;
using vantrel::test::ManualAnimationDriver;
using vantrel::test::QuickFixture;

namespace {

// Counts the times the chart is painted.
class CountingLineChart : public LineChart {
public:
    using LineChart::LineChart;
    void paint(QPainter* painter) override {
        ++paints;
        LineChart::paint(painter);
    }
    int paints = 0;
};

// Gives n + 2 points: two at zero, then values from 0 up to but not including 100. Seed 1 gives
// 37, 74, 11 and so on. The same arguments give the same points, so a test can rebuild a series to
// compare with what the chart holds.
std::vector<QPointF> series(int n, double seed) {
    std::vector<QPointF> points{{0, 0}, {1, 0}};
    for (int i = 0; i < n; ++i) points.emplace_back(i + 2, std::fmod(seed * (i + 1) * 37.0, 100.0));
    return points;
}

class LineChartWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The content item becomes the chart's parent and deletes it along with the window, so the
        // fixture keeps a plain pointer.
        chart = new CountingLineChart(window.contentItem());
        chart->setSize(QSizeF(300, 120));
        chart->setColor(Qt::blue);
        window.resize(300, 120);
        connect();
    }
    void connect() {
        QObject::connect(&window, &QQuickWindow::afterRendering, [this] { ++frames; });
    }
    bool show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Returns once at least this many paints have happened, or false after two seconds. Extra
    // paints pass unnoticed here, so a test that needs an exact count compares it afterwards.
    bool waitForPaint(int paints) {
        return QTest::qWaitFor([&] { return chart->paints >= paints; }, 2000);
    }

    QQuickWindow window;
    CountingLineChart* chart = nullptr;
    int frames = 0;
};

TEST_F(LineChartWindow, PaintsOncePerSeriesAndNotOtherwise) {
    ASSERT_TRUE(show());
    chart->setPoints(series(30, 1));
    ASSERT_TRUE(waitForPaint(1));
    const int painted = chart->paints;
    for (int i = 2; i <= 5; ++i) {
        chart->setPoints(series(30, i));
        // Waiting inside the loop keeps two series from sharing one frame. With i = 2 it waits for
        // one paint past the baseline, with i = 5 for four.
        ASSERT_TRUE(waitForPaint(painted + i - 1));
    }
    // A new size paints it again.
    const int sized = chart->paints;
    chart->setSize(QSizeF(280, 100));
    ASSERT_TRUE(waitForPaint(sized + 1));

    // Frames for other reasons do not paint the chart again.
    const int before = chart->paints;
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 0; }));
    // Gives a stray paint time to turn up before the counts are compared.
    QTest::qWait(50);
    EXPECT_EQ(chart->paints, before);
}

TEST_F(LineChartWindow, HiddenItPaintsNothingAndShowsTheLatestSeriesOnReturn) {
    chart->setDuration(300);
    ASSERT_TRUE(show());
    chart->setPoints(series(30, 1));
    // No events run between setting the points and this check, so the glide cannot have finished
    // yet.
    EXPECT_TRUE(chart->isGliding());
    window.hide();
    EXPECT_FALSE(chart->isGliding());  // nothing ticks while hidden

    const int paints = chart->paints;
    for (int i = 2; i < 20; ++i) {
        chart->setPoints(series(30, i));
        EXPECT_FALSE(chart->isGliding());
    }
    QTest::qWait(50);
    EXPECT_EQ(chart->paints, paints);

    ASSERT_TRUE(show());
    // The first wait proves that a paint came after the return; the exact count below, 50 ms
    // later, proves that no glide followed it.
    ASSERT_TRUE(waitForPaint(paints + 1));
    EXPECT_EQ(chart->points(), series(30, 19));
    QTest::qWait(50);
    EXPECT_EQ(chart->paints, paints + 1);  // one paint for all that arrived meanwhile
}

TEST_F(LineChartWindow, MinimisedCountsAsHidden) {
    ASSERT_TRUE(show());
    window.setWindowState(Qt::WindowMinimized);
    window.setVisibility(QWindow::Minimized);
    // The platform may report the new state late, so the chart is asked after the window itself
    // says it is minimised.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibility() == QWindow::Minimized; }, 1000));
    EXPECT_TRUE(chart->isDrawingPaused());
}

TEST_F(LineChartWindow, ZeroDurationShowsANewSeriesAtOnceAndADurationGlides) {
    ASSERT_TRUE(show());
    chart->setPoints({{0, 0}, {1, 1}});
    EXPECT_FALSE(chart->isGliding());
    chart->setDuration(300);
    ManualAnimationDriver clock;
    chart->setPoints({{0, 1}, {1, 0}});
    EXPECT_TRUE(chart->isGliding());
    // 150 of 300 ms leaves the glide running; the next step brings the total to 350, past its end.
    clock.advanceBy(150);
    EXPECT_TRUE(chart->isGliding());
    clock.advanceBy(200);
    EXPECT_FALSE(chart->isGliding());
}

TEST(LineChartItem, TheStartingSeriesDoesNotGlide) {
    QuickFixture fixture;
    // The points mix Qt.point values with a plain object holding x and y; both forms must arrive
    // as points.
    QQuickItem* item = fixture.load(R"(
import QtQuick
import Vantrel.Widgets
LineChart { width: 200; height: 100; duration: 300; points: [Qt.point(0, 0), Qt.point(1, 5), {x: 2, y: 3}] }
)");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(fixture.show());
    auto* chart = qobject_cast<LineChart*>(item);
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(chart->isGliding());
    EXPECT_EQ(chart->points(), (std::vector<QPointF>{{0, 0}, {1, 5}, {2, 3}}));
}

TEST(DonutChartItem, StartsAtRestThenGlidesToNewDataInLogSpace) {
    QuickFixture fixture;
    QQuickItem* item = fixture.load(R"(
import QtQuick
import Vantrel.Widgets
DonutChart { width: 100; height: 100; chartData: [{value: 10, color: "red"}, {value: 0, color: "blue"}] }
)");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(fixture.show());
    auto* chart = qobject_cast<DonutChart*>(item);
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(chart->isGliding());
    ASSERT_EQ(chart->interpolatedData().size(), 2u);
    // Interpolated values are one higher than the data, so 10 reads 11 and an empty slice reads 1.
    EXPECT_DOUBLE_EQ(chart->interpolatedData()[0].value, 11);
    EXPECT_DOUBLE_EQ(chart->interpolatedData()[1].value, 1);

    ManualAnimationDriver clock;
    chart->setData({{1000, Qt::red}, {0, Qt::blue}});
    ASSERT_TRUE(chart->isGliding());
    clock.advanceBy(150);
    // About half-way between 10 and 1000 in log space (100), far from the linear half-way (505).
    EXPECT_GT(chart->interpolatedData()[0].value, 60);
    EXPECT_LT(chart->interpolatedData()[0].value, 170);
    clock.advanceBy(200);
    EXPECT_FALSE(chart->isGliding());
    EXPECT_NEAR(chart->interpolatedData()[0].value, 1001, 1e-9);

    // A change no arc end visibly follows is drawn at once: steady traffic
    // would otherwise keep the window redrawing for most of each second.
    chart->setData({{1002, Qt::red}, {0, Qt::blue}});
    // The other slice is 0, so going from 1000 to 1002 leaves the shares of the ring as they were.
    EXPECT_FALSE(chart->isGliding());
    EXPECT_NEAR(chart->interpolatedData()[0].value, 1003, 1e-9);
    chart->setData({{100000, Qt::red}, {2000000, Qt::blue}});
    ASSERT_TRUE(chart->isGliding());
    // One that arrives during a glide still glides, however small.
    chart->setData({{100001, Qt::red}, {2000000, Qt::blue}});
    EXPECT_TRUE(chart->isGliding());
    clock.advanceBy(350);
    EXPECT_FALSE(chart->isGliding());

    // Another length is drawn at once.
    chart->setData({{1, Qt::red}, {2, Qt::blue}, {3, Qt::green}});
    // When the number of slices changes, the values come back as given, without the added one.
    EXPECT_EQ(chart->interpolatedData(), chart->data());
}

}  // namespace
