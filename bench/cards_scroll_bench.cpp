// Scrolling a page of 200 cards, against the same page built of plain
// rectangles in the same run. Each iteration scrolls the page down and back
// up, one step per frame, and waits for every frame; the measure is the wall
// time per frame. The target: cards at most 1.5 times the rectangles.
//
// Run: build/bin/bench_cards_scroll (offscreen, software rendering) or under
// `xvfb-run -a` with QT_QPA_PLATFORM=xcb (OpenGL).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_home.h"
#include "qml/widgets/widgets_module.h"

namespace {

constexpr int kSteps = 120;  // frames each way

// The delegate text replaces %1, so both cases share one page. The width of 1040 less two margins
// of 16 is 1008, so a cell is 336 wide and three fit a row; 200 items make 67 rows. The delegates
// refer to the grid by its id, and scrollPage reaches the same grid through the view alias.
const char* const kPage = R"(
import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
Window {
    width: 1040
    height: 760
    visible: true
    color: Scheme.surface
    property alias view: grid
    GridView {
        id: grid
        anchors.fill: parent
        anchors.margins: 16
        cellWidth: width / 3
        cellHeight: 80
        model: 200
        reuseItems: true
        delegate: %1
    }
}
)";

const char* const kCard = R"(CommonCard {
            required property int index
            width: grid.cellWidth - 12
            height: 68
            isSelected: index % 7 === 0
            onPressed: {}
            Column {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 2
                Label { text: "Node " + index; font: Theme.bodyMedium; color: Scheme.onSurface }
                Label { text: "Shadowsocks · " + (index * 37 % 500) + " ms"; font: Theme.labelSmall; color: Scheme.onSurfaceVariant }
            }
        })";

// Size, column and labels match kCard, so the difference in frame time comes from the card itself.
// A change to the contents of one has to be made in the other too.
const char* const kRectangle = R"(Rectangle {
            required property int index
            width: grid.cellWidth - 12
            height: 68
            radius: 14
            color: Scheme.surfaceContainerLow
            border.width: 1
            border.color: Scheme.surfaceContainerHighest
            Column {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 2
                Label { text: "Node " + index; font: Theme.bodyMedium; color: Scheme.onSurface }
                Label { text: "Shadowsocks · " + (index * 37 % 500) + " ms"; font: Theme.labelSmall; color: Scheme.onSurfaceVariant }
            }
        })";

// The signal is connected before the update is requested, so the frame cannot pass unnoticed. The
// connection is queued because afterRendering can come from a render thread, and because a quit()
// called before exec() would have no effect.
void waitForFrame(QQuickWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::afterRendering, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // If no frame comes, the wait still ends, and scrollPage counts the 500 ms as that frame's
    // time.
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
}

// Filled by scrollPage under the name of the case and read by main after the runs.
std::map<std::string, double> g_msPerFrame;

void scrollPage(benchmark::State& state, const char* delegate, const std::string& name) {
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(QString::fromLatin1(kPage).arg(QString::fromLatin1(delegate)).toUtf8());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the page did not load");
        return;
    }
    QObject* view = window->property("view").value<QObject*>();
    // Drawing one frame first lays out the grid before its heights are read and keeps the start-up
    // cost out of the timing.
    waitForFrame(*window);
    // The contentY of the bottom of the page: 67 rows of 80 less a view 728 high is 5360 - 728 =
    // 4632.
    const double end = view->property("contentHeight").toDouble() - view->property("height").toDouble();
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Both ends are included, so one pass is 241 frames. The step climbs to 120 and falls back
        // to 0: i = 150 gives step 90 and a contentY of 4632 * 90 / 120 = 3474.
        for (int i = 0; i <= 2 * kSteps; ++i) {
            const int step = i <= kSteps ? i : 2 * kSteps - i;
            view->setProperty("contentY", end * step / kSteps);
            waitForFrame(*window);
            ++frames;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_msPerFrame[name] = frames ? 1000 * total / frames : 0;
    state.counters["ms_per_frame"] = g_msPerFrame[name];
}

void BM_PlainRectangles(benchmark::State& state) { scrollPage(state, kRectangle, "rectangles"); }
void BM_Cards(benchmark::State& state) { scrollPage(state, kCard, "cards"); }

BENCHMARK(BM_PlainRectangles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Cards)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Built before the application so that the environment is already set when Qt starts; as the
    // first local it is also destroyed last.
    const vantrel::bench::BenchHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    vantrel::registerWidgetsQmlModule();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A case left out by a benchmark filter reads as 0 here, and the check keeps that from
    // becoming a divisor.
    const double plain = g_msPerFrame["rectangles"];
    if (plain > 0) {
        const double cards = g_msPerFrame["cards"];
        std::printf("Time per frame while scrolling 200 items: rectangles %.2f ms, cards %.2f ms (%.2fx; target 1.5x)\n",
                    plain, cards, cards / plain);
    }
    return 0;
}
