// The proxies page's list style with 10,000 proxies in 50 groups, every group
// unfolded, against a plain ListView of the same rows (a header or a row of
// plain cards per item, the same heights) in the same run: the time from
// making the view to its first frame, and the wall time per frame while it
// scrolls down 40 pixels a frame, waiting for each frame. Target: the list
// style at most 2× the plain ListView on both, in the window that drew the
// warm-up, as the page opens in the app's window.
// Each side is measured in a process of its own after the same warm-up
// (see frame_helpers.h), in a window of its own and in the window that drew
// the warm-up, each as on the app's first launch (empty shader caches) and as
// on a later one; the figures are the medians of the runs (`--runs=N`, 5 by
// default).
//
// Run: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bin/bench_proxies_list

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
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

constexpr int kGroups = 50;
constexpr int kPerGroup = 200;
constexpr int kFrames = 300;

void seed() {
    AppContainer& c = globalState().container();
    std::vector<Group> groups;
    Profile profile = Profile::normal(QString(), QStringLiteral("Bench"));
    profile.id = 1;
    for (int g = 0; g < kGroups; ++g) {
        Group group;
        group.name = QStringLiteral("Group %1").arg(g);
        group.type = GroupType::Selector;
        group.hidden = false;  // unset counts as hidden in rule mode
        for (int i = 0; i < kPerGroup; ++i)
            group.all.push_back(Proxy{QStringLiteral("HK-%1-%2").arg(g).arg(i), QStringLiteral("Shadowsocks"), std::nullopt});
        profile.unfoldSet.insert(group.name);
        groups.push_back(std::move(group));
    }
    c.app.groupsProvider.set(groups);
    c.app.initProvider.set(true);
    c.profiles.put(profile);
    c.settings.currentProfileIdProvider.set(profile.id);
    c.settings.proxiesStyleSettingProvider.update([](ProxiesStyleProps p) {
        p.type = ProxiesType::list;
        return p;
    });
}

// The plain ListView: per group a header and rows of `columns` cards.
const char* const kPlain = R"(
    ListView {
        id: plain
        objectName: "scroller"
        anchors.fill: parent
        anchors.margins: 16
        property int columns: 4
        readonly property int rowsPerGroup: Math.ceil(%1 / columns)
        model: %2 * (1 + rowsPerGroup)
        delegate: Item {
            required property int index
            readonly property bool header: index % (plain.rowsPerGroup + 1) === 0
            width: plain.width
            height: header ? 68 : 108
            Rectangle {
                visible: parent.header
                width: parent.width; height: 60; radius: 18
                color: Scheme.secondaryContainer
                Label { x: 16; y: 12; text: "Group " + index; font: Theme.titleMedium }
            }
            Row {
                visible: !parent.header
                spacing: 8
                Repeater {
                    model: parent.visible ? plain.columns : 0
                    Rectangle {
                        required property int index
                        width: (plain.width - 24) / 4; height: 100; radius: 14
                        color: Scheme.surfaceContainerLow
                        border.color: Scheme.outlineVariant
                        Column {
                            x: 12; y: 12
                            Label { text: "HK-" + index; font: Theme.bodyMedium }
                            Label { text: "Shadowsocks"; font: Theme.bodySmall }
                            Label { text: "120 ms"; font: Theme.labelSmall; color: "#4CAF50" }
                        }
                    }
                }
            }
        }
    })";

const char* const kList = R"(
    ProxiesListView {
        id: view
        anchors.fill: parent
        Component.onCompleted: flick.objectName = "scroller"
    })";

struct Figures {
    double firstFrameMs = 0;
    double frameMs = 0;
};

const char* const kImports = R"(
        import QtQuick
        import QtQuick.Controls
        import Vantrel.Widgets
        import Vantrel.Proxies
)";

// The first frame of `content` in place of what the window shows (the clock
// starts as it is made), then the frames while it scrolls.
Figures measure(QQmlApplicationEngine& engine, QQuickWindow* window, const QByteArray& content) {
    Figures f;
    QElapsedTimer clock;
    clock.start();
    if (!bench::showOnStage(engine, window, kImports, content)) return f;
    bench::waitFrame(window);
    f.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    QQuickItem* scroller = bench::findItem(window->contentItem(), "scroller");
    for (int i = 0; i < 20; ++i) bench::waitFrame(window);  // settle
    clock.restart();
    for (int i = 0; i < kFrames && scroller; ++i) {
        scroller->setProperty("contentY", scroller->property("contentY").toDouble() + 40);
        bench::waitFrame(window);
    }
    f.frameMs = double(clock.nsecsElapsed()) / 1e6 / kFrames;
    return f;
}

// Measures one side in this process and prints its figures on one line.
int measureSide(int argc, char** argv, const QStringList& arguments) {
    const QString side = bench::argumentValue(arguments, QStringLiteral("--side"));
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
    // The engine, the controls and their style and the fonts warm up first (see
    // bench::sideWindow).
    QQuickWindow* window = bench::sideWindow(engine, kImports, bench::warmWindowAsked(arguments));
    const Figures f = side == QLatin1String("list")
        ? measure(engine, window, kList)
        : measure(engine, window, QString::fromLatin1(kPlain).arg(kPerGroup).arg(kGroups).toUtf8());
    window->close();
    bench::printFigures({f.firstFrameMs, f.frameMs});
    engine.clearComponentCache();
    home.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList arguments = bench::programArguments(argc, argv);
    if (!bench::argumentValue(arguments, QStringLiteral("--side")).isEmpty()) return measureSide(argc, argv, arguments);

    const int runs = std::max(1, bench::argumentValue(arguments, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const QString program = QString::fromLocal8Bit(argv[0]);
    const auto runBoth = [&program](const QStringList& mode, std::vector<double>& list, std::vector<double>& plain) {
        plain = bench::runSide(program, QStringList{QStringLiteral("--side=plain")} + mode);
        list = bench::runSide(program, QStringList{QStringLiteral("--side=list")} + mode);
        if (plain.size() == 2 && list.size() == 2) return true;
        std::fprintf(stderr, "a side failed to run\n");
        return false;
    };
    return bench::measureSettings(
        runs, runBoth,
        [runs](const std::vector<double>&) {
            std::printf("%d proxies in %d groups, unfolded, medians of %d runs\n", kGroups * kPerGroup, kGroups, runs);
        },
        "list style", "plain ListView");
}
