/*
 * Checks the models behind the proxy cards and the tab bar against a ProxiesRig. Each test makes
 * the rig first and then the models, which take no arguments and show the rig's state. Picks and
 * tab changes go through a model into the stored profile, while delays and search text are set on
 * the container and come back as model signals. Signal spies and the journal of core calls show
 * how much work a change caused. Some effects are there at once, others need the event loop, which
 * waitUntil and spinFor keep running.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>

#include "loopback_servers.h"
#include "proxies_rig.h"
#include "support/test_support.h"
#include "views/proxies/proxies_context.h"
#include "views/proxies/proxies_models.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The role is found by its name, so the tests do not depend on role numbers.
QVariant role(const QAbstractItemModel& model, int row, const char* name) {
    const QHash<int, QByteArray> roles = model.roleNames();
    return model.data(model.index(row, 0), roles.key(name));
}

}  // namespace

TEST(ProxyGroupModel, RowsCarryWhatTheCardsShowAndChangeRowByRow) {
    ProxiesRig rig;
    ProxyGroupModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setGroupName("Proxy");
    ASSERT_EQ(model.rowCount(), 5);
    struct Expected {
        QString name, displayName, type;
        bool banner, selected;
        QString description;
    };
    // In the order of the group's rows, which the row numbers below rely on. The flag comes from
    // the display name only; name stays the plain key used for picks and delays. Auto is itself a
    // group, and its description adds the proxy it stands on in brackets.
    const std::vector<Expected> rows{
        {"HK-01", "🇭🇰 HK-01", "", false, true, ""},  // protocol names stay hidden
        {"HK-02", "🇭🇰 HK-02", "", false, false, ""},
        {"JP-01", "🇯🇵 JP-01", "Shadowsocks", false, false, "Shadowsocks"},
        {kNote, "剩余流量", "", true, false, ""},
        {"Auto", "Auto", "URLTest", false, false, "URLTest(HK-01)"},
    };
    for (int i = 0; i < 5; ++i) {
        const Expected& e = rows[size_t(i)];
        EXPECT_EQ(role(model, i, "name").toString(), e.name) << i;
        EXPECT_EQ(role(model, i, "displayName").toString(), e.displayName) << i;
        EXPECT_EQ(role(model, i, "proxyType").toString(), e.type) << i;
        EXPECT_EQ(role(model, i, "banner").toBool(), e.banner) << i;
        EXPECT_EQ(role(model, i, "selected").toBool(), e.selected) << i;
        EXPECT_EQ(role(model, i, "description").toString(), e.description) << i;
        // False for every row, as this group is not a URLTest one; the Auto group below has
        // pinnable cards.
        EXPECT_EQ(role(model, i, "pinnable").toBool(), false) << i;
        EXPECT_EQ(role(model, i, "delayLook").toString(), "untested") << i;
    }
    EXPECT_EQ(role(model, 3, "bannerText").toString(), "剩余流量");

    // A delay result changes its row only.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The spies start after the loop has read every row, so the card of row 2 has already been
    // made when its delay changes.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QString url = rig.container.settings.appSettingProvider().testUrl;
    rig.container.app.setDelay(Delay{"JP-01", url, 640});
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    // The two arguments are the first and last changed index; both on row 2 means that no
    // neighbour is redrawn.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 2);
    EXPECT_EQ(role(model, 2, "delayLook").toString(), "slow");
    EXPECT_EQ(role(model, 2, "delayText").toString(), "640 ms");
    EXPECT_EQ(resets.count(), 0);
}

// A large group makes its cards as the view asks for them: a change is told
// for the cards a view has seen, and the others show it when first asked.
TEST(ProxyGroupModel, ALargeGroupMakesTheCardsTheViewAsksFor) {
    ProxiesRig rig(1000);
    ProxyGroupModel model;
    model.setGroupName("Many");
    ASSERT_EQ(model.rowCount(), 1001);
    // Reading the row is what makes its card. The group has one proxy ahead of n0, so n899 is in
    // row 900 and n10 in row 11.
    EXPECT_EQ(role(model, 900, "name").toString(), "n899");
    EXPECT_EQ(role(model, 900, "delayLook").toString(), "untested");

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QString url = rig.container.settings.appSettingProvider().testUrl;
    // Two results, one for a card already read and one for a card nobody has asked for; only the
    // first may raise a signal.
    rig.container.app.setDelay(Delay{"n899", url, 120});
    rig.container.app.setDelay(Delay{"n10", url, 640});
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    // Leaves time for a late second signal, which the wait above would not notice.
    spinFor(50ms);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 900);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 900);
    EXPECT_EQ(role(model, 900, "delayText").toString(), "120 ms");
    // The first read of row 11: the card is made now and already holds the delay that was set
    // without a signal.
    EXPECT_EQ(role(model, 11, "name").toString(), "n10");
    EXPECT_EQ(role(model, 11, "delayText").toString(), "640 ms");
}

TEST(ProxyGroupModel, APickIsStoredAtOnceAndOnlyTheLastOfABurstReachesTheCore) {
    ProxiesRig rig;
    ProxyGroupModel model;
    model.setGroupName("Proxy");
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Row 2 is JP-01 and row 1 is HK-02, so the second pick must win.
    model.pick(2);
    model.pick(1);
    // Read without a wait: the choice is stored before pick returns, while the call to the core
    // comes later.
    EXPECT_EQ(rig.stored("Proxy"), "HK-02");
    ASSERT_TRUE(waitUntil([&] { return role(model, 1, "selected").toBool(); }));
    EXPECT_FALSE(role(model, 0, "selected").toBool());
    // Cards are made from the state as it is; the index follows on the refresh.
    EXPECT_TRUE(waitUntil([&] { return model.selectedIndex() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("changeProxy") == 1; }));
    EXPECT_EQ(rig.journal.records("changeProxy").front(), (Json{{"group-name", "Proxy"}, {"proxy-name", "HK-02"}}));
    // Long enough for a separate call for JP-01 to show up, had the burst not been merged.
    spinFor(300ms);
    EXPECT_EQ(rig.journal.count("changeProxy"), 1);
    model.pick(3);  // a note takes no taps
    EXPECT_EQ(rig.stored("Proxy"), "HK-02");
    EXPECT_EQ(resets.count(), 0);
}

TEST(ProxyGroupModel, UrlTestPinsAndUnpinsLoadBalanceRefuses) {
    ProxiesRig rig;
    ProxyGroupModel autoModel;
    autoModel.setGroupName("Auto");
    EXPECT_TRUE(role(autoModel, 0, "pinnable").toBool());
    autoModel.pick(1);
    EXPECT_EQ(rig.stored("Auto"), "JP-01");
    ASSERT_TRUE(waitUntil([&] { return role(autoModel, 1, "pinned").toBool(); }));
    autoModel.pick(1);  // the pinned one: unpinned, the core chooses again
    EXPECT_EQ(rig.stored("Auto"), "");
    ASSERT_TRUE(waitUntil([&] { return !role(autoModel, 1, "pinned").toBool(); }));
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("changeProxy") == 1; }));
    // The first call to the core is already the unpin: pin and unpin follow each other so closely
    // that only the last value, the empty name, is sent.
    EXPECT_EQ(rig.journal.records("changeProxy").front(), (Json{{"group-name", "Auto"}, {"proxy-name", ""}}));

    ProxyGroupModel balance;
    balance.setGroupName("Balance");
    balance.pick(0);
    EXPECT_EQ(rig.stored("Balance"), "<none>");
    EXPECT_EQ(rig.shownNotices, QStringList{"The current proxy group cannot be selected."});
    spinFor(300ms);
    // Still the one call from Auto: the refused pick is neither stored nor sent.
    EXPECT_EQ(rig.journal.count("changeProxy"), 1);
}

TEST(ProxiesTabModel, TabBarIsMadeAnewOnlyWhenTheGroupNamesChange) {
    ProxiesRig rig;
    ProxiesTabModel tabs;
    // Connected after the model is made, so the first tab bar, generation 1, is not counted.
    QSignalSpy rebuilt(&tabs, &ProxiesTabModel::controllerChanged);
    EXPECT_EQ(tabs.groupNames(), (QStringList{"Proxy", "Auto", "Balance"}));
    EXPECT_EQ(tabs.generation(), 1);
    EXPECT_EQ(tabs.initialIndex(), 0);
    // The opened tab becomes the profile's current group after the frame.
    ASSERT_TRUE(waitUntil([&] { return rig.container.derived.currentProfileProvider()->currentGroupName == "Proxy"; }));

    tabs.selectTab(2);
    // The tab's name follows later, so it is waited for; the profile must agree by then.
    ASSERT_TRUE(waitUntil([&] { return tabs.currentGroupName() == "Balance"; }));
    EXPECT_EQ(rig.container.derived.currentProfileProvider()->currentGroupName, "Balance");
    EXPECT_EQ(rebuilt.count(), 0);

    // "hk" finds HK-01 and HK-02 in every group: the same names, the same bar.
    auto& query = rig.container.app.queryProvider(QueryTag::proxies);
    query.set("hk");
    spinFor(20ms);
    EXPECT_EQ(rebuilt.count(), 0);
    // A model made during a search starts with the filtered rows: HK-01 and HK-02.
    ProxyGroupModel shown;
    shown.setGroupName("Proxy");
    EXPECT_EQ(shown.rowCount(), 2);

    query.set("hk-01");  // Balance has no match: a new bar
    // Checked without a wait: the bar is rebuilt while the query is being set, and the generation
    // goes up with the signal.
    ASSERT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(tabs.groupNames(), (QStringList{"Proxy", "Auto"}));
    EXPECT_EQ(tabs.generation(), 2);
    query.set("zz");
    // With no group left there is no tab bar at all; clearing the search brings back all three
    // names.
    EXPECT_FALSE(tabs.hasController());
    query.set("");
    EXPECT_TRUE(tabs.hasController());
    EXPECT_EQ(tabs.groupNames(), (QStringList{"Proxy", "Auto", "Balance"}));
}

TEST(ProxiesTabModel, GroupDelayTestWritesEveryDelayWithAtMostOneHundredInFlight) {
    // Every node of the group is an HTTP proxy that reaches the test URL.
    RecordingProxy node;
    // Both servers are declared before the rig and so outlive it, as the core sends its tests
    // through them.
    ScriptedHttpServer site;
    site.on("/generate_204", {204, {}});
    // 250 numbered nodes on the recording proxy's port, plus the one ahead of them, make the 251
    // tests counted below.
    ProxiesRig rig(250, node.serverPort());
    rig.setApp([&](AppSettingProps& p) { p.testUrl = site.url("/generate_204"); });
    ProxiesTabModel tabs;
    // Lets the opened tab's own delayed write finish, so that it cannot come after the choice of
    // "Many".
    ASSERT_TRUE(waitUntil([&] { return rig.container.derived.currentProfileProvider()->currentGroupName == "Proxy"; }));
    ASSERT_EQ(tabs.chooseGroup("Many"), 3);
    ASSERT_TRUE(waitUntil([&] { return tabs.currentGroupName() == "Many"; }));
    const int sortBefore = rig.container.app.sortNumProvider();
    QSignalSpy finished(&tabs, &ProxiesTabModel::delayTestFinished);
    tabs.delayTestCurrentGroup();
    EXPECT_TRUE(tabs.testing());
    tabs.delayTestCurrentGroup();  // one at a time
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 30s));
    EXPECT_FALSE(tabs.testing());
    EXPECT_EQ(rig.journal.count("asyncTestDelay"), 251);
    // Exactly 100, so the limit is reached as well as kept: with 251 proxies a lower limit would
    // fail too.
    EXPECT_EQ(rig.maxDelayTestsInFlight(), 100);
    // The sort number rises once for the whole run, not once for each result.
    EXPECT_EQ(rig.container.app.sortNumProvider(), sortBefore + 1);
    const DelayMap& delays = rig.container.app.delayDataSourceProvider();
    const auto forUrl = delays.find(rig.container.settings.appSettingProvider().testUrl);
    ASSERT_NE(forUrl, delays.end());
    EXPECT_EQ(forUrl->second.size(), 251u);
    // A proxy without a result counts as 0 and fails, just like a delay that is not positive.
    for (const auto& [name, value] : forUrl->second) EXPECT_GT(value.value_or(0), 0) << name.toStdString();
}
