#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "proxies_rig.h"
#include "views/proxies/proxies_list_model.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

QVariant listRole(const QAbstractItemModel& model, int row, const char* name) {
    return model.data(model.index(row, 0), model.roleNames().key(name));
}

// The model's rows as "kind:group" texts.
QStringList rows(const ProxiesListModel& model) {
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << listRole(model, i, "kind").toString() + ":" + listRole(model, i, "groupName").toString();
    return out;
}

// Line heights that give a header of 60 and expand cards of 100.
void setLines(ProxiesListModel& model) {
    model.setTitleMediumHeight(16);
    model.setBodyMediumHeight(18);
    model.setBodySmallHeight(16);
    model.setLabelSmallHeight(14);
}

std::optional<int> rowHolding(const ProxiesListModel& model, const QString& proxy) {
    for (int i = 0; i < model.rowCount(); ++i)
        for (const QVariant& card : listRole(model, i, "cards").toList())
            if (card.toMap()["name"].toString() == proxy) return i;
    return std::nullopt;
}

}  // namespace

TEST(ProxiesListModel, FoldsKeepsItsWindowNearTheViewportAndChangesRowByRow) {
    ProxiesRig rig(40);  // Proxy, Auto, Balance and Many (41 proxies)
    ProxiesListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    setLines(model);
    model.setViewportHeight(300);
    ASSERT_EQ(model.headerHeight(), 60);
    ASSERT_EQ(model.itemHeight(), 100);
    const int columns = model.columns();
    ASSERT_GE(columns, 1);

    // A new profile starts folded: headers and gaps only, each header where the sums say.
    EXPECT_EQ(model.groupCount(), 4);
    EXPECT_EQ(rows(model), (QStringList{"header:Proxy", "gap:Proxy", "header:Auto", "gap:Auto", "header:Balance",
                                        "gap:Balance", "header:Many", "gap:Many"}));
    EXPECT_EQ(listRole(model, 2, "itemY").toDouble(), 16 + 68);
    EXPECT_EQ(model.contentHeight(), 4 * 68 + 32);
    EXPECT_EQ(listRole(model, 0, "header").toMap()["selectedName"].toString(), "HK-01");
    EXPECT_EQ(listRole(model, 2, "header").toMap()["typeName"].toString(), "URLTest");

    // Unfolding "Many": its header is in view, so nothing moves first.
    QSignalSpy jumps(&model, &ProxiesListModel::jumpRequested);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.toggle("Many");
    EXPECT_EQ(jumps.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return rig.container.derived.currentProfileProvider()->unfoldSet.contains("Many"); }));
    model.flush();
    const int manyRows = (41 + columns - 1) / columns;
    EXPECT_EQ(model.contentHeight(), 4 * 68 + manyRows * 108 + 32);
    EXPECT_EQ(model.headerOffsets(), (std::vector<double>{0, 68, 136, 204}));

    // Far down, only the items near the viewport are rows of the model.
    model.setViewportY(204 + 20 * 108);
    const int windowRows = model.rowCount();
    EXPECT_LT(windowRows, 20);
    for (int i = 0; i < model.rowCount(); ++i) EXPECT_EQ(listRole(model, i, "groupName").toString(), "Many") << i;
    // Pinned: the last group, never pushed.
    EXPECT_EQ(model.pinnedIndex(), 3);
    EXPECT_EQ(model.pinnedOffset(), 0);
    EXPECT_EQ(model.pinnedHeader()["name"].toString(), "Many");

    // A delay result redraws the one row that holds the proxy.
    QString proxy;
    for (int i = 0; i < model.rowCount() && proxy.isEmpty(); ++i)
        if (listRole(model, i, "kind").toString() == "row") proxy = listRole(model, i, "cards").toList()[0].toMap()["name"].toString();
    const std::optional<int> holder = rowHolding(model, proxy);
    ASSERT_TRUE(holder);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    rig.container.app.setDelay(Delay{proxy, rig.container.settings.appSettingProvider().testUrl, 120});
    ASSERT_TRUE(waitUntil([&] { return changed.count() >= 1; }));
    spinFor(20ms);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), *holder);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), *holder);
    bool found = false;
    for (const QVariant& card : listRole(model, *holder, "cards").toList())
        if (card.toMap()["name"].toString() == proxy) {
            found = true;
            EXPECT_EQ(card.toMap()["delayText"].toString(), "120 ms");
        }
    EXPECT_TRUE(found);

    // Back to the top: the window moves by rows, never by a reset.
    model.setViewportY(0);
    EXPECT_EQ(listRole(model, 0, "kind").toString(), "header");
    EXPECT_EQ(resets.count(), 0);

    // Folding "Many" while it is pinned jumps back to its header first.
    model.setViewportY(204 + 5 * 108);
    EXPECT_EQ(model.pinnedIndex(), 3);
    model.toggle("Many");
    ASSERT_EQ(jumps.count(), 1);
    EXPECT_EQ(jumps[0][0].toDouble(), 204);
}

TEST(ProxiesListModel, PinnedHeaderIsPushedUpAndLocateAndTestActOnTheNamedGroup) {
    ProxiesRig rig(40);
    ProxiesListModel model;
    setLines(model);
    model.setViewportHeight(300);
    model.toggle("Proxy");
    ASSERT_TRUE(waitUntil([&] { return rig.container.derived.currentProfileProvider()->unfoldSet.contains("Proxy"); }));
    model.flush();
    const int columns = model.columns();
    const double next = model.headerOffsets()[1];
    EXPECT_EQ(next, 68 + ((5 + columns - 1) / columns) * 108);

    // Until the next header touches the pinned box it stays; 10 further, it is 10 up.
    model.setViewportY(next - 68);
    EXPECT_EQ(model.pinnedIndex(), 0);
    EXPECT_EQ(model.pinnedOffset(), 0);
    model.setViewportY(next - 68 + 10);
    EXPECT_EQ(model.pinnedIndex(), 0);
    EXPECT_EQ(model.pinnedOffset(), 10);

    // Locate: the selected proxy's row just below the pinned box.
    rig.actions->profilesAction().updateCurrentSelectedMap("Many", "n20");  // the 22nd of Many
    model.toggle("Many");
    ASSERT_TRUE(waitUntil([&] {
        const auto profile = rig.container.derived.currentProfileProvider();
        return profile->unfoldSet.contains("Many") && profile->selectedMap.get("Many");
    }));
    model.flush();
    const int row = 21 / columns;
    const double expected = model.headerOffsets()[3] + 8 + row * 100 + (row - 1) * 8;
    ASSERT_LT(expected, model.maxScrollExtent());
    EXPECT_EQ(model.locateTarget("Many"), expected);

    // A search that hides the group: nothing to locate.
    model.setViewportY(0);
    rig.container.app.queryProvider(QueryTag::proxies).set("JP");
    model.flush();
    EXPECT_EQ(model.groupCount(), 3);  // Auto, Proxy and Balance hold JP-01; Many does not
    EXPECT_EQ(model.locateTarget("Many"), -1);

    // One group test at a time.
    rig.container.app.queryProvider(QueryTag::proxies).set("");
    model.flush();
    QSignalSpy finished(&model, &ProxiesListModel::delayTestFinished);
    model.delayTestGroup("Balance");
    EXPECT_TRUE(model.isTesting("Balance"));
    model.delayTestGroup("Balance");
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 10s));
    EXPECT_FALSE(model.isTesting("Balance"));
    EXPECT_EQ(rig.journal.count("asyncTestDelay"), 2);
}
