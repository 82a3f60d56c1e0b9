// The logs page while the core writes 1,000 log lines a second for 60 s
// (VANTREL_BENCH_SECONDS): the UI thread's longest stall, the CPU the app
// takes (every thread of it; the core is a process of its own), and the
// resident memory at the end against the memory after the first 10 s, with
// the page shown in its window, beside the same run with the window hidden. Each run
// is a child process of its own, so neither inherits the other's memory.
//
// The lines take the app's road: the stand-in core writes them to stderr, the
// core service logs each, the log store keeps the last 1000, the page shows them.
//
// Run: build/bin/bench_logs_view (offscreen), or under `xvfb-run -a` with
// QT_QPA_PLATFORM=xcb (OpenGL).

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include "common/constants.h"
#include "common/fixed_list.h"
#include "core/core_event_manager.h"
#include "core/core_service.h"
#include "platform/ipc_server.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "view_home.h"

using namespace vantrel;

namespace {

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The CPU time of this process, every thread.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop for `ms`, asleep while there is nothing to do (a loop of
// processEvents calls would spin, and the CPU figure would be its own).
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int benchSeconds() {
    const int seconds = qEnvironmentVariableIntValue("VANTREL_BENCH_SECONDS");
    return seconds > 10 ? seconds : 60;
}

// One run in this process: "shown" or "hidden". Prints one line of figures.
int run(bool shown) {
    ViewHome home;  // before the application: a temporary home
    static int argc = 1;
    static char name[] = "bench_logs_view";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    home.start();
    prepareViewModules();
    QCoro::waitFor(globalState().attach());
    AppStateProviders& state = globalState().container().app;
    state.logsProvider.set(std::make_shared<const FixedList<Log>>(1000));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(QStringLiteral("import QtQuick\nimport Vantrel.Widgets\nimport Vantrel.Logs\n"
                                   "ThemedWindow { width: 1040; height: 760; visible: %1; LogsView { anchors.fill: parent } }")
                        .arg(shown ? QStringLiteral("true") : QStringLiteral("false"))
                        .toUtf8());
    if (engine.rootObjects().isEmpty()) return 1;
    spin(500);

    const int seconds = benchSeconds();
    qputenv("VANTREL_CORE_STDERR_RATE", QByteArray::number(1000) + ':' + QByteArray::number(seconds));
    CoreEventManager events;
    CoreService service(windowsPipeName(), createIpcServer(), events, CoreLinkSettings{0, QString()},
                        QCoreApplication::applicationDirPath() + QStringLiteral("/VantrelCore"));
    spin(200);
    QCoro::waitFor(service.preload());

    // The longest gap between two ticks of a 1 ms timer, less the millisecond;
    // also how many gaps passed 16 ms, and when the longest came (the first
    // lines make the page build its rows).
    qint64 longestStall = 0;
    qint64 longestAt = 0;
    int overFrame = 0;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 stall = sinceTick.restart() - 1;
        if (stall > 16) ++overFrame;
        if (stall > longestStall) {
            longestStall = stall;
            longestAt = clock.elapsed();
        }
    });
    clock.start();
    sinceTick.start();
    ticker.start(1);

    int frames = 0;
    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0)))
        QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });

    spin(10'000);
    const double at10s = residentMegabytes();
    const int framesAt10s = frames;
    // The CPU after the first rows are made: what each second of lines costs.
    const double cpuAt10s = cpuSeconds();
    spin(seconds * 1000 - 10'000);
    const double cpuShare = 100 * (cpuSeconds() - cpuAt10s) / (seconds - 10);
    const double framesPerSecond = double(frames - framesAt10s) / (seconds - 10);
    const double atEnd = residentMegabytes();
    ticker.stop();

    std::printf("%-7s longest stall %4lld ms (at %5.1f s, %d over 16 ms)   CPU after 10 s %5.1f %% of a core, %5.1f frames a second   "
                "RSS after 10 s %7.1f MB   at the end %7.1f MB   growth %+6.1f MB   entries held %zu\n",
                shown ? "shown" : "hidden", static_cast<long long>(longestStall), double(longestAt) / 1000.0, overFrame,
                cpuShare, framesPerSecond, at10s, atEnd, atEnd - at10s, state.logsProvider()->size());
    std::fflush(stdout);
    QCoro::waitFor(service.destroy());
    home.stop();
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && (QByteArray(argv[1]) == "--run=shown" || QByteArray(argv[1]) == "--run=hidden"))
        return run(QByteArray(argv[1]) == "--run=shown");
    QCoreApplication app(argc, argv);
    std::printf("logs page, 1000 core log lines a second for %d s (targets: stall <= 16 ms, growth <= 5 MB; "
                "the CPU shown near the CPU hidden)\n",
                benchSeconds());
    std::fflush(stdout);
    for (const char* mode : {"--run=shown", "--run=hidden"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.setStandardErrorFile(QProcess::nullDevice());  // every line the app logs
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) return 1;
    }
    return 0;
}
