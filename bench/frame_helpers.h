#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

// Helpers of the benchmarks that time whole windows frame by frame.
namespace bench {

// Asks for a frame and waits until it is on screen (at most a second).
inline void waitFrame(QQuickWindow* window) {
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
}

// The first item under `item` (itself included) with that object name.
inline QQuickItem* findItem(QQuickItem* item, const char* name) {
    if (item->objectName() == QLatin1String(name)) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// What a page has in common with the app's shell drawn before it: a flat bar
// as every page's app bar, a tile, labels in the card fonts, a clipped
// flickable holding a tile, a label and an image (the dashboard, the first
// page, scrolls its cards, drawn as images, in one: under llvmpipe, drawing
// inside a clip takes shader variants of its own), and a tool button with an
// icon as the window's header has.
inline const char* const kSharedParts = R"(
    Column {
        Rectangle { width: 200; height: 56; color: Scheme.surface }
        Rectangle { width: 48; height: 48; radius: 14; color: Scheme.primary; border.color: Scheme.outline }
        Label { text: "HK-0123456789 Shadowsocks"; font: Theme.bodyMedium }
        Label { text: "HK-0123456789 Shadowsocks"; font: Theme.bodySmall }
        Label { text: "120 ms"; font: Theme.labelSmall; color: "#4CAF50" }
        Flickable {
            width: 200; height: 60; clip: true; contentHeight: 120
            Rectangle { width: 48; height: 48; radius: 14; color: Scheme.primary; border.color: Scheme.outline; Label { text: "Routes" } }
            Image { y: 50; source: "qrc:/Vantrel/Widgets/close.svg"; sourceSize.width: 20; sourceSize.height: 20 }
        }
        ToolButton { icon.source: "qrc:/Vantrel/Widgets/close.svg"; icon.width: 24; icon.height: 24 }
    })";

// A window whose "stage" item shows `content` (QML after `imports`), drawn a
// few times.
inline QQuickWindow* openStage(QQmlApplicationEngine& engine, const QByteArray& imports, const QByteArray& content) {
    engine.loadData(imports + R"(
        ThemedWindow { width: 1040; height: 760; visible: true; Item { objectName: "stage"; anchors.fill: parent; )" +
                    content + "}}");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().last());
    for (int i = 0; i < 10; ++i) waitFrame(window);
    return window;
}

// Makes `content` and shows it in place of what the stage shows, as the app's
// window changes pages (null on a QML error, which is printed).
inline QQuickItem* showOnStage(QQmlApplicationEngine& engine, QQuickWindow* window, const QByteArray& imports,
                               const QByteArray& content) {
    QQuickItem* stage = findItem(window->contentItem(), "stage");
    for (QQuickItem* child : stage->childItems()) delete child;
    QQmlComponent component(&engine);
    component.setData(imports + "Item { anchors.fill: parent; " + content + "}", QUrl(QStringLiteral("qrc:/bench/Page.qml")));
    auto* page = qobject_cast<QQuickItem*>(component.create());
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    page->setParentItem(stage);
    return page;
}

// A side's window: warm, the one that drew the shared parts, as a page opens in
// the app's window (under llvmpipe each window compiles its own shader
// variants); otherwise one of its own, the shared parts drawn in another.
inline QQuickWindow* sideWindow(QQmlApplicationEngine& engine, const QByteArray& imports, bool warm) {
    QQuickWindow* window = openStage(engine, imports, kSharedParts);
    if (warm) return window;
    window->close();
    return openStage(engine, imports, "");
}

// Side by side in processes of their own: in one process the side measured
// second would find the shader variants and glyphs the first one made
// (under llvmpipe, tens of milliseconds of its first frame). A child run
// with --side=NAME measures that side and prints its figures on one line.

inline QStringList programArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The value of `--name=value` among the arguments.
inline QString argumentValue(const QStringList& arguments, const QString& name, const QString& fallback = {}) {
    for (const QString& a : arguments)
        if (a.startsWith(name + QLatin1Char('='))) return a.mid(name.size() + 1);
    return fallback;
}

// The settings each side is measured in. A page opens in the app's window,
// after the dashboard: the settings in the window that drew the shared parts
// are the app's, and a window of its own, a new graphics context that
// compiles every kind of drawing the page uses, is for comparison (the app
// keeps its window and context while it is hidden).
// Each setting has a title to print, the arguments
// that ask a child for it, and whether an unmeasured run of each side goes
// first. Each child has a temporary home of its own, so its shader caches (the
// driver's and Qt's, in the home's cache folder) start empty, as on the app's
// first launch. On a later launch they hold what earlier ones compiled: in
// those settings the children share one cache folder, filled by the
// unmeasured runs. Under llvmpipe, compiling the shader variants a page needs
// for the first time can take most of its first frame.
struct WindowSetting {
    const char* title;
    QStringList arguments;
    bool primeCaches = false;
};
inline std::vector<WindowSetting> windowSettings() {
    static const QTemporaryDir caches;  // for the whole run
    const QString shared = QStringLiteral("--shader-cache=") + caches.path();
    return {{"First launch (empty shader caches), each in a window of its own (for comparison):", {}},
            {"First launch, in the window that drew the shared parts (as in the app):", {QStringLiteral("--warm")}},
            {"Later launch (shader caches kept), each in a window of its own (for comparison):", {shared}, true},
            {"Later launch, in the window that drew the shared parts (as in the app):",
             {QStringLiteral("--warm"), shared},
             true}};
}
inline bool warmWindowAsked(const QStringList& arguments) { return arguments.contains(QStringLiteral("--warm")); }

// In a child: the shared cache folder, if its setting has one. Call once the
// temporary home is set and before the application is made.
inline void useSharedCaches(const QStringList& arguments) {
    const QString folder = argumentValue(arguments, QStringLiteral("--shader-cache"));
    if (!folder.isEmpty()) qputenv("XDG_CACHE_HOME", QFile::encodeName(folder));
}

// What a child prints for its side.
inline void printFigures(const std::vector<double>& figures) {
    std::printf("figures");
    for (double f : figures) std::printf(" %.4f", f);
    std::printf("\n");
    std::fflush(stdout);
}

// Runs this program with the arguments and reads the figures it printed
// (empty when it failed).
inline std::vector<double> runSide(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("figures ")) continue;
        std::vector<double> figures;
        for (const QByteArray& part : line.split(' ').mid(1)) figures.push_back(part.toDouble());
        return figures;
    }
    return {};
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each run's first frame and frame while scrolling (a side's figures 0 and
// 1) for the measured side and its baseline.
class FrameRuns {
public:
    void add(const std::vector<double>& side, const std::vector<double>& plain) {
        std::printf("run %zu: first frame %.1f / %.1f ms, frame while scrolling %.2f / %.2f ms\n", m_first.size() + 1,
                    side[0], plain[0], side[1], plain[1]);
        m_first.push_back(side[0]);
        m_plainFirst.push_back(plain[0]);
        m_frame.push_back(side[1]);
        m_plainFrame.push_back(plain[1]);
    }

    void printMedians(const char* side, const char* plain) const {
        const double first = median(m_first), plainFirst = median(m_plainFirst);
        const double frame = median(m_frame), plainFrame = median(m_plainFrame);
        std::printf("first frame: %s %.1f ms, %s %.1f ms (%.2fx)\n", side, first, plain, plainFirst, first / plainFirst);
        std::printf("frame while scrolling: %s %.2f ms, %s %.2f ms (%.2fx)\n", side, frame, plain, plainFrame,
                    frame / plainFrame);
    }

private:
    std::vector<double> m_first, m_plainFirst, m_frame, m_plainFrame;
};

// Measures both sides `runs` times in every window setting and prints each
// setting's medians. `runBoth` runs the measured side and its baseline in a
// setting (given by its arguments), fills their figures and says whether both
// ran; `describe` prints the line above the medians from the measured
// side's figures. Returns the program's exit code.
using RunBoth = std::function<bool(const QStringList& setting, std::vector<double>& side, std::vector<double>& plain)>;
inline int measureSettings(int runs, const RunBoth& runBoth,
                           const std::function<void(const std::vector<double>& side)>& describe, const char* sideName,
                           const char* plainName) {
    for (const WindowSetting& setting : windowSettings()) {
        std::printf("%s\n", setting.title);
        std::vector<double> side;
        std::vector<double> plain;
        if (setting.primeCaches && !runBoth(setting.arguments, side, plain)) return 1;
        FrameRuns figures;
        for (int run = 0; run < runs; ++run) {
            if (!runBoth(setting.arguments, side, plain)) return 1;
            figures.add(side, plain);
        }
        describe(side);
        figures.printMedians(sideName, plainName);
    }
    return 0;
}

}  // namespace bench
