// The traffic chart's cost: a line chart receiving one sample a second for 10
// minutes (600 samples of the network-speed card's 32 points), with its window
// visible and with it hidden, against the baseline of an empty window that
// draws one frame each second too, as the visible chart does. So the
// difference is the chart's own work: its new series and drawing it.
//
// Simulated time: each "second" hands the chart its new series and lets the
// window do what it would (render a frame, or nothing), with no waiting
// between. Real time (the *RealTime cases): the same, paced by a one-second
// timer for VANTREL_BENCH_SECONDS seconds (20 by default), so idle wake-ups
// and timers count as well. The measure is the process's CPU time (every
// thread, the render thread included), not wall time.
//
// Run: build/bin/bench_line_chart (offscreen, software rendering) or under
// `xvfb-run -a` with QT_QPA_PLATFORM=xcb (OpenGL).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_home.h"
#include "widgets/items/line_chart_item.h"

using namespace vantrel;

namespace {

constexpr int kSeconds = 600;
constexpr int kSamples = 30;  // the speed card keeps the last 30

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The speed card's series at second `t`: (0, 0), (1, 0), then the last 30 samples.
std::vector<QPointF> seriesAt(int t) {
    std::vector<QPointF> points{{0, 0}, {1, 0}};
    for (int i = 0; i < kSamples; ++i) {
        const int second = t - kSamples + 1 + i;
        const double speed = second < 0 ? 0 : 50'000 + double((second * 7919) % 100) * 20'000;
        points.emplace_back(i + 2, speed);
    }
    return points;
}

// Lets the window render the frame that was asked for (or gives up after a
// while: nothing was asked).
void waitForFrame(QQuickWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::afterRendering, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

void settle() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

std::map<std::string, double> g_cpuPerRun;  // seconds of CPU per simulated 10 minutes (real time: per second)

enum class Scene { emptyWindow, chartVisible, chartHidden };

// One second of the scene: the chart's new series, and the frame the window draws for it.
void tick(QQuickWindow& window, LineChart* chart, Scene scene, int t) {
    if (chart) chart->setPoints(seriesAt(t));
    switch (scene) {
    case Scene::emptyWindow:
        window.update();
        waitForFrame(window);
        break;
    case Scene::chartVisible:
        waitForFrame(window);
        break;
    case Scene::chartHidden:
        settle();
        break;
    }
}

int realTimeSeconds() {
    const int seconds = qEnvironmentVariableIntValue("VANTREL_BENCH_SECONDS");
    return seconds > 0 ? seconds : 20;
}

void runScene(benchmark::State& state, Scene scene, const std::string& name, bool realTime = false) {
    QQuickWindow window;
    window.resize(360, 200);
    LineChart* chart = nullptr;
    if (scene != Scene::emptyWindow) {
        chart = new LineChart(window.contentItem());
        chart->setSize(QSizeF(320, 140));
        chart->setPosition(QPointF(20, 30));
        chart->setColor(QColor(0x7C, 0x5C, 0xF6));
        chart->setPoints(seriesAt(0));
    }
    window.show();
    waitForFrame(window);
    if (scene == Scene::chartHidden) {
        window.hide();
        settle();
    }

    double total = 0;
    const int seconds = realTime ? realTimeSeconds() : kSeconds;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        if (realTime) {
            QTimer clock;
            clock.setTimerType(Qt::PreciseTimer);
            int t = 0;
            QEventLoop loop;
            QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
                tick(window, chart, scene, ++t);
                if (t == seconds) loop.quit();
            });
            clock.start(1000);
            loop.exec();
        } else {
            for (int t = 1; t <= seconds; ++t) tick(window, chart, scene, t);
        }
        const double used = processCpuSeconds() - start;
        state.SetIterationTime(used);
        total += used;
    }
    g_cpuPerRun[name] = total / double(state.iterations());
    if (realTime) state.counters["cpu_ms_per_s"] = 1000 * total / double(state.iterations()) / seconds;
    else state.counters["cpu_ms_per_10min"] = 1000 * total / double(state.iterations());
}

void BM_BaselineEmptyWindow(benchmark::State& state) { runScene(state, Scene::emptyWindow, "empty"); }
void BM_LineChartVisible(benchmark::State& state) { runScene(state, Scene::chartVisible, "visible"); }
void BM_LineChartHidden(benchmark::State& state) { runScene(state, Scene::chartHidden, "hidden"); }

void BM_BaselineEmptyWindowRealTime(benchmark::State& state) { runScene(state, Scene::emptyWindow, "empty real", true); }
void BM_LineChartVisibleRealTime(benchmark::State& state) { runScene(state, Scene::chartVisible, "visible real", true); }
void BM_LineChartHiddenRealTime(benchmark::State& state) { runScene(state, Scene::chartHidden, "hidden real", true); }

BENCHMARK(BM_BaselineEmptyWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LineChartVisible)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LineChartHidden)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BaselineEmptyWindowRealTime)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LineChartVisibleRealTime)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LineChartHiddenRealTime)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    const vantrel::bench::BenchHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double empty = g_cpuPerRun["empty"];
    if (empty > 0) {
        const double visible = g_cpuPerRun["visible"], hidden = g_cpuPerRun["hidden"];
        std::printf("CPU time per 10 simulated minutes: empty window %.1f ms, chart visible %.1f ms (%.2fx), "
                    "chart hidden %.1f ms (%.2fx)\n",
                    1000 * empty, 1000 * visible, visible / empty, 1000 * hidden, hidden / empty);
    }
    const double emptyReal = g_cpuPerRun["empty real"];
    if (emptyReal > 0) {
        const double visible = g_cpuPerRun["visible real"], hidden = g_cpuPerRun["hidden real"];
        std::printf("CPU time in %d real seconds: empty window %.1f ms, chart visible %.1f ms (%.2fx), "
                    "chart hidden %.1f ms (%.2fx)\n",
                    realTimeSeconds(), 1000 * emptyReal, 1000 * visible, visible / emptyReal, 1000 * hidden, hidden / emptyReal);
    }
    return 0;
}
