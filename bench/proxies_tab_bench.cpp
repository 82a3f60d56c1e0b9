// The proxies page's tab style with one group of 10,000 proxies against a
// plain GridView of 10,000 cards of the same size and the same three lines of
// text, in the same run: the time from making the view to the first frame
// that shows the group's cards, and the wall time per frame while it scrolls
// down 40 pixels a frame, waiting for each frame. Target: the tab style at
// most 2x the plain GridView on both, in the window that drew the warm-up,
// as the page opens in the app's window.
// Each side is measured in a process of its own after the same warm-up
// (see frame_helpers.h), in a window of its own and in the window that drew
// the warm-up, each as on the app's first launch (empty shader caches) and as
// on a later one; the figures are the medians of the runs (`--runs=N`, 5 by
// default).
//
// Run: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bin/bench_proxies_tab

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "providers/app_container.h"
#include "providers/global_state.h"
#include "frame_helpers.h"
#include "view_home.h"

using namespace vantrel;

namespace {

constexpr int kProxies = 10000;
constexpr int kFrames = 300;

void seed() {
    AppContainer& c = globalState().container();
    Profile profile = Profile::normal(QString(), QStringLiteral("Bench"));
    profile.id = 1;
    Group group;
    group.name = QStringLiteral("Big");
    group.type = GroupType::Selector;
    group.hidden = false;  // unset counts as hidden in rule mode
    for (int i = 0; i < kProxies; ++i)
        group.all.push_back(Proxy{QStringLiteral("HK-%1").arg(i), QStringLiteral("Shadowsocks"), std::nullopt});
    c.app.groupsProvider.set(std::vector<Group>{group});
    c.app.initProvider.set(true);
    c.profiles.put(profile);
    c.settings.currentProfileIdProvider.set(profile.id);
    c.settings.proxiesStyleSettingProvider.update([](ProxiesStyleProps p) {
        p.type = ProxiesType::tab;
        return p;
    });
}

// The plain GridView: the tab's grid with rectangles for cards.
const char* const kPlain = R"(
    GridView {
        id: plain
        objectName: "scroller"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.topMargin: 64
        model: %1
        cellWidth: width / %2
        cellHeight: %3 + 8
        delegate: Rectangle {
            required property int index
            width: plain.cellWidth - 8; height: %3; radius: 12
            color: Scheme.surfaceContainerLow
            border.color: Scheme.outlineVariant
            Column {
                x: 12; y: 12
                Label { text: "HK-" + index; font: Theme.bodyMedium }
                Label { text: "Shadowsocks"; font: Theme.bodySmall }
                Label { text: "120 ms"; font: Theme.labelSmall; color: "#4CAF50" }
            }
        }
    })";

const char* const kTab = R"(
    ProxiesTabView { anchors.fill: parent })";

struct Figures {
    double firstFrameMs = 0;
    double frameMs = 0;
    int columns = 0;
    double cellHeight = 0;
};

// The grid once it shows cards.
QQuickItem* shownGrid(QQuickWindow* window, const char* name) {
    QQuickItem* grid = bench::findItem(window->contentItem(), name);
    if (!grid || grid->property("count").toInt() == 0) return nullptr;
    return grid;
}

const char* const kImports = R"(
        import QtQuick
        import QtQuick.Controls
        import Vantrel.Widgets
        import Vantrel.Proxies
)";

// The first frame of `content` in place of what the window shows (the clock
// starts as it is made), then the frames while it scrolls.
Figures measure(QQmlApplicationEngine& engine, QQuickWindow* window, const QByteArray& content, const char* gridName) {
    Figures f;
    QElapsedTimer clock;
    clock.start();
    if (!bench::showOnStage(engine, window, kImports, content)) return f;
    QQuickItem* grid = nullptr;
    for (int i = 0; i < 60 && !grid; ++i) {
        bench::waitFrame(window);
        grid = shownGrid(window, gridName);
    }
    if (grid) bench::waitFrame(window);  // the frame that draws the cards
    f.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    if (grid) {
        f.columns = int(grid->width() / grid->property("cellWidth").toDouble() + 0.5);
        f.cellHeight = grid->property("cellHeight").toDouble();
    }
    for (int i = 0; i < 20; ++i) bench::waitFrame(window);  // settle
    clock.restart();
    for (int i = 0; i < kFrames && grid; ++i) {
        grid->setProperty("contentY", grid->property("contentY").toDouble() + 40);
        bench::waitFrame(window);
    }
    f.frameMs = double(clock.nsecsElapsed()) / 1e6 / kFrames;
    return f;
}

// Measures one side in this process and prints its figures on one line.
int measureSide(int argc, char** argv, const QStringList& arguments) {
    const QString side = bench::argumentValue(arguments, QStringLiteral("--side"));
    const int columns = bench::argumentValue(arguments, QStringLiteral("--columns")).toInt();
    const double cellHeight = bench::argumentValue(arguments, QStringLiteral("--cell")).toDouble();
    ViewHome home;
    bench::useSharedCaches(arguments);
    QApplication app(argc, argv);
    home.start();
    prepareViewModules();
    home.setViewSize(1040, 760);
    seed();
    QTimer::singleShot(300, &app, &QCoreApplication::quit);  // the seeded state settles
    app.exec();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // What both sides share warms up first, as it has in the running app by the time
    // the page opens: the engine, the controls and their style, the fonts and their
    // glyphs. Otherwise the side measured first pays for it alone. Neither side's
    // own components are made before they are measured.
    QQuickWindow* window = bench::sideWindow(engine, kImports, bench::warmWindowAsked(arguments));
    const QByteArray content = side == QLatin1String("tab")
        ? QByteArray(kTab)
        : QString::fromLatin1(kPlain).arg(kProxies).arg(columns).arg(cellHeight - 8).toUtf8();
    const char* grid = side == QLatin1String("tab") ? "proxyGrid" : "scroller";
    const Figures f = measure(engine, window, content, grid);
    window->close();
    bench::printFigures({f.firstFrameMs, f.frameMs, double(f.columns), f.cellHeight});
    engine.clearComponentCache();
    home.stop();
    return f.columns > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList arguments = bench::programArguments(argc, argv);
    if (!bench::argumentValue(arguments, QStringLiteral("--side")).isEmpty()) return measureSide(argc, argv, arguments);

    const int runs = std::max(1, bench::argumentValue(arguments, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const QString program = QString::fromLocal8Bit(argv[0]);
    // The tab first: the plain grid takes its columns and card height.
    const auto runBoth = [&program](const QStringList& mode, std::vector<double>& tab, std::vector<double>& plain) {
        tab = bench::runSide(program, QStringList{QStringLiteral("--side=tab")} + mode);
        if (tab.size() != 4) {
            std::fprintf(stderr, "the tab style showed no cards (is the group hidden?)\n");
            return false;
        }
        plain = bench::runSide(program, QStringList{QStringLiteral("--side=plain"),
                                                    QStringLiteral("--columns=%1").arg(int(tab[2])),
                                                    QStringLiteral("--cell=%1").arg(tab[3])} +
                                            mode);
        if (plain.size() != 4) {
            std::fprintf(stderr, "the plain GridView showed no cards\n");
            return false;
        }
        return true;
    };
    return bench::measureSettings(
        runs, runBoth,
        [runs](const std::vector<double>& tab) {
            std::printf("%d proxies in one group, %d columns, medians of %d runs\n", kProxies, int(tab[2]), runs);
        },
        "tab style", "plain GridView");
}
