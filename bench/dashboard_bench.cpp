// The dashboard's cost while the proxy runs: the page with a traffic sample
// every second, visible and then hidden, against an empty window of the same
// size that draws one frame a second, in the same run. Real time,
// VANTREL_BENCH_SECONDS seconds per scene (60 by default); the measure is the
// process's CPU time (every thread). Targets: visible ≤ 2× the empty window,
// hidden ≈ the empty window. It also prints the visible figures without the
// software rasterizer's threads, which draw the pixels under Mesa's llvmpipe,
// and the page redrawn once a second with nothing changed: Qt Quick redraws
// the whole window for any change, so that is the least a visible second of
// the page can cost, whatever the traffic does.
// The page sits in a navigator without a background of its own, as in the
// app's window.
//
// Run: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bin/bench_dashboard

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include "providers/app_container.h"
#include "providers/global_state.h"
#include "shell/render.h"
#include "view_home.h"

using namespace vantrel;

namespace {

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU seconds of the software rasterizer's worker threads ("llvmpipe-N"),
// the part of a frame that a graphics card does off the CPU; 0 elsewhere.
double rasterizerCpuSeconds() {
    double total = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("llvmpipe")) continue;
        // The first field is the thread's time on a CPU in nanoseconds.
        QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (schedstat.open(QIODevice::ReadOnly)) total += double(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
    }
    return total;
}

int seconds() {
    const int value = qEnvironmentVariableIntValue("VANTREL_BENCH_SECONDS");
    return value > 0 ? value : 60;
}

// One second of traffic, as the core's traffic report hands it over.
void addSample(ViewHome& home, int t) {
    home.addTrafficSample(40000 + 30000 * std::sin(t * 0.45), 900000 + 600000 * std::sin(t * 0.3));
}

struct Scene {
    double cpu = 0;
    double rasterizerCpu = 0;
    int frames = 0;
};

// CPU seconds and frames drawn over the scene's run, ticking once a second.
Scene run(ViewHome& home, QQuickWindow* window, bool traffic) {
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    const double start = processCpuSeconds();
    const double rasterizerStart = rasterizerCpuSeconds();
    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    int t = 0;
    QEventLoop loop;
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
        ++t;
        if (traffic)
            addSample(home, t);
        else if (window->isVisible())
            window->update();  // the baseline's frame a second
        if (t >= seconds()) loop.quit();
    });
    clock.start(1000);
    loop.exec();
    const double cpu = processCpuSeconds() - start;
    const double rasterizerCpu = rasterizerCpuSeconds() - rasterizerStart;
    QObject::disconnect(counting);
    return {cpu, rasterizerCpu, frames};
}

QQuickWindow* load(QQmlApplicationEngine& engine, const char* content) {
    engine.loadData(QByteArray(R"(
        import QtQuick
        import Vantrel.Widgets
        import Vantrel.Pages
        ThemedWindow { width: 1040; height: 760; visible: true; )") + content + "}");
    return qobject_cast<QQuickWindow*>(engine.rootObjects().last());
}

}  // namespace

int main(int argc, char** argv) {
    ViewHome home;
    QApplication app(argc, argv);
    home.start();
    prepareViewModules();
    home.setViewSize(1040, 760);
    home.setGroups(3);
    AppContainer& c = globalState().container();
    c.settings.networkSettingProvider.update([](NetworkProps props) {
        props.systemProxy = true;
        return props;
    });
    c.app.runTimeProvider.set(1000);  // running: no idle pulse

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow* empty = load(engine, "");
    QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    app.exec();
    const Scene emptyVisible = run(home, empty, false);
    empty->hide();
    const Scene emptyHidden = run(home, empty, false);
    empty->close();

    QQuickWindow* page =
        load(engine, "Navigator { anchors.fill: parent; paintsBackground: false; home: Component { HomePage {} } }");
    QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    app.exec();
    const Scene visible = run(home, page, true);
    const Scene unchanged = run(home, page, false);
    // As the app's window does when it goes to the tray: drawing pauses a while later.
    page->hide();
    render().pause();
    const Scene hidden = run(home, page, true);

    double load[1] = {0};
    if (getloadavg(load, 1) != 1) load[0] = -1;
    std::printf("load average %.1f\n", load[0]);
    std::printf("CPU time in %d s: empty window %.1f ms visible, %.1f ms hidden; dashboard with traffic %.1f ms visible "
                "(%.2fx), %.1f ms hidden (%.2fx)\n",
                seconds(), 1000 * emptyVisible.cpu, 1000 * emptyHidden.cpu, 1000 * visible.cpu,
                visible.cpu / emptyVisible.cpu, 1000 * hidden.cpu, hidden.cpu / emptyHidden.cpu);
    // Where the time goes: the same without the software rasterizer's threads.
    std::printf("without the software rasterizer's threads: empty window %.1f ms visible; dashboard %.1f ms visible "
                "(%.2fx)\n",
                1000 * (emptyVisible.cpu - emptyVisible.rasterizerCpu), 1000 * (visible.cpu - visible.rasterizerCpu),
                (visible.cpu - visible.rasterizerCpu) / (emptyVisible.cpu - emptyVisible.rasterizerCpu));
    std::printf("dashboard redrawn once a second with nothing changed: %.1f ms (%.2fx the empty window); the traffic "
                "adds %.1f ms to it (%.2fx)\n",
                1000 * unchanged.cpu, unchanged.cpu / emptyVisible.cpu, 1000 * (visible.cpu - unchanged.cpu),
                visible.cpu / unchanged.cpu);
    // Frames drawn (where the platform reports them): the dashboard should draw
    // about one a sample while visible and none while hidden.
    std::printf("frames: empty window %d visible, %d hidden; dashboard %d visible, %d unchanged, %d hidden\n",
                emptyVisible.frames, emptyHidden.frames, visible.frames, unchanged.frames, hidden.frames);
    engine.clearComponentCache();
    home.stop();
    return 0;
}
