// Opening a 5 MB profile in the code editor page against loading the same
// text into a plain TextArea in the same run, typing into it, pasting 5 MB
// into it, and the page left alone with the 5 MB text.
// Targets: opening at most 3 times the plain TextArea; under 16 ms a key; the
// longest UI-thread stall of the paste under 100 ms; idle, no more CPU than the
// plain TextArea (VANTREL_BENCH_SECONDS, 5 s by default).
//
// Run: build/bin/bench_code_editor (offscreen) or under `xvfb-run -a` with
// QT_QPA_PLATFORM=xcb.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include "bench_home.h"
#include "l10n/app_localizations.h"
#include "l10n/qml/l10n_singleton.h"
#include "qml/widgets/widgets_module.h"
#include "views/profiles/profiles_views.h"
#include "widgets/models/theme.h"

namespace {

// The component expression replaces %1 inside open(), so the plain area and the editor are created
// by the same call with the same two properties. The plain Flickable declares saveAction only to
// accept that call. Both kinds of page must offer a textArea property, since the typing, paste and
// idle cases look it up from C++ through view.
const char* const kWindow = R"(
import QtQuick
import QtQuick.Controls
import Vantrel.Widgets
import Vantrel.Profiles
Window {
    width: 1040
    height: 760
    visible: true
    color: Scheme.surface
    property Item view: null
    Component {
        id: plain
        Flickable {
            id: f
            property string content
            property var saveAction
            property alias textArea: plainArea
            anchors.fill: parent
            clip: true
            TextArea.flickable: TextArea { id: plainArea; text: f.content; wrapMode: TextEdit.NoWrap; font.family: "JetBrainsMono" }
        }
    }
    // Editable, as the profile edit form opens it: without a save action the editor is read-only.
    function open(text) { view = (%1).createObject(contentItem, { content: text, saveAction: (title, text) => {} }) }
    function close() { if (view) view.destroy(); view = null }
}
)";

// Evaluated on each open(), inside the time openText measures, so the first open in an engine also
// pays for loading the page's type.
const char* const kEditor = R"(Qt.createComponent("qrc:/Vantrel/Profiles/EditorPage.qml"))";

// The id of the Component declared in kWindow, which open() resolves in the window's own scope.
const char* const kPlain = "plain";

QString profileText(int bytes) {
    QString text;
    text.reserve(bytes + 200);
    text += QStringLiteral("mixed-port: 7890\nmode: rule\nproxies:\n");
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("  - {name: \"node %1\", type: ss, server: s%1.example.com, port: %2, cipher: aes-128-gcm, "
                               "password: \"p%1\"}  # node\n")
                    .arg(i)
                    .arg(1000 + i % 5000);
    return text;
}

void waitForFrame(QQuickWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::afterRendering, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // The limit keeps a window that draws nothing from hanging the run; the time spent waiting
    // still counts in a timed section.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
}

// Results by case name, read by main at the end. The units differ: milliseconds for opening,
// typing and the paste stall, percent of a core for idle, and frames a second under the names
// ending in "Frames".
std::map<std::string, double> g_ms;

void openText(benchmark::State& state, const char* component, const std::string& name) {
    // Static, so the text is built once, before any timing, and both components open the same one.
    static const QString text = profileText(5 * 1024 * 1024);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(QString::fromLatin1(kWindow).arg(QString::fromLatin1(component)).toUtf8());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the window did not load");
        return;
    }
    waitForFrame(*window);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The parameter of a QML function without types is a QVariant, so the argument has to be
        // passed as one. The call is direct: open() has returned before the wait for the frame
        // begins.
        QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant(text)));
        waitForFrame(*window);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
        // Closing comes after the time is taken. destroy() is deferred, so the wait that follows
        // gives the event loop a turn to free the old page before the next open.
        QMetaObject::invokeMethod(window, "close");
        waitForFrame(*window);
    }
    g_ms[name] = runs ? 1000 * total / runs : 0;
    state.counters["ms"] = g_ms[name];
}

void BM_OpenPlainTextArea(benchmark::State& state) { openText(state, kPlain, "plain"); }
void BM_OpenEditorPage(benchmark::State& state) { openText(state, kEditor, "editor"); }

// Keys typed into the middle of the 5 MB text, each until its frame is drawn.
void typeInto(benchmark::State& state, const char* component, const std::string& name) {
    static const QString text = profileText(5 * 1024 * 1024);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(QString::fromLatin1(kWindow).arg(QString::fromLatin1(component)).toUtf8());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the window did not load");
        return;
    }
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant(text)));
    waitForFrame(*window);
    auto* page = window->property("view").value<QQuickItem*>();
    // Null when the page could not be created or has no textArea; the case is then skipped rather
    // than timed without a target.
    auto* area = page ? page->property("textArea").value<QQuickItem*>() : nullptr;
    if (!area) {
        state.SkipWithError("no text area");
        return;
    }
    // Key events are sent to the window, which passes them to the item with active focus. Without
    // this the keys would not reach the text area.
    area->forceActiveFocus();
    area->setProperty("cursorPosition", int(text.size() / 2));
    // Draws the jump to the middle of the text now, so that the first key is not charged for it.
    waitForFrame(*window);
    double total = 0;
    int keys = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // sendEvent handles the event before it returns, so the events can live on the stack, and
        // the text has already changed when the frame is awaited.
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
        waitForFrame(*window);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        ++keys;
    }
    g_ms[name] = keys ? 1000 * total / keys : 0;
    state.counters["ms_per_key"] = g_ms[name];
}

void BM_TypeInPlainTextArea(benchmark::State& state) { typeInto(state, kPlain, "plainKey"); }
void BM_TypeInEditor(benchmark::State& state) { typeInto(state, kEditor, "key"); }

// The CPU time of the process, every thread.
double cpuSeconds() {
    timespec t{};
    // Time on several threads adds up, so the share that idle() derives from this can exceed 100
    // percent.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int benchSeconds() {
    // An unset variable or one that is not a number reads as 0, and like a negative value it falls
    // back to 5.
    const int seconds = qEnvironmentVariableIntValue("VANTREL_BENCH_SECONDS");
    return seconds > 0 ? seconds : 5;
}

// Runs the event loop for `ms` and gives the longest gap between two ticks of
// a 1 ms timer, less the millisecond: how long the window did not answer.
qint64 longestStallWhile(int ms, const std::function<void()>& start = {}) {
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    // Each tick restarts the clock, so a tick 43 ms after the last one records a stall of 42.
    // Early ticks can give -1, but the result starts at 0 and never goes below it.
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart() - 1); });
    sinceTick.start();
    ticker.start(1);
    // Posted rather than called, so the work runs inside the loop with the ticker already going,
    // and the next tick sees how long it blocked.
    if (start) QTimer::singleShot(0, start);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return longest;
}

// The engine owns the window, so the pointer is good only while the caller's engine lives. It is
// null when the QML did not load, which callers must check.
QQuickWindow* openWindow(QQmlApplicationEngine& engine, const char* component) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.loadData(QString::fromLatin1(kWindow).arg(QString::fromLatin1(component)).toUtf8());
    return qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
}

// Ctrl+V with 5 MB on the clipboard, into a short text, the cursor at its end:
// the longest UI-thread stall from the key to VANTREL_BENCH_SECONDS after it.
void pasteInto(benchmark::State& state, const char* component, const std::string& name) {
    static const QString text = profileText(5 * 1024 * 1024);
    QQmlApplicationEngine engine;
    QQuickWindow* window = openWindow(engine, component);
    if (!window) {
        state.SkipWithError("the window did not load");
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    qint64 longest = 0;
    int runs = 0;
    for (auto _ : state) {
        QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant(QStringLiteral("mode: rule\n"))));
        // Several frames and then half a second of event loop let the new page settle, so that the
        // work of opening it is not taken for a stall of the paste.
        for (int i = 0; i < 5; ++i) waitForFrame(*window);
        auto* page = window->property("view").value<QQuickItem*>();
        auto* area = page ? page->property("textArea").value<QQuickItem*>() : nullptr;
        if (!area) {
            // SkipWithError does not leave the loop by itself, hence the return. As g_ms is not
            // written on this path, main does not find a result for the case.
            state.SkipWithError("no text area");
            return;
        }
        area->forceActiveFocus();
        area->setProperty("cursorPosition", area->property("length"));
        longestStallWhile(500);
        const qint64 stall = longestStallWhile(benchSeconds() * 1000, [window] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::sendEvent(window, &press);
            QCoreApplication::sendEvent(window, &release);
        });
        // The short text has 11 characters, so a length below that of the clipboard text means the
        // paste failed or had not finished within the wait.
        if (area->property("length").toInt() < text.size()) {
            state.SkipWithError("nothing was pasted");
            return;
        }
        // The benchmark's time here is the stall and not the length of the wait. It is given in
        // seconds: 250 ms becomes 0.25.
        state.SetIterationTime(double(stall) / 1000);
        longest = std::max(longest, stall);
        ++runs;
        QMetaObject::invokeMethod(window, "close");
        waitForFrame(*window);
    }
    // The worst of the runs, not their mean, since the target is a limit on the longest stall.
    g_ms[name] = double(longest);
    state.counters["longest_stall_ms"] = double(longest);
}

void BM_PasteIntoPlainTextArea(benchmark::State& state) { pasteInto(state, kPlain, "plainPaste"); }
void BM_PasteIntoEditor(benchmark::State& state) { pasteInto(state, kEditor, "paste"); }

// The 5 MB text open, the cursor in it, nothing done: the CPU the process
// takes over VANTREL_BENCH_SECONDS, and the frames drawn, after it settled.
void idle(benchmark::State& state, const char* component, const std::string& name) {
    static const QString text = profileText(5 * 1024 * 1024);
    QQmlApplicationEngine engine;
    QQuickWindow* window = openWindow(engine, component);
    if (!window) {
        state.SkipWithError("the window did not load");
        return;
    }
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant(text)));
    waitForFrame(*window);
    auto* page = window->property("view").value<QQuickItem*>();
    auto* area = page ? page->property("textArea").value<QQuickItem*>() : nullptr;
    if (!area) {
        state.SkipWithError("no text area");
        return;
    }
    area->forceActiveFocus();
    // Settled: the text laid out, the first frames drawn.
    longestStallWhile(3000);
    // Counting starts only after the settling wait, so the frames of the opening are left out.
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    double share = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // Used here only to run the event loop. Its 1 ms ticker takes some CPU as well, equally in
        // both cases, so the two shares are best read against each other.
        longestStallWhile(benchSeconds() * 1000);
        const double cpu = cpuSeconds() - before;
        state.SetIterationTime(cpu);
        // For example, 0.05 s of CPU over 5 s of wall time is 1 percent.
        share = 100 * cpu / (double(wall.nsecsElapsed()) / 1e9);
    }
    g_ms[name] = share;
    // The frames of all iterations add up while the divisor is the length of one, so the rate
    // holds only with the single iteration registered below.
    g_ms[name + "Frames"] = double(frames) / benchSeconds();
    state.counters["cpu_percent"] = share;
    state.counters["frames_per_s"] = g_ms[name + "Frames"];
}

void BM_IdlePlainTextArea(benchmark::State& state) { idle(state, kPlain, "plainIdle"); }
void BM_IdleEditor(benchmark::State& state) { idle(state, kEditor, "idle"); }

// With manual time the report shows what each case passed to SetIterationTime: the opening without
// the closing, the key with its frame, the paste's longest stall, and for idle the CPU seconds
// rather than the wall time.
BENCHMARK(BM_OpenPlainTextArea)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OpenEditorPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TypeInPlainTextArea)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_TypeInEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PasteIntoPlainTextArea)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_PasteIntoEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_IdlePlainTextArea)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_IdleEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Comes first so that the runtime and data folders are set before Qt starts, and are removed
    // after the application is gone.
    const vantrel::bench::BenchHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded. The
    // modules are likewise registered before an engine loads kWindow, which imports two of them.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    vantrel::registerWidgetsQmlModule();
    vantrel::registerL10nQmlModule();
    vantrel::registerProfilesQmlModule();
    // As in the app, the bundled faces are there before any text shows: loaded
    // later, they would make every text item lay out again.
    vantrel::loadBundledFonts();
    // A fixed language keeps the texts on the page from depending on the machine's locale.
    vantrel::loadAppLocalizations(QStringLiteral("en"), QLocale(QStringLiteral("en")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Reading a missing name gives 0, so the line is left out when the plain case did not run, and
    // the ratio never divides by zero.
    if (g_ms["plain"] > 0)
        std::printf("Opening 5 MB: plain TextArea %.0f ms, editor page %.0f ms (%.2fx; target 3x); typing %.2f ms a key "
                    "(target 16 ms; the plain TextArea %.2f ms)\n",
                    g_ms["plain"], g_ms["editor"], g_ms["editor"] / g_ms["plain"], g_ms["key"], g_ms["plainKey"]);
    // Asks whether the case left a result instead of testing its value, because a stall of 0 ms is
    // a valid result and should still be printed.
    if (g_ms.count("paste"))
        std::printf("Pasting 5 MB: longest UI-thread stall %.0f ms (target 100 ms; the plain TextArea %.0f ms)\n",
                    g_ms["paste"], g_ms["plainPaste"]);
    if (g_ms.count("idle"))
        std::printf("Idle with 5 MB, %d s: CPU %.1f %% of a core, %.1f frames a second (the plain TextArea %.1f %%, "
                    "%.1f frames a second)\n",
                    benchSeconds(), g_ms["idle"], g_ms["idleFrames"], g_ms["plainIdle"], g_ms["plainIdleFrames"]);
    return 0;
}
