#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>
#include <QWheelEvent>

#include "app/app_root.h"
#include "app/main_window.h"
#include "common/app_path.h"
#include "common/json.h"
#include "common/timings.h"
#include "database/database.h"
#include "database/profiles_dao.h"
#include "marlowen/session/auth_state.h"
#include "platform/connectivity.h"
#include "platform/deep_link_server.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "shell/qml/shell_bridge.h"
#include "shell/window_service.h"
#include "support/test_support.h"
#include "loopback_servers.h"
#include "quick_items.h"

using namespace vantrel;
using namespace std::chrono_literals;
using vantrel::test::findItem;
using vantrel::test::RecordingProxy;
using vantrel::test::ScriptedHttpServer;

namespace {

// 3 groups over 40 proxies: a selector of all, a url-test and a load-balance.
// The HK nodes are at `livePort`; where the others are, nothing listens.
QByteArray fortyProxies(quint16 livePort) {
    QByteArray yaml = "proxies:\n";
    QByteArray names;
    const char* regions[] = {"HK", "JP", "SG", "US"};
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = QByteArray(regions[i % 4]) + "-" + QByteArray::number(i / 4 + 1).rightJustified(2, '0');
        const int port = i % 4 == 0 ? livePort : 1 + i;
        yaml += "  - {name: " + name + ", type: http, server: 127.0.0.1, port: " + QByteArray::number(port) + "}\n";
        names += (names.isEmpty() ? "" : ", ") + name;
    }
    yaml += "proxy-groups:\n"
            "  - {name: Proxy, type: select, proxies: [" + names + "]}\n"
            "  - {name: Auto, type: url-test, proxies: [HK-01, JP-01, SG-01], url: 'http://check.test/generate_204'}\n"
            "  - {name: Balance, type: load-balance, proxies: [HK-02, JP-02]}\n"
            "rules:\n  - MATCH,Proxy\n";
    return yaml;
}

std::vector<Json> journalEntries(const QString& path, const char* kind, const char* method) {
    std::vector<Json> found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const Json entry = Json::parse(line.toStdString(), nullptr, false);
        if (entry.is_object() && entry.value("kind", "") == kind && entry.value("method", "") == method)
            found.push_back(entry);
    }
    return found;
}

// The card of `name` in the shown grid.
QQuickItem* cardOf(QQuickItem* grid, const QString& name) {
    if (!grid) return nullptr;
    QQuickItem* content = grid->property("contentItem").value<QQuickItem*>();
    if (!content) return nullptr;
    for (QQuickItem* child : content->childItems())
        if (child->objectName() == "proxyCard" && child->isVisible() && child->property("name").toString() == name)
            return child;
    return nullptr;
}

// A profile whose selector takes its proxies from an HTTP provider.
QByteArray providerProfile(const QString& providerUrl) {
    return "proxies:\n"
           "  - {name: local, type: http, server: 127.0.0.1, port: 1}\n"
           "proxy-providers:\n"
           "  nodes: {type: http, url: '" + providerUrl.toUtf8() + "', interval: 3600}\n"
           "proxy-groups:\n"
           "  - {name: Proxy, type: select, use: [nodes], proxies: [local]}\n"
           "  - {name: Other, type: select, proxies: [local, DIRECT]}\n"
           "rules:\n  - MATCH,Proxy\n";
}

// The first visible item named `name` whose `property` is `value`.
QQuickItem* findWith(QQuickItem* root, const QString& name, const char* property, const QVariant& value) {
    if (!root) return nullptr;
    if (root->objectName() == name && root->isVisible() && root->property(property) == value) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findWith(child, name, property, value)) return found;
    return nullptr;
}

void clickProxiesItem(QQuickWindow* window, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

struct ProxiesRoad : ::testing::Test {
    MemorySecretStore secrets;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<db::Database> database;
    QQmlApplicationEngine engine;
    std::unique_ptr<AppRoot> root;
    ScriptedHttpServer server;  // the subscription and the delay tests' URL
    RecordingProxy liveNode;
    QString journal;

    void SetUp() override {
        timings().silentUpdateDelay = 1h;
        timings().debounceDefault = 150ms;
        setApplicationStyle();
        // Signed in offline: the service's mirror is a closed loopback port.
        test::runTask(secrets.write(QString::fromLatin1(kMarlowenTokenKey), QStringLiteral("proxies-road-token")));
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        qputenv("VANTREL_MARLOWEN_MIRRORS", "https://127.0.0.1:" + QByteArray::number(probe.serverPort()));
        journal = test::tempRoot() + "/proxies-road.jsonl";
        qputenv("VANTREL_CORE_JOURNAL", journal.toUtf8());
        // Tests held a little, so the journal sees how many the app lets run at once.
        qputenv("VANTREL_CORE_DELAY_REPLY", "asyncTestDelay:30");
        prefs = std::make_unique<Preferences>(appPath().sharedPreferencesPath(), secrets);
        Config config;
        config.appSettingProps.autoCheckUpdate = false;
        config.appSettingProps.testUrl = server.url("/generate_204");
        EXPECT_TRUE(test::runTask(prefs->saveConfig(config)));
        prefs->setVersion();
        database = std::make_unique<db::Database>(appPath().databasePath());
        root = std::make_unique<AppRoot>(engine, *database, *prefs);
        root->setConnectivity(std::make_unique<ScriptedConnectivity>());
        ScriptedHttpServer::Reply reply;
        reply.body = fortyProxies(liveNode.serverPort());
        server.on("/sub", reply);
        server.on("/generate_204", {204, {}});
    }

    void TearDown() override {
        timings() = Timings{};
        for (const char* name : {"VANTREL_MARLOWEN_MIRRORS", "VANTREL_CORE_JOURNAL", "VANTREL_CORE_DELAY_REPLY"})
            qunsetenv(name);
    }

    QQuickWindow* window() { return qobject_cast<QQuickWindow*>(vantrel::window().qwindow()); }
    QQuickItem* find(const char* name) { return findItem(window()->contentItem(), name); }
    AppContainer& container() { return globalState().container(); }

    // Starts the app and takes the served "/sub" through a deep link, as a
    // user's import of it would (the confirming dialog accepted).
    bool startAndImportSubscription() {
        test::runTask(root->start(10));
        if (!test::waitUntil([] { return globalState().isAttached(); }, 20s)) return false;
        if (!test::waitUntil([&] { return window()->isVisible(); }, 20s)) return false;
        deepLinkServer().addLink("clash://install-config?url=" +
                                 QString::fromLatin1(QUrl::toPercentEncoding(server.url("/sub"))));
        if (!test::waitUntil([] { return ShellBridge::instance().dialogs().size() == 1; }, 20s)) return false;
        ShellBridge::instance().closeDialog(ShellBridge::instance().dialogs()[0].toMap()["id"].toString(), true);
        // The import shows the profiles page and makes the subscription the
        // current profile; the tests go on from there, not from the core's
        // first configuration.
        return test::waitUntil([&] {
            const auto profile = container().derived.currentProfileProvider();
            return profile && profile->url == server.url("/sub");
        }, 20s);
    }
};

}  // namespace

TEST_F(ProxiesRoad, APickReachesTheCoreOnceAndOutlivesTheAppAGroupTestHoldsAtMostOneHundred) {
    // The subscription becomes the current profile; its groups come from the core.
    ASSERT_TRUE(startAndImportSubscription());
    ASSERT_TRUE(test::waitUntil([&] { return container().app.groupsProvider().size() >= 3; }, 20s));

    // "Routes" in the navigation opens the page on the first group's tab.
    container().app.currentPageLabelProvider.set(PageLabel::proxies);
    QQuickItem* grid = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        grid = find("proxyGrid");
        return grid && cardOf(grid, "HK-01") && cardOf(grid, "JP-02");
    }, 20s));
    EXPECT_EQ(grid->property("count").toInt(), 40);

    // Two quick taps: both stored at once, only the last reaches the core.
    const int changesBefore = int(journalEntries(journal, "request", "changeProxy").size());
    clickProxiesItem(window(), cardOf(grid, "HK-01"));
    clickProxiesItem(window(), cardOf(grid, "JP-02"));
    const auto stored = [&] {
        const auto profile = container().derived.currentProfileProvider();
        const QString* name = profile ? profile->selectedMap.get("Proxy") : nullptr;
        return name ? *name : QString();
    };
    EXPECT_EQ(stored(), "JP-02");
    ASSERT_TRUE(test::waitUntil([&] { return cardOf(grid, "JP-02")->property("selected").toBool(); }, 20s));
    ASSERT_TRUE(test::waitUntil(
        [&] { return int(journalEntries(journal, "request", "changeProxy").size()) == changesBefore + 1; }, 20s));
    test::spinFor(400ms);
    const auto changes = journalEntries(journal, "request", "changeProxy");
    ASSERT_EQ(int(changes.size()), changesBefore + 1);
    EXPECT_EQ(Json::parse(changes.back()["data"].get<std::string>()),
              (Json{{"group-name", "Proxy"}, {"proxy-name", "JP-02"}}));

    // The floating button tests the whole group: a delay for every proxy.
    QQuickItem* fab = find("delayTestButton");
    ASSERT_NE(fab, nullptr);
    clickProxiesItem(window(), fab);
    const QString testUrl = container().settings.appSettingProvider().testUrl;
    ASSERT_TRUE(test::waitUntil([&] {
        const DelayMap& delays = container().app.delayDataSourceProvider();
        const auto forUrl = delays.find(testUrl);
        if (forUrl == delays.end() || forUrl->second.size() < 40) return false;
        for (const auto& [name, value] : forUrl->second)
            if (!value || *value == 0) return false;
        return true;
    }, 20s));
    const auto replies = journalEntries(journal, "reply", "asyncTestDelay");
    EXPECT_EQ(replies.size(), 40u);
    int most = 0;
    for (const Json& reply : replies) most = std::max(most, reply.value("inFlight", 0));
    EXPECT_GT(most, 1);
    EXPECT_LE(most, 100);
    // A live node shows its time, one where nothing listens shows the timeout.
    // The card follows the stored delays a moment later, "testing" until then.
    ASSERT_TRUE(test::waitUntil([&] {
        const QString look = cardOf(grid, "HK-01")->property("delayLook").toString();
        return look != "untested" && look != "testing";
    }, 20s));
    EXPECT_EQ(cardOf(grid, "HK-01")->property("delayLook").toString(), "fast");
    EXPECT_TRUE(cardOf(grid, "HK-01")->property("delayText").toString().endsWith(" ms"));
    EXPECT_EQ(cardOf(grid, "JP-01")->property("delayLook").toString(), "timeout");
    EXPECT_EQ(cardOf(grid, "JP-01")->property("delayText").toString(), "Timeout");
    EXPECT_EQ(liveNode.targets.count(QStringLiteral("CONNECT 127.0.0.1:%1").arg(server.serverPort())), 10);
    if (const QString dir = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty())
        window()->grabWindow().save(dir + "/proxies_road.png");

    // The choice is in the stored profile, which a new start reads and sends
    // to its core with the configuration ("selected-map").
    root.reset();
    database->close();
    db::Database reopened(appPath().databasePath());
    const std::vector<Profile> storedProfiles = test::runTask(reopened.profilesDao().query().get());
    reopened.close();
    ASSERT_EQ(storedProfiles.size(), 1u);
    const QString* kept = storedProfiles[0].selectedMap.get("Proxy");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, "JP-02");
}

TEST_F(ProxiesRoad, ListStyleUnfoldsAGroupAndTheProvidersSheetSyncsItsProvider) {
    ScriptedHttpServer::Reply nodes;
    nodes.body = "proxies:\n  - {name: HK-A, type: http, server: 127.0.0.1, port: 2}\n"
                 "  - {name: JP-B, type: http, server: 127.0.0.1, port: 3}\n";
    server.on("/nodes", nodes);
    ScriptedHttpServer::Reply sub;
    sub.body = providerProfile(server.url("/nodes"));
    server.on("/sub", sub);
    ASSERT_TRUE(startAndImportSubscription());
    ASSERT_TRUE(test::waitUntil([&] { return container().app.providersProvider().size() == 1; }, 20s));

    // The display setting switches the page to the list style.
    container().settings.proxiesStyleSettingProvider.update([](ProxiesStyleProps p) {
        p.type = ProxiesType::list;
        return p;
    });
    container().app.currentPageLabelProvider.set(PageLabel::proxies);
    QQuickItem* header = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        header = findWith(window()->contentItem(), "proxiesListHeader", "groupName", "Other");
        return header != nullptr;
    }, 10s));
    QQuickItem* fab = find("delayTestButton");
    EXPECT_TRUE(!fab || !fab->isVisible());  // the list style tests per group

    // A tap on the header unfolds the group: its cards show, and the profile remembers it.
    clickProxiesItem(window(), header);
    ASSERT_TRUE(test::waitUntil([&] { return findWith(window()->contentItem(), "proxyCard", "name", "DIRECT") != nullptr; }));
    EXPECT_TRUE(container().derived.currentProfileProvider()->unfoldSet.contains("Other"));

    // The providers sheet: Sync fetches the provider and its count follows.
    QQuickItem* page = find("proxiesView");
    ASSERT_NE(page, nullptr);
    QMetaObject::invokeMethod(page, "openProviders");
    QQuickItem* sync = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        sync = findWith(window()->contentItem(), "syncChip", "label", "Sync");
        return sync != nullptr;
    }, 10s));
    test::spinFor(400ms);  // the sheet settles where the tap lands
    clickProxiesItem(window(), sync);
    ASSERT_TRUE(test::waitUntil([&] { return container().app.providersProvider()[0].count == 2; }, 10s));
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* description = findWith(window()->contentItem(), "providerDescription", "visible", true);
        return description && description->property("text").toString().endsWith("  ·  2 entries");
    }));
    EXPECT_EQ(server.count("/nodes"), 1);
    if (const QString dir = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty())
        window()->grabWindow().save(dir + "/proxies_road_providers.png");
}

// In the list style the first group's header lies under the pinned copy of
// it: a tap there opens the group once, a node is picked in it, and the fold
// button closes it again.
TEST_F(ProxiesRoad, ListStyleOpensTheFirstGroupPicksANodeAndFoldsItAgain) {
    ASSERT_TRUE(startAndImportSubscription());
    ASSERT_TRUE(test::waitUntil([&] { return container().app.groupsProvider().size() >= 3; }, 20s));
    container().settings.proxiesStyleSettingProvider.update([](ProxiesStyleProps p) {
        p.type = ProxiesType::list;
        return p;
    });
    container().app.currentPageLabelProvider.set(PageLabel::proxies);
    QQuickItem* list = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        list = find("proxiesListView");
        return list && findWith(list, "proxiesListHeader", "groupName", "Proxy") && find("pinnedHeader") &&
               find("pinnedHeader")->isVisible();
    }, 20s));
    const auto unfolded = [&] { return container().derived.currentProfileProvider()->unfoldSet; };
    const auto cardIn = [&](const QString& name) { return findWith(list, "proxyCard", "name", name); };
    test::spinFor(400ms);  // the page settles where the tap lands

    // The header's middle, where the pinned copy covers the list's own header.
    QQuickItem* header = findWith(list, "proxiesListHeader", "groupName", "Proxy");
    clickProxiesItem(window(), header);
    ASSERT_TRUE(test::waitUntil([&] { return cardIn("JP-02") != nullptr; }, 10s));
    test::spinFor(300ms);  // a second toggle would close it again
    EXPECT_EQ(unfolded(), OrderedSet<QString>{"Proxy"});
    EXPECT_NE(cardIn("JP-02"), nullptr);

    // A node picked in the open group is stored and reaches the core.
    const size_t changesBefore = journalEntries(journal, "request", "changeProxy").size();
    clickProxiesItem(window(), cardIn("JP-02"));
    const auto stored = [&] {
        const QString* name = container().derived.currentProfileProvider()->selectedMap.get("Proxy");
        return name ? *name : QString();
    };
    EXPECT_EQ(stored(), "JP-02");
    ASSERT_TRUE(test::waitUntil([&] { return cardIn("JP-02") && cardIn("JP-02")->property("selected").toBool(); }, 10s));
    ASSERT_TRUE(test::waitUntil(
        [&] { return journalEntries(journal, "request", "changeProxy").size() == changesBefore + 1; }, 10s));
    EXPECT_EQ(Json::parse(journalEntries(journal, "request", "changeProxy").back()["data"].get<std::string>()),
              (Json{{"group-name", "Proxy"}, {"proxy-name", "JP-02"}}));

    // The wheel over the pinned header still scrolls the list under it.
    QQuickItem* flick = list->property("flick").value<QQuickItem*>();
    ASSERT_NE(flick, nullptr);
    // Found again: the list makes its rows anew when the group opens, so the
    // header clicked above may be gone.
    header = findWith(list, "proxiesListHeader", "groupName", "Proxy");
    ASSERT_NE(header, nullptr);
    const QPointF over = header->mapToScene(QPointF(header->width() / 2, header->height() / 2));
    QWheelEvent wheel(over, window()->mapToGlobal(over), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.setTimestamp(ulong(QDateTime::currentMSecsSinceEpoch()));
    QGuiApplication::sendEvent(window(), &wheel);
    EXPECT_TRUE(test::waitUntil([&] { return flick->property("contentY").toDouble() > 0; }, 5s));

    // The fold button on the pinned header closes the group.
    QQuickItem* fold = findWith(find("pinnedHeader"), "foldButton", "visible", true);
    ASSERT_NE(fold, nullptr);
    clickProxiesItem(window(), fold);
    ASSERT_TRUE(test::waitUntil([&] { return cardIn("JP-02") == nullptr; }, 10s));
    test::spinFor(300ms);
    EXPECT_TRUE(unfolded().empty());
    EXPECT_EQ(cardIn("JP-02"), nullptr);
    if (const QString dir = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty())
        window()->grabWindow().save(dir + "/proxies_road_list.png");
}

TEST_F(ProxiesRoad, ThePageSettlesTheSheetsOpenOnDemandAndTheGroupsSheetMovesTheTabs) {
    ASSERT_TRUE(startAndImportSubscription());
    ASSERT_TRUE(test::waitUntil([&] { return container().app.groupsProvider().size() >= 3; }, 20s));
    container().app.currentPageLabelProvider.set(PageLabel::proxies);
    ASSERT_TRUE(test::waitUntil([&] { return cardOf(find("proxyGrid"), "HK-01") != nullptr; }, 20s));

    // Once the cards show, nothing on the page is still on its way to its size:
    // the pages' list view follows its page with an empty highlight, and while
    // that grows the window draws frame after frame.
    auto* pageList = find("groupPages")->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(pageList, nullptr);
    auto* highlight = pageList->property("highlightItem").value<QQuickItem*>();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->width(), pageList->width());
    EXPECT_EQ(highlight->height(), pageList->height());

    // The group sheet lists every group; a tap on one moves the tabs there.
    QQuickItem* tabView = find("proxiesTabView");
    ASSERT_NE(tabView, nullptr);
    QMetaObject::invokeMethod(tabView, "openGroupsSheet");
    QQuickItem* choice = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        choice = findWith(window()->contentItem(), "proxyGroupChoice", "modelData", "Auto");
        return choice != nullptr;
    }, 10s));
    EXPECT_NE(findWith(window()->contentItem(), "proxyGroupChoice", "modelData", "Balance"), nullptr);
    test::spinFor(400ms);  // the sheet settles where the tap lands
    if (const QString dir = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty())
        window()->grabWindow().save(dir + "/proxies_road_groups.png");
    clickProxiesItem(window(), choice);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto profile = container().derived.currentProfileProvider();
        return profile && profile->currentGroupName == QString("Auto");
    }, 10s));
    const auto shownCount = [&] {
        QQuickItem* grid = find("proxyGrid");
        return grid ? grid->property("count").toInt() : -1;
    };
    ASSERT_TRUE(test::waitUntil(
        [&] { return shownCount() == 3 && !findItem(window()->contentItem(), "proxyGroupsSheet"); }, 10s));

    // A tap on a tab shows its group, and the tab bar and the pages stay together.
    QQuickItem* tab = findWith(window()->contentItem(), "groupTab", "modelData", "Balance");
    ASSERT_NE(tab, nullptr);
    clickProxiesItem(window(), tab);
    ASSERT_TRUE(test::waitUntil([&] { return shownCount() == 2; }, 10s));
    EXPECT_EQ(find("groupPages")->property("currentIndex").toInt(), 2);
    EXPECT_EQ(container().derived.currentProfileProvider()->currentGroupName, QString("Balance"));

    // A tab pointed at or held down shows no shade; one with the keyboard's focus does.
    auto* shade = tab->property("background").value<QQuickItem*>();
    ASSERT_NE(shade, nullptr);
    const QPoint centre = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint();
    QTest::mouseMove(window(), centre);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(tab->property("pressed").toBool());
    EXPECT_FALSE(shade->isVisible());
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_FALSE(shade->isVisible());  // focused by the clickProxiesItem
    tab->setFocus(false);
    tab->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(shade->isVisible());

    // The display settings sheet.
    QQuickItem* page = find("proxiesView");
    ASSERT_NE(page, nullptr);
    QMetaObject::invokeMethod(page, "openSettings");
    EXPECT_TRUE(test::waitUntil([&] { return findWith(window()->contentItem(), "proxiesSetting", "visible", true); }, 10s));
}

// Global mode chosen on the "Me" page binds GLOBAL to what the first selector
// uses. A proxy the user then picks in GLOBAL survives choosing global there
// again, and the dashboard's cards explain global mode with the same notice.
TEST_F(ProxiesRoad, GlobalChosenAgainOnTheMePageKeepsThePickInGlobalAndBothPagesExplainItAlike) {
    ASSERT_TRUE(startAndImportSubscription());
    ASSERT_TRUE(test::waitUntil([&] { return getGroup(container().app.groupsProvider(), "GLOBAL").has_value(); }, 20s));
    const auto dialogs = [] { return globalState().dialogs().dialogs()(); };
    const auto closeNotice = [&]() -> DialogRequest {
        if (!test::waitUntil([&] { return !dialogs().empty(); }, 10s)) return {};
        const DialogRequest shown = dialogs().back();
        globalState().dialogs().close(shown.id, QVariant(true));
        return shown;
    };
    const auto globalNow = [&] {
        const auto global = getGroup(container().app.groupsProvider(), "GLOBAL");
        return global && global->now ? *global->now : QString();
    };
    const auto storedGlobal = [&] {
        const auto profile = container().derived.currentProfileProvider();
        const QString* name = profile ? profile->selectedMap.get("GLOBAL") : nullptr;
        return name ? *name : QString();
    };
    // The "Me" page's acceleration mode, chosen in its sheet.
    const auto chooseOnMePage = [&](const char* choice) -> testing::AssertionResult {
        container().app.currentPageLabelProvider.set(PageLabel::tools);
        QQuickItem* row = nullptr;
        if (!test::waitUntil([&] { return (row = find("row_accelerationMode")) && row->isVisible(); }, 10s))
            return testing::AssertionFailure() << "no acceleration mode row";
        // The row may lie below the window's edge: tapped as the list would.
        QMetaObject::invokeMethod(row, "tap", Q_ARG(QVariant, QVariant()));
        QQuickItem* option = nullptr;
        // The sheet slides in: tapped once it has come to rest.
        QPointF last(-1, -1);
        const auto resting = [&] {
            if (!(option = find(choice)) || !option->isVisible()) return false;
            const QPointF at = option->mapToScene(QPointF(0, 0));
            return std::exchange(last, at) == at;
        };
        if (!test::waitUntil([&] { test::spinFor(50ms); return resting(); }, 10s))
            return testing::AssertionFailure() << "no " << choice << " at rest in the sheet";
        clickProxiesItem(window(), option);
        if (!test::waitUntil([&] { return !find("accelerationModeSheet"); }, 10s))
            return testing::AssertionFailure() << "the sheet stayed open";
        return testing::AssertionSuccess();
    };

    ASSERT_TRUE(chooseOnMePage("modeGlobal"));
    EXPECT_EQ(container().settings.patchClashConfigProvider().mode, Mode::global);
    const DialogRequest fromMePage = closeNotice();
    EXPECT_EQ(fromMePage.title, "Switched to global acceleration");
    ASSERT_TRUE(test::waitUntil([&] { return storedGlobal() == "HK-01"; }, 10s)) << storedGlobal().toStdString();

    // The user picks JP-02 in GLOBAL, the one group the page shows in global mode.
    container().app.currentPageLabelProvider.set(PageLabel::proxies);
    QQuickItem* grid = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        grid = find("proxyGrid");
        return grid && cardOf(grid, "JP-02");
    }, 20s));
    test::spinFor(400ms);  // the page settles where the tap lands
    clickProxiesItem(window(), cardOf(grid, "JP-02"));
    ASSERT_TRUE(test::waitUntil([&] { return globalNow() == "JP-02" && storedGlobal() == "JP-02"; }, 10s));

    // Global again: nothing is bound anew and nothing explained.
    const size_t changes = journalEntries(journal, "request", "changeProxy").size();
    ASSERT_TRUE(chooseOnMePage("modeGlobal"));
    test::spinFor(500ms);
    EXPECT_EQ(globalNow(), "JP-02");
    EXPECT_EQ(storedGlobal(), "JP-02");
    EXPECT_EQ(journalEntries(journal, "request", "changeProxy").size(), changes);
    EXPECT_TRUE(dialogs().empty());

    // The dashboard's card: rule, then global, explained as the "Me" page did.
    container().app.currentPageLabelProvider.set(PageLabel::dashboard);
    QObject* outbound = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* card = find("outboundMode");
        return (outbound = card ? card->property("model").value<QObject*>() : nullptr) != nullptr;
    }, 10s));
    QMetaObject::invokeMethod(outbound, "changeMode", Q_ARG(QString, "rule"));
    EXPECT_EQ(container().settings.patchClashConfigProvider().mode, Mode::rule);
    QMetaObject::invokeMethod(outbound, "changeMode", Q_ARG(QString, "global"));
    const DialogRequest fromDashboard = closeNotice();
    EXPECT_EQ(fromDashboard.title, fromMePage.title);
    EXPECT_EQ(fromDashboard.text, fromMePage.text);
    EXPECT_EQ(fromDashboard.confirmText, fromMePage.confirmText);
    EXPECT_EQ(fromDashboard.cancelable, fromMePage.cancelable);
    EXPECT_FALSE(fromMePage.text.isEmpty());
}
