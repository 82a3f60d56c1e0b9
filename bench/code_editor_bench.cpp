// Opening a 5 MB profile in the code editor page against loading the same
// text into a plain TextArea in the same run, and typing into the editor.
// Targets: opening at most 3 times the plain TextArea; under 16 ms a key.
//
// Run: build/bin/bench_code_editor (offscreen) or under `xvfb-run -a` with
// QT_QPA_PLATFORM=xcb.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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
            property alias textArea: plainArea
            anchors.fill: parent
            clip: true
            TextArea.flickable: TextArea { id: plainArea; text: f.content; wrapMode: TextEdit.NoWrap; font.family: "JetBrainsMono" }
        }
    }
    function open(text) { view = (%1).createObject(contentItem, { content: text }) }
    function close() { if (view) view.destroy(); view = null }
}
)";

const char* const kEditor = R"(Qt.createComponent("qrc:/Vantrel/Profiles/EditorPage.qml"))";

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
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
}

std::map<std::string, double> g_ms;

void openText(benchmark::State& state, const char* component, const std::string& name) {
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
        QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant(text)));
        waitForFrame(*window);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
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
    auto* area = page ? page->property("textArea").value<QQuickItem*>() : nullptr;
    if (!area) {
        state.SkipWithError("no text area");
        return;
    }
    area->forceActiveFocus();
    area->setProperty("cursorPosition", int(text.size() / 2));
    waitForFrame(*window);
    double total = 0;
    int keys = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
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

BENCHMARK(BM_OpenPlainTextArea)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OpenEditorPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TypeInPlainTextArea)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(BM_TypeInEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    const vantrel::bench::BenchHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    vantrel::registerWidgetsQmlModule();
    vantrel::registerL10nQmlModule();
    vantrel::registerProfilesQmlModule();
    // As in the app, the bundled faces are there before any text shows: loaded
    // later, they would make every text item lay out again.
    vantrel::loadBundledFonts();
    vantrel::loadAppLocalizations(QStringLiteral("en"), QLocale(QStringLiteral("en")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (g_ms["plain"] > 0)
        std::printf("Opening 5 MB: plain TextArea %.0f ms, editor page %.0f ms (%.2fx; target 3x); typing %.2f ms a key "
                    "(target 16 ms; the plain TextArea %.2f ms)\n",
                    g_ms["plain"], g_ms["editor"], g_ms["editor"] / g_ms["plain"], g_ms["key"], g_ms["plainKey"]);
    return 0;
}
