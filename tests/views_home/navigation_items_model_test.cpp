/*
 * Switches the navigation list between having and lacking the routes page, and checks that
 * NavigationItemsModel inserts or removes that one row, with no reset that would make views
 * rebuild the others.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "views/home/navigation_items_model.h"
#include "providers/navigation.h"

using namespace vantrel;

namespace {
// Both lists are made for the same width of 1040, so they differ only by hasProxies.
std::vector<NavigationItem> shown(bool hasProxies) {
    return NavigationItemsState{navigation().getItems(hasProxies)}.currentFor(1040).value;
}
}  // namespace

TEST(NavigationItemsModel, RowsThatStayAreKeptWhenTheRoutesPageComesAndGoes) {
    NavigationItemsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(shown(false));
    EXPECT_EQ(model.count(), 4);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    model.setItems(shown(true));
    EXPECT_EQ(model.count(), 5);
    EXPECT_EQ(model.indexOf("proxies"), 3);
    EXPECT_EQ(model.labelAt(4), "tools");
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row: the page comes in before tools, not at the
    // end.
    EXPECT_EQ(inserted[0][1].toInt(), 3);

    model.setItems(shown(false));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(model.indexOf("proxies"), -1);
    EXPECT_EQ(model.data(model.index(0), NavigationItemsModel::IconRole).toString(), "space_dashboard");
    EXPECT_EQ(model.data(model.index(3), NavigationItemsModel::SourceRole).toString(), "qrc:/Vantrel/Me/ToolsView.qml");
}
