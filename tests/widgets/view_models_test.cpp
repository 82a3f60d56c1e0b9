/*
 * Tests the state behind two kinds of page without any QML: the editable list or map of
 * InputPageModel, and the search, keywords and floating button of CommonScaffoldState. The tests
 * call the methods a page would call and then read the state back, with signal spies counting what
 * was reported. The model tester watches the row signals of most InputPageModel cases and aborts
 * on an inconsistent one. Localizations are loaded first in the InputPageModel tests, since some
 * compare English error texts.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "l10n/app_localizations.h"
#include "widgets/models/input_page_model.h"
#include "widgets/models/scaffold_state.h"

using namespace vantrel;

namespace {
QStringList texts(const InputPageModel& model) { return model.items(); }
}  // namespace

TEST(InputPageModel, ReorderSelectDeleteAndResetAsTheListPageDoes) {
    loadAppLocalizations(QStringLiteral("en"), QLocale(QStringLiteral("en")));
    InputPageModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems({"1", "2", "3"});
    EXPECT_FALSE(model.changed());

    // The target is a gap in the list before the move, not the final row. From 0 to 3 takes out
    // "1", which shifts the gap down, so it lands in row 2. For row 1, gap 2 lies right behind it
    // and nothing moves.
    struct Move {
        int from, to;
        QStringList after;
    };
    for (const auto& m : std::vector<Move>{{0, 3, {"2", "3", "1"}},  // the first row dropped at the end
                                           {2, 0, {"3", "1", "2"}},
                                           {1, 2, {"1", "2", "3"}},  // before itself: no move
                                           {0, 1, {"1", "2", "3"}}}) {
        // Starts each move from the same list, so a row does not depend on the one before.
        model.setItems({"1", "2", "3"});
        model.reorder(m.from, m.to);
        EXPECT_EQ(texts(model), m.after) << m.from << "→" << m.to;
    }

    model.setItems({"1", "2", "3"});
    model.toggle(0);
    model.toggle(1);
    EXPECT_TRUE(model.selecting());
    model.selectAll();
    EXPECT_TRUE(model.isSelected(2));
    model.selectAll();  // everything was selected: cleared
    EXPECT_FALSE(model.selecting());
    model.toggle(2);
    // False means the back was used up here and the page stays; true lets it leave.
    EXPECT_FALSE(model.handleBack());  // the first back only clears the selection
    EXPECT_FALSE(model.selecting());
    EXPECT_TRUE(model.handleBack());
    model.toggle(0);
    model.deleteSelected();
    EXPECT_EQ(texts(model), (QStringList{"2", "3"}));
    EXPECT_TRUE(model.changed());
    // Returns to the list last given to setItems, undoing the deletion.
    model.resetToOrigin();
    EXPECT_EQ(texts(model), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(model.result().toStringList(), (QStringList{"1", "2", "3"}));
}

// The second argument of uniqueError is the row being edited, whose own text or key is no clash;
// -1 stands for a new entry, which is compared with every row. An empty string means no error.
TEST(InputPageModel, UniquenessOfTextsAndKeys) {
    loadAppLocalizations(QStringLiteral("en"), QLocale(QStringLiteral("en")));
    InputPageModel list;
    list.setItems({"a", "b"});
    EXPECT_EQ(list.uniqueError("b", 0), "Current Value already exists");
    EXPECT_EQ(list.uniqueError("a", 0), "");  // its own text
    EXPECT_EQ(list.uniqueError("a", -1), "Current Value already exists");
    EXPECT_EQ(list.uniqueError("c", -1), "");
    list.addOrEdit(1, "c");
    EXPECT_EQ(texts(list), (QStringList{"a", "c"}));

    InputPageModel map;
    QAbstractItemModelTester tester(&map, QAbstractItemModelTester::FailureReportingMode::Fatal);
    map.setIsMap(true);
    map.setEntries({QVariantMap{{"key", "k1"}, {"value", "v1"}}, QVariantMap{{"key", "k2"}, {"value", "v2"}}});
    EXPECT_EQ(map.uniqueError("k1", 1), "Current Key already exists");
    EXPECT_EQ(map.uniqueError("k2", 1), "");
    // Row -1 appends, while an existing row number replaces that entry.
    map.addOrEdit(-1, "k3", "v3");
    map.toggle(0);  // selected by key
    map.deleteSelected();
    // In map mode the result is a list of key and value maps in row order; k1 was deleted, which
    // leaves k2 and k3.
    const QVariantList result = map.result().toList();
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].toMap().value("key"), "k2");
    EXPECT_EQ(result[1].toMap().value("value"), "v3");
}

TEST(InputPageModel, EditsUpdateOnlyTheRowsTheyTouch) {
    loadAppLocalizations(QStringLiteral("en"), QLocale(QStringLiteral("en")));
    InputPageModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems({"a", "b", "c", "d", "e"});
    // The spies are attached after setItems, so filling the model is not counted and any reset
    // seen later comes from an edit.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Reads the roles through the model on each call, so it shows the positions after the latest
    // edit.
    const auto positions = [&] {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.data(model.index(row), InputPageModel::PositionRole).toString();
        return list;
    };

    model.addOrEdit(-1, "f");
    ASSERT_EQ(inserted.size(), 1);
    // The arguments of rowsInserted are parent, first and last, so this is the first new row.
    EXPECT_EQ(inserted[0][1].toInt(), 5);
    EXPECT_EQ(positions(), (QStringList{"start", "middle", "middle", "middle", "middle", "end"}));

    // Appending "f" also turned "e" from end to middle, which is a data change of its own;
    // clearing leaves only the edit to count.
    changed.clear();
    model.addOrEdit(2, "C");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);

    // Six is the gap behind the last of six rows, so "a" ends in row 5.
    model.reorder(0, 6);  // the first dropped after the last
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(model.items(), (QStringList{"b", "C", "d", "e", "f", "a"}));
    EXPECT_EQ(positions(), (QStringList{"start", "middle", "middle", "middle", "middle", "end"}));

    model.toggle(0);  // b
    model.toggle(2);  // d
    model.toggle(3);  // e
    model.deleteSelected();
    // Rows 0, 2 and 3 form two runs, each removed with one signal. Going from the bottom up keeps
    // the numbers of the rows above valid.
    EXPECT_EQ(removed.size(), 2);  // d and e together, then b
    EXPECT_EQ(model.items(), (QStringList{"C", "f", "a"}));
    EXPECT_EQ(positions(), (QStringList{"start", "middle", "end"}));
    EXPECT_FALSE(model.selecting());

    model.toggle(0);
    model.toggle(1);
    model.deleteSelected();
    // A single row is both first and last and has a role value of its own.
    EXPECT_EQ(positions(), QStringList{"startAndEnd"});
    EXPECT_EQ(resets.size(), 0);

    model.resetToOrigin();  // the whole list comes back at once
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.items(), (QStringList{"a", "b", "c", "d", "e"}));
}

// Closing takes two steps while there is text: the first clears it and reports the empty query,
// the second leaves. A pop does both at once.
TEST(CommonScaffoldState, SearchModeEntersClearsAndLeaves) {
    CommonScaffoldState state;
    QSignalSpy searches(&state, &CommonScaffoldState::search);
    EXPECT_FALSE(state.searchable());
    state.setSearchState(QVariantMap{{"autoAddSearch", true}});
    EXPECT_TRUE(state.showSearchButton());
    EXPECT_FALSE(state.searching());
    EXPECT_FALSE(state.handlePop());  // not searching: the page may close

    state.enterSearch();
    EXPECT_TRUE(state.searching());
    state.setSearchText("hk");
    state.closeSearch();  // clears, stays
    EXPECT_TRUE(state.searching());
    state.closeSearch();  // empty: leaves without another report
    EXPECT_FALSE(state.searching());
    // One report for "hk" and one for the cleared text.
    ASSERT_EQ(searches.size(), 2);
    EXPECT_EQ(searches[1][0].toString(), "");

    state.enterSearch();
    state.setSearchText("x");
    // True means the pop was used to leave the search, the reverse of handleBack in
    // InputPageModel.
    EXPECT_TRUE(state.handlePop());
    EXPECT_FALSE(state.searching());
    EXPECT_EQ(searches.last()[0].toString(), "");

    // The same search state again changes nothing; a new one with a query opens the search.
    state.setSearchState(QVariantMap{{"autoAddSearch", true}});
    EXPECT_FALSE(state.searching());
    // The query opens the search by being present, even when empty; autoAddSearch alone only
    // offers the button.
    state.setSearchState(QVariantMap{{"autoAddSearch", false}, {"query", ""}});
    EXPECT_TRUE(state.searching());
    EXPECT_FALSE(state.showSearchButton());
}

// Adding a keyword twice keeps one. A positive scroll direction collapses the button, a negative
// one extends it, and 0 leaves it collapsed here.
TEST(CommonScaffoldState, KeywordsAndTheFloatingButton) {
    CommonScaffoldState state;
    state.addKeyword("a");
    state.addKeyword("a");
    state.addKeyword("b");
    EXPECT_EQ(state.keywords(), (QStringList{"a", "b"}));
    state.removeKeyword("a");
    EXPECT_EQ(state.keywords(), QStringList{"b"});
    state.userScrolled(1);
    EXPECT_FALSE(state.fabExtended());
    state.userScrolled(0);
    EXPECT_FALSE(state.fabExtended());
    state.userScrolled(-1);
    EXPECT_TRUE(state.fabExtended());
}
