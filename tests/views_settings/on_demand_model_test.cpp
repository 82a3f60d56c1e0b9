// The on-demand page: its list rules (distinct names, an edit moves last, an
// unchanged edit does nothing, 32 characters), the selection, the drop, the
// rows following the store row by row, and the Wi-Fi suspension following
// the list through the platform layer.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "platform/connectivity.h"
#include "platform/wifi_ssid.h"
#include "settings_rig.h"
#include "shell/connectivity_manager.h"
#include "views/settings/on_demand_model.h"

using namespace vantrel;
using namespace vantrel::test;

// Checks the excluded Wi-Fi names from the bare list functions up to the suspension flag. The
// first two tests call the ondemand functions on plain lists. The page tests drive OnDemandModel
// and read the result back from excludeSSIDsProvider, so a change must reach the store and not
// just the rows. The last two add a ConnectivityManager fed by scripted sources and watch what its
// reports do to the flag and the page. Each page test builds its SettingsRig before any model or
// manager.
TEST(OnDemandList, ValidationAndSubmitRules) {
    const QStringList three = {"Home", "Office", "Cafe"};
    struct Case {
        const char* what;
        QStringList names;
        QString text;
        std::optional<QString> oldName;
        QString message;
        // No value stands for two things: in a refused case the field is not looked at, while for
        // an unchanged edit it is the expected result, meaning there is nothing to store.
        std::optional<QStringList> after;
    };
    const Case cases[] = {
        {"add goes last", three, "Lab", std::nullopt, "", QStringList{"Home", "Office", "Cafe", "Lab"}},
        {"empty is refused", three, "", std::nullopt, "SSID cannot be empty", std::nullopt},
        {"a listed name is refused", three, "Office", std::nullopt, "Current SSID already exists", std::nullopt},
        {"another case is another name", three, "office", std::nullopt, "", QStringList{"Home", "Office", "Cafe", "office"}},
        {"blanks count", three, " Home", std::nullopt, "", QStringList{"Home", "Office", "Cafe", " Home"}},
        {"an edit of the first moves last", three, "Lab", "Home", "", QStringList{"Office", "Cafe", "Lab"}},
        {"an edit to another listed name is refused", three, "Cafe", "Home", "Current SSID already exists", std::nullopt},
        {"an unchanged edit changes nothing", three, "Office", "Office", "", std::nullopt},
        {"duplicates stored elsewhere are dropped", {"A", "B", "A"}, "C", std::nullopt, "", QStringList{"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ondemand::validate(c.names, c.text, c.oldName), c.message) << c.what;
        // Only accepted texts go on to submitted, so these cases say nothing about its result for
        // a refused one.
        if (c.message.isEmpty()) {
            EXPECT_EQ(ondemand::submitted(c.names, c.text, c.oldName), c.after) << c.what;
        }
    }
}

TEST(OnDemandList, ADropCountsTheGapBeforeTheRowDroppedOn) {
    const QStringList three = {"A", "B", "C"};
    // The target is a gap counted while the moved row is still in place: gap 3 lies after C, so A
    // ends at index 2 once it has been taken out.
    EXPECT_EQ(ondemand::reordered(three, 0, 3), QStringList({"B", "C", "A"}));
    EXPECT_EQ(ondemand::reordered(three, 2, 0), QStringList({"C", "A", "B"}));
    // Gap 1 is the one right before B itself, so the order stays; in the next line row 5 does not
    // exist and the list comes back as it was.
    EXPECT_EQ(ondemand::reordered(three, 1, 1), three);
    EXPECT_EQ(ondemand::reordered(three, 5, 0), three);
}

TEST(OnDemandPage, RowsFollowTheStoreRowByRowAndTheSelectionLivesWithThePage) {
    SettingsRig rig;
    OnDemandModel names;
    // Listens to the model's signals from here on and aborts the run when a row change breaks the
    // item model contract.
    QAbstractItemModelTester tester(&names, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&names, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&names, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&names, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&names, &QAbstractItemModel::rowsMoved);
    EXPECT_EQ(names.count(), 0);

    for (const char* name : {"Home", "Office", "Cafe"}) names.submit(name, "", false);
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(rig.settings().excludeSSIDsProvider(), QStringList({"Home", "Office", "Cafe"}));

    names.submit("Office", "", false);  // refused
    names.submit(QString(33, 'x'), "", false);  // longer than the field takes
    EXPECT_EQ(rig.settings().excludeSSIDsProvider().size(), 3);

    // With true the second argument is the name being edited; the adding calls above pass false
    // and an empty one.
    names.submit("Home", "Home", true);
    EXPECT_EQ(rig.settings().excludeSSIDsProvider(), QStringList({"Home", "Office", "Cafe"}));
    names.submit("Lab", "Home", true);
    EXPECT_EQ(rig.settings().excludeSSIDsProvider(), QStringList({"Office", "Cafe", "Lab"}));
    // The list is Office, Cafe, Lab here, so gap 3 takes Office behind Lab.
    names.reorder(0, 3);
    EXPECT_EQ(rig.settings().excludeSSIDsProvider(), QStringList({"Cafe", "Lab", "Office"}));
    EXPECT_GE(moved.count(), 1);

    names.toggle(0);
    EXPECT_EQ(names.selectedCount(), 1);
    names.selectAll();
    EXPECT_EQ(names.selectedCount(), 3);
    // With all three rows selected the same call clears the selection; with one of three selected
    // it filled it.
    names.selectAll();
    EXPECT_EQ(names.selectedCount(), 0);
    // Rows 0 and 2 of Cafe, Lab, Office are not neighbours, so deleting them takes at least two
    // separate removals and Lab moves up to row 0.
    names.toggle(0);
    names.toggle(2);
    names.deleteSelected();
    EXPECT_EQ(rig.settings().excludeSSIDsProvider(), QStringList({"Lab"}));
    EXPECT_EQ(names.selectedCount(), 0);
    EXPECT_EQ(names.nameAt(0), "Lab");
    // The only row left is the first and the last at once.
    EXPECT_EQ(names.data(names.index(0), OnDemandModel::PositionRole).toString(), "startAndEnd");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(removed.count(), 2);
}

TEST(OnDemandPage, TheListDrivesTheWifiSuspension) {
    SettingsRig rig;
    AppContainer& c = globalState().container();
    ScriptedConnectivity connectivity;
    FixedWifiSsid wifi;
    wifi.setSsid("Office");
    // Declared after the two scripted sources, so it is destroyed before them.
    ConnectivityManager manager(connectivity, wifi, c.app, [](const QList<ConnectivityResult>&) {});
    connectivity.set({ConnectivityResult::wifi});
    // Waits for the name to arrive; before that the flag would be false whatever the list held.
    ASSERT_TRUE(waitUntil([&] { return c.app.currentSSIDProvider() == QString("Office"); }));
    EXPECT_FALSE(c.derived.suspendProvider());

    OnDemandModel names;
    names.submit("office", "", false);
    EXPECT_FALSE(c.derived.suspendProvider()) << "names compare exactly";
    names.submit("Office", "", false);
    EXPECT_TRUE(c.derived.suspendProvider());
    // Row 1 is "Office", since "office" was added before it.
    names.toggle(1);
    names.deleteSelected();
    EXPECT_FALSE(c.derived.suspendProvider());
    // The name is listed again before the switch to ethernet, so the false below comes from the
    // network and not from an empty list.
    names.submit("Office", "", false);
    connectivity.set({ConnectivityResult::ethernet});
    EXPECT_FALSE(c.derived.suspendProvider()) << "off Wi-Fi nothing is excluded";
}

// A Wi-Fi name the system refuses reaches the page, which says why no listed
// name can match; allowed again, the note goes.
TEST(OnDemandPage, ARefusedWifiNameShowsOnThePage) {
    SettingsRig rig;
    AppContainer& c = globalState().container();
    ScriptedConnectivity connectivity;
    FixedWifiSsid wifi;
    wifi.setLocationDenied();
    ConnectivityManager manager(connectivity, wifi, c.app, [](const QList<ConnectivityResult>&) {});
    OnDemandModel names;
    QSignalSpy changed(&names, &OnDemandModel::wifiNameDeniedChanged);
    // The denial is already set but no Wi-Fi has been reported yet, so the page has nothing to
    // show.
    EXPECT_FALSE(names.wifiNameDenied());

    connectivity.set({ConnectivityResult::wifi});
    ASSERT_TRUE(waitUntil([&] { return names.wifiNameDenied(); }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(OnDemandModel().wifiNameDenied()) << "a page opened later shows it too";

    wifi.setSsid("Office");
    // Leaving Wi-Fi and coming back gives a fresh Wi-Fi report after the name is allowed.
    connectivity.set({ConnectivityResult::ethernet});
    connectivity.set({ConnectivityResult::wifi});
    ASSERT_TRUE(waitUntil([&] { return c.app.currentSSIDProvider() == QString("Office"); }));
    EXPECT_FALSE(names.wifiNameDenied());
    // One signal for the denial and one for its end; the trip over ethernet adds no further one.
    EXPECT_EQ(changed.count(), 2);
}
