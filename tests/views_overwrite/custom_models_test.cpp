#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>

#include "actions_test_support.h"
#include "common/app_path.h"
#include "support/test_support.h"
#include "views/overwrite/custom_content_model.h"
#include "views/overwrite/custom_groups_model.h"
#include "views/overwrite/custom_overwrite_data.h"
#include "views/overwrite/custom_rule_editor.h"
#include "views/overwrite/custom_rules_model.h"
#include "views/overwrite/custom_timings.h"
#include "views/overwrite/group_candidates_model.h"
#include "views/overwrite/group_names_model.h"
#include "views/overwrite/overwrite_deps.h"
#include "views/overwrite/proxy_group_editor.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// The custom pages over the action rig: its database, its state and its
// stand-in core (started, so the profile's names come from the core's parse).
struct CustomRig {
    // Profile 1 is the current one and profile 2 is there to show that changes stay within a
    // profile. The writes are settled before the core connects, and the dependencies are set last,
    // when everything they point to is ready.
    CustomRig() {
        rig.addProfile(1);
        rig.addProfile(2);
        rig.container.settings.currentProfileIdProvider.set(1);
        rig.settleDatabase();
        rig.connect();
        OverwriteDeps deps;
        deps.container = &rig.container;
        deps.core = &rig.core;
        // Does nothing, so an edit never sets off an apply by itself; the test that needs one
        // calls applyProfile().
        deps.autoApply = [] {};
        setOverwriteDeps(deps);
    }
    // Runs before the rig member is destroyed, so the names and the global dependencies, which
    // point into the rig, are let go while it still exists. Open dialogs are dismissed so that the
    // next test does not answer them.
    ~CustomRig() {
        names.reset();
        setOverwriteDeps(std::nullopt);
        for (const DialogRequest& d : globalState().dialogs().dialogs()()) globalState().dialogs().close(d.id, std::nullopt);
    }

    // Runs a query on the database worker and returns all cells as text. NULL becomes the word
    // "null", which is how the expected rows below spell it.
    std::vector<std::vector<QString>> rows(const QString& sql) {
        auto read = [sql](db::Connection& c) {
            std::vector<std::vector<QString>> out;
            for (const auto& row : c.query(sql)) {
                std::vector<QString> cells;
                for (int i = 0; i < row.size(); ++i) cells.push_back(row.optionalText(i).value_or(QStringLiteral("null")));
                out.push_back(cells);
            }
            return out;
        };
        return runTask(rig.database.worker().read(read));
    }
    // Keeps the first cell of each row, for queries that select a single column.
    std::vector<QString> column(const QString& sql) {
        std::vector<QString> out;
        for (const auto& r : rows(sql)) out.push_back(r.front());
        return out;
    }
    // Sends one statement through the worker's write path. The tests use it to plant triggers that
    // make a later write fail.
    void exec(const QString& sql) {
        auto job = [sql](db::Connection& c) { c.execute(sql); };
        runTask(rig.database.worker().write({QStringLiteral("rules"), QStringLiteral("proxy_groups")}, job));
    }
    // The text of the dialog shown now, after answering it.
    QString answer(std::optional<bool> value) {
        EXPECT_TRUE(waitUntil([] { return !globalState().dialogs().dialogs()().empty(); }));
        if (globalState().dialogs().dialogs()().empty()) return {};
        // Copied before closing, since the entry leaves the list while its text is still to be
        // returned.
        const DialogRequest shown = globalState().dialogs().dialogs()().front();
        globalState().dialogs().close(shown.id, value ? QVariant(*value) : QVariant());
        // Waits until the dialog is gone, so the next call cannot pick up the same one again when
        // a second question follows.
        EXPECT_TRUE(waitUntil([] { return globalState().dialogs().dialogs()().empty(); }));
        return shown.text;
    }
    bool noDialog() { return globalState().dialogs().dialogs()().empty(); }
    ProxyGroups& groups(qint64 profileId = 1) { return rig.container.overwrite.proxyGroupsProvider(profileId); }
    RuleList& customRules(qint64 profileId = 1) { return rig.container.overwrite.profileCustomRulesProvider(profileId); }
    // Waits until the profile's names have come from the core; they stay while the rig does.
    void namesLoaded(qint64 profileId = 1) {
        // The shared pointer is kept in a member and not in a local, so the loaded names are not
        // dropped when this helper returns.
        names = customOverwriteData(overwriteDeps(), profileId);
        ASSERT_TRUE(waitUntil([&] { return names->configValue().get().has_value(); }));
    }
    // Without the last argument the group has no provider list at all, which is not the same as an
    // empty one; the editor and the stored JSON keep the two apart.
    ProxyGroup group(qint64 id, const QString& name, std::vector<QString> proxies = {},
                     std::optional<std::vector<QString>> use = std::nullopt) {
        ProxyGroup g;
        g.id = id;
        g.name = name;
        g.proxies = std::move(proxies);
        g.use = std::move(use);
        return g;
    }

    ActionsRig rig;
    std::shared_ptr<CustomOverwriteDateProvider> names;
};

}  // namespace

// The data surrounds the renamed group A with near misses: a rule aimed at AB, a provider called A
// in group G, a group and a rule in profile 2, and an added rule of profile 1. Only G's member and
// custom rule 101 may follow the new name.
TEST(CustomGroupEditor, RenameRewritesTheProfilesRuleTargetsAndMembersTogether) {
    CustomRig t;
    ASSERT_TRUE(t.groups().put(t.group(10, "A", {"a"})));
    ASSERT_TRUE(t.groups().put(t.group(11, "G", {"A", "b", "DIRECT"}, std::vector<QString>{"A"})));
    ASSERT_TRUE(t.groups(2).put(t.group(20, "H", {"A"})));
    t.customRules().put(Rule::parse(QStringLiteral("DOMAIN,one.example,A"), 101));
    t.customRules().put(Rule::parse(QStringLiteral("DOMAIN,two.example,AB"), 102));
    t.customRules(2).put(Rule::parse(QStringLiteral("DOMAIN,other.example,A"), 201));
    t.rig.container.overwrite.profileAddedRulesProvider(1).put(Rule::parse(QStringLiteral("DOMAIN,added.example,A"), 301));
    // These puts give no result to check, so the test waits until all four rules (101, 102, 201
    // and 301) are in the table before renaming.
    ASSERT_TRUE(waitUntil([&] { return t.column("SELECT COUNT(*) FROM rules").front() == "4"; }));
    t.rig.settleDatabase();

    ProxyGroupEditor editor;
    editor.setProfileId(QStringLiteral("1"));
    editor.begin(QStringLiteral("10"));
    ASSERT_EQ(editor.name(), "A");
    editor.setName(QStringLiteral("B"));
    ASSERT_TRUE(editor.save());
    ASSERT_TRUE(waitUntil([&] { return t.column("SELECT name FROM proxy_groups WHERE id = 10") == std::vector<QString>{"B"}; }));

    // No further wait follows the one for the group's name: once the new name can be read, the
    // rule targets and members must have changed as well, because they belong to the same write.
    const QString targets = QStringLiteral("SELECT r.id, r.rule_target FROM rules r ORDER BY r.id");
    EXPECT_EQ(t.rows(targets), (std::vector<std::vector<QString>>{
                                   {"101", "B"}, {"102", "AB"}, {"201", "A"}, {"301", "A"}}))
        << "only this profile's custom rules that name A exactly";
    // The lists are stored as JSON text. The entry A under use names a provider and not the group,
    // so it stays.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT id, proxies, use FROM proxy_groups ORDER BY id")),
              (std::vector<std::vector<QString>>{{"10", R"(["a"])", "null"},
                                                 {"11", R"(["B","b","DIRECT"])", R"(["A"])"},
                                                 {"20", R"(["A"])", "null"}}))
        << "members change; provider lists and other profiles do not";

    // A rename whose group write fails changes nothing, and the list comes back.
    t.exec(QStringLiteral("CREATE TRIGGER refuse_c BEFORE UPDATE OF name ON proxy_groups WHEN NEW.name = 'C' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    editor.begin(QStringLiteral("10"));
    editor.setName(QStringLiteral("C"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(t.groups().get()[0].name, "C");  // shown at once
    // The refused write makes the list fall back to what is stored, so the name shown early gives
    // way to B again.
    ASSERT_TRUE(waitUntil([&] { return t.groups().get()[0].name == "B"; }));
    t.rig.settleDatabase();
    // Still B from the first rename. Had the rules or the members been written apart from the
    // group, C would be left here or in the next check.
    EXPECT_EQ(t.rows(targets)[0], (std::vector<QString>{"101", "B"}));
    EXPECT_EQ(t.column(QStringLiteral("SELECT proxies FROM proxy_groups WHERE id = 11")).front(), R"(["B","b","DIRECT"])");
    EXPECT_EQ(t.column(QStringLiteral("SELECT name FROM proxy_groups WHERE id = 10")).front(), "B");
}

TEST(CustomGroupEditor, WorkingCopyRowsSaveRefusalsAndTheExitQuestion) {
    CustomRig t;
    // Loaded first: a put must not race the list's first read.
    ASSERT_TRUE(waitUntil([&] { return t.groups().loadState() == LoadState::loaded; }));
    ASSERT_TRUE(t.groups().put(t.group(10, "Taken", {"DIRECT"})));
    ProxyGroupEditor editor;
    editor.setProfileId(QStringLiteral("1"));
    editor.begin(QString());
    EXPECT_TRUE(editor.isNew());
    // Counts over the whole test, so the expected numbers below build on one another.
    QSignalSpy closes(&editor, &ProxyGroupEditor::closeRequested);

    // Rows emptied again: a text row keeps an empty text, a number row no value.
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool changed;
    };
    // An erased name equals the empty name it began with and an erased number goes back to no
    // value, so neither is a change. The filter begins without a value and ends as an empty text,
    // which is a difference. The text "3a" is not a number and leaves its row without a value.
    const std::vector<Case> cases{
        {"name typed and erased", [&] { editor.setName("x"); editor.setName(""); }, false},
        {"interval typed and erased", [&] { editor.setInterval("30"); editor.setInterval(""); }, false},
        {"letters in a number row", [&] { editor.setMaxFailedTimes("3a"); }, false},
        {"filter typed and erased", [&] { editor.setFilter("hk"); editor.setFilter(""); }, true},
    };
    for (const Case& c : cases) {
        editor.begin(QString());
        c.edit();
        EXPECT_EQ(editor.changed(), c.changed) << c.what;
    }
    // Looks at what the last case in the table left behind, so the filter case has to stay last.
    EXPECT_EQ(editor.group().filter, std::optional<QString>(QString()));
    EXPECT_EQ(editor.group().interval, std::nullopt);

    // Unchanged: leaving closes without a question.
    editor.begin(QString());
    // With both arguments false the one possible question is whether to save, and an unchanged
    // copy skips it.
    runTask(editor.runExit(false, false));
    EXPECT_EQ(closes.count(), 1);
    EXPECT_TRUE(t.noDialog());

    // Changed with an empty name: saving is refused and the sheet stays.
    editor.setUrl(QStringLiteral("http://check.example"));
    // The task is held and not run to its end at once, because it stops at each question and the
    // answers come from the next lines. Waiting for it here would never finish.
    auto leaving = editor.runExit(false, false);
    EXPECT_EQ(t.answer(true), "Data changes detected, do you want to save?");
    EXPECT_EQ(t.answer(true), "Proxy group name cannot be empty");
    runTask(std::move(leaving));
    // The refused save ends the task without asking to close, so the count stays at 1 and the
    // typed values remain for the next step.
    EXPECT_EQ(closes.count(), 1);

    // A taken name is refused too; a name of one space is not.
    editor.setName(QStringLiteral("Taken"));
    EXPECT_FALSE(editor.save());
    // The refusal also opened a dialog, which is closed here; otherwise the next answer would go
    // to it instead of to the exit question.
    EXPECT_EQ(t.answer(true), "Proxy group name is duplicate");
    editor.setName(QStringLiteral(" "));

    // From outside with a page open: first whether to leave, then whether to save.
    auto outside = editor.runExit(true, true);
    EXPECT_EQ(t.answer(true), "Are you sure you want to exit the current window?");
    EXPECT_EQ(t.answer(true), "Data changes detected, do you want to save?");
    runTask(std::move(outside));
    EXPECT_EQ(closes.count(), 2);
    ASSERT_EQ(t.groups().get().size(), 2u);
    EXPECT_EQ(t.groups().get()[1].name, " ");
    EXPECT_EQ(t.groups().get()[1].url, std::optional<QString>("http://check.example"));
    // A new group is placed after the existing ones, so its order key has to be the greater of the
    // two.
    EXPECT_GT(t.groups().get()[1].order.value(), t.groups().get()[0].order.value());

    // Cancelling the save question, or dismissing it, drops the changes and closes.
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        // Begins from the stored group itself, so the edit concerns the existing entry and no new
        // one is made.
        editor.begin(t.groups().get()[0]);
        editor.setName(QStringLiteral("Renamed"));
        // The closes are compared with the count at the start of each round, since the counter
        // goes on from the steps above.
        const int before = closes.count();
        auto dropping = editor.runExit(false, false);
        EXPECT_EQ(t.answer(answer), "Data changes detected, do you want to save?");
        runTask(std::move(dropping));
        EXPECT_EQ(closes.count(), before + 1);
        // The new name lived only in the working copy; the list still has the old one.
        EXPECT_EQ(t.groups().get()[0].name, "Taken");
    }
}

TEST(CustomGroupPages, RemovalMarksApplyTogetherOnlyWhileThePageLives) {
    CustomRig t;
    t.namesLoaded();
    ProxyGroupEditor editor;
    editor.setProfileId(QStringLiteral("1"));
    // The profile has a and b but neither ghost nor the provider nowhere, so each list starts with
    // one invalid entry.
    ProxyGroup g = t.group(-1, "New", {"DIRECT", "a", "ghost", "b", "REJECT"}, std::vector<QString>{"nowhere"});
    editor.begin(g);
    QSignalSpy updates(&editor, &ProxyGroupEditor::proxiesChanged);

    // Held by pointer so that the test can destroy the model, as closing the page would, while a
    // mark is still waiting.
    auto members = std::make_unique<GroupNamesModel>();
    // Checks the model's signals and indexes with each change and aborts the test on the first
    // breach, so the moves and removals below are checked without extra lines.
    QAbstractItemModelTester tester(members.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    members->setEditor(&editor);
    ASSERT_EQ(members->count(), 5);
    // Validity marks: a name the profile lacks, with its message; types from the profile.
    const auto role = [&](int row, int r) { return members->data(members->index(row), r); };
    EXPECT_EQ(role(2, GroupNamesModel::InvalidRole), true);
    EXPECT_EQ(role(2, GroupNamesModel::InfoMessageRole), "ghost is an invalid proxy");
    EXPECT_EQ(role(1, GroupNamesModel::InvalidRole), false);
    EXPECT_EQ(role(1, GroupNamesModel::SubtitleRole), "http");
    // Built-in names get a type as well, even though they are not among the profile's own proxies.
    EXPECT_EQ(role(0, GroupNamesModel::SubtitleRole), "direct");
    EXPECT_FALSE(editor.proxiesValid());
    EXPECT_FALSE(editor.useValid());

    // Three marks within the wait: one update that drops all three.
    members->markRemove(QStringLiteral("DIRECT"));
    spinFor(100ms);
    members->markRemove(QStringLiteral("ghost"));
    spinFor(100ms);
    members->markRemove(QStringLiteral("b"));
    // Nothing has been passed on yet, 200 ms after the first mark; the removals are held back
    // until the marking pauses.
    EXPECT_EQ(updates.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return updates.count() == 1; }));
    // Waits out one more full delay to show that no late second update comes from the earlier
    // marks.
    spinFor(customTimings().removeDebounce + 100ms);
    EXPECT_EQ(updates.count(), 1);
    // Of the five names DIRECT, ghost and b are dropped, and the two that remain keep their order.
    // With ghost gone the whole list counts as valid.
    EXPECT_EQ(editor.proxies(), (QStringList{"a", "REJECT"}));
    EXPECT_TRUE(editor.proxiesValid());

    // A mark whose wait ends after the page closed changes nothing.
    members->markRemove(QStringLiteral("a"));
    spinFor(100ms);
    // The model goes while its delay is still running, so the pending removal has to go with it
    // and must not reach the editor.
    members.reset();
    spinFor(customTimings().removeDebounce + 150ms);
    EXPECT_EQ(editor.proxies(), (QStringList{"a", "REJECT"}));

    // Providers: an unknown provider is marked; removing the last leaves an empty list.
    GroupNamesModel providers;
    // Turns the model from the members to the provider list, and is set before the editor is
    // attached.
    providers.setKind(QStringLiteral("use"));
    providers.setEditor(&editor);
    EXPECT_EQ(providers.data(providers.index(0), GroupNamesModel::InfoMessageRole), "nowhere is an invalid proxy provider");
    providers.markRemove(QStringLiteral("nowhere"));
    // The list must exist and be empty. Falling back to no list would be a different value and
    // would not match here.
    ASSERT_TRUE(waitUntil([&] { return editor.group().use == std::optional<std::vector<QString>>(std::vector<QString>{}); }));
    EXPECT_TRUE(editor.useValid());
}

TEST(CustomGroupPages, CandidatesJoinInTheOrderMarkedAndReorderMovesOne) {
    CustomRig t;
    ASSERT_TRUE(t.groups().put(t.group(10, "Stored", {"DIRECT"})));
    // The candidates are drawn from the profile's names, so those have to be loaded before the
    // model is read.
    t.namesLoaded();
    ProxyGroupEditor editor;
    editor.setProfileId(QStringLiteral("1"));
    editor.begin(QString());
    editor.setName(QStringLiteral("Stored"));  // its own name is never offered
    GroupCandidatesModel candidates;
    QAbstractItemModelTester tester(&candidates, QAbstractItemModelTester::FailureReportingMode::Fatal);
    candidates.setEditor(&editor);
    std::vector<QString> names;
    for (int i = 0; i < candidates.count(); ++i)
        names.push_back(candidates.data(candidates.index(i), GroupCandidatesModel::NameRole).toString());
    // The built-in targets come first and then the profile's a and b. The stored group is left out
    // because the edited group has the same name at this point.
    EXPECT_EQ(names, (std::vector<QString>{"DIRECT", "REJECT", "a", "b"}));
    editor.setName(QStringLiteral("Other"));
    // With the name changed, the group Stored no longer counts as the edited group itself and
    // joins the four others.
    EXPECT_EQ(candidates.count(), 5);

    QSignalSpy updates(&editor, &ProxyGroupEditor::proxiesChanged);
    candidates.markAdd(QStringLiteral("b"), QStringLiteral("proxies"));
    candidates.markAdd(QStringLiteral("a"), QStringLiteral("proxies"));
    // Both marks were made without a pause, so they arrive in one update.
    ASSERT_TRUE(waitUntil([&] { return updates.count() == 1; }));
    // The order is that of the marks, b before a, and not the order in which the candidates are
    // listed.
    EXPECT_EQ(editor.proxies(), (QStringList{"b", "a"}));
    // With the routes taken only the built-in targets and the group remain.
    EXPECT_FALSE(candidates.noData());
    candidates.markAdd(QStringLiteral("REJECT"), QStringLiteral("targets"));
    ASSERT_TRUE(waitUntil([&] { return updates.count() == 2; }));

    GroupNamesModel members;
    members.setEditor(&editor);
    // The second number is the place before the move, counted as a gap between rows, so 3 means
    // after the last of three: b, a, REJECT becomes a, REJECT, b. The next move takes row 2 to gap
    // 0 and restores the first order.
    members.move(0, 3);  // the first below the last
    EXPECT_EQ(editor.proxies(), (QStringList{"a", "REJECT", "b"}));
    members.move(2, 0);
    EXPECT_EQ(editor.proxies(), (QStringList{"b", "a", "REJECT"}));

    // The providers' add page without providers in the profile offers nothing.
    GroupCandidatesModel providers;
    // The add page has the same switch as the members page and shows providers instead of proxies.
    providers.setKind(QStringLiteral("use"));
    providers.setEditor(&editor);
    EXPECT_TRUE(providers.noData());
}

TEST(CustomGroupsList, DragsKeepTheStoredKeysRisingInTheOrderShown) {
    CustomRig t;
    t.namesLoaded();
    CustomGroupsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Watches for full resets from before the first load, so that the check at the end covers the
    // loading, the saves and the drags.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setProfileId(QStringLiteral("1"));
    ProxyGroupEditor editor;
    editor.setProfileId(QStringLiteral("1"));
    for (const char* name : {"One", "Two", "Three", "Four"}) {
        editor.begin(QString());
        editor.setName(QString::fromLatin1(name));
        editor.setList(QStringLiteral("proxies"), {QStringLiteral("a")});
        ASSERT_TRUE(editor.save());
    }
    editor.begin(QString());
    editor.setName(QStringLiteral("Broken"));
    // No proxy or group is called Gone, so the list has to flag this group while the other four
    // stay normal.
    editor.setList(QStringLiteral("proxies"), {QStringLiteral("Gone")});
    ASSERT_TRUE(editor.save());
    ASSERT_EQ(model.count(), 5);
    EXPECT_EQ(model.data(model.index(4), CustomGroupsModel::AbnormalRole), true);
    EXPECT_EQ(model.data(model.index(0), CustomGroupsModel::AbnormalRole), false);
    EXPECT_EQ(model.data(model.index(0), CustomGroupsModel::TypeNameRole), "Selector");

    const auto shown = [&] {
        std::vector<QString> out;
        for (int i = 0; i < model.count(); ++i) out.push_back(model.data(model.index(i), CustomGroupsModel::NameRole).toString());
        return out;
    };
    const QString stored = QStringLiteral("SELECT name FROM proxy_groups WHERE profile_id = 1 ORDER BY \"order\"");
    // Each pair is a row and the gap it is dropped into, and gap 5 lies below the last of the five
    // rows. The first two drags carry Broken to the top and back to the end; the others move a row
    // by one place, down past others, and to the top.
    const std::vector<std::pair<int, int>> drags{{4, 0}, {0, 5}, {2, 1}, {1, 4}, {3, 0}};
    for (const auto& [from, to] : drags) {
        model.move(from, to);
        // Taken straight after the move, before the database can have answered, so the stored
        // order is held to what the user sees.
        const std::vector<QString> expected = shown();
        ASSERT_TRUE(waitUntil([&] { return t.column(stored) == expected; })) << from << "->" << to;
        const std::vector<QString> keys =
            t.column(QStringLiteral("SELECT \"order\" FROM proxy_groups WHERE profile_id = 1 ORDER BY \"order\""));
        // Strictly rising, because two equal keys would leave the order of their rows undefined
        // when the list is read again.
        for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]);
    }
    t.rig.settleDatabase();
    EXPECT_EQ(shown(), t.column(stored));
    // The changes must arrive as row moves and inserts. A reset would make a view drop its rows
    // and build them anew.
    EXPECT_EQ(resets.count(), 0);
}

TEST(CustomContent, QuickFillReplacesBothListsAtOnceAndAFailureWritesNothing) {
    CustomRig t;
    // A rule that the profile's own file does not have, so its absence later shows that the list
    // was replaced and not added to.
    t.customRules().put(Rule::parse(QStringLiteral("DOMAIN,kept.example,DIRECT"), 501));
    CustomContentModel content;
    content.setProfileId(QStringLiteral("1"));
    // The two counts load apart; the offer shows as soon as the groups' count is in.
    ASSERT_TRUE(waitUntil([&] { return content.showQuickFill() && content.rulesCount() >= 0; }))
        << "no groups yet, the profile has two";
    EXPECT_EQ(content.groupsCount(), 0);
    EXPECT_EQ(content.rulesCount(), 1);

    // Cancelled: nothing happens.
    auto cancelled = content.runQuickFill();
    EXPECT_EQ(t.answer(false), "Existing data will be overwritten after confirmation");
    runTask(std::move(cancelled));
    auto filling = content.runQuickFill();
    t.answer(true);
    runTask(std::move(filling));
    // The offer disappears once there are groups, so both conditions are needed before the rows
    // are read.
    ASSERT_TRUE(waitUntil([&] { return content.groupsCount() == 2 && !content.showQuickFill(); }));
    const QString groups = QStringLiteral("SELECT id, name, \"order\" FROM proxy_groups WHERE profile_id = 1 ORDER BY \"order\"");
    // Kept with the ids included, to compare against after the failing fill further down.
    const auto filled = t.rows(groups);
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(filled[0][1], "Proxy");
    // The old keys are not continued: a fill numbers the groups afresh in the order of the
    // profile, a0 and then a1.
    EXPECT_EQ(filled[0][2], "a0");
    EXPECT_EQ(filled[1][1], "Auto");
    EXPECT_EQ(filled[1][2], "a1");
    // A rule belongs to a profile through the mapping table, where the scene separates custom
    // rules from added ones and the order key gives the sequence.
    const QString rules = QStringLiteral(
        "SELECT r.rule_action, r.content, r.rule_target FROM profile_rule_mapping m JOIN rules r ON r.id = m.rule_id "
        "WHERE m.profile_id = 1 AND m.scene = 'custom' ORDER BY m.\"order\"");
    EXPECT_EQ(t.rows(rules), (std::vector<std::vector<QString>>{{"MATCH", "null", "Proxy"}})) << "MATCH has no content";
    // The rule itself must be deleted and not only its mapping, or replaced rules would stay
    // behind in the table.
    EXPECT_EQ(t.column(QStringLiteral("SELECT COUNT(*) FROM rules WHERE id = 501")).front(), "0") << "the replaced rule is gone";
    EXPECT_EQ(content.rulesCount(), 1);

    // The rules part fails: the groups part is undone with it.
    t.exec(QStringLiteral("CREATE TRIGGER refuse_rules BEFORE INSERT ON rules BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto failing = content.runQuickFill();
    t.answer(true);
    runTask(std::move(failing));
    t.rig.settleDatabase();
    // Same ids, names and keys as before, so the old groups came back by undoing the write and
    // were not created again.
    EXPECT_EQ(t.rows(groups), filled);
    EXPECT_EQ(t.rows(rules), (std::vector<std::vector<QString>>{{"MATCH", "null", "Proxy"}}));
}

TEST(CustomContent, QuickFillRefusesAProfileRuleWhoseContentHoldsAComma) {
    CustomRig t;
    const QString head = QStringLiteral(
        "proxies:\n"
        "  - {name: a, type: http, server: 127.0.0.1, port: 1}\n"
        "proxy-groups:\n"
        "  - {name: Proxy, type: select, proxies: [DIRECT, a]}\n"
        "rules:\n"
        "  - 'AND,((DOMAIN,a.example),(NETWORK,UDP)),REJECT'\n");
    // The two profiles differ by this one DOMAIN line, so it alone can be the reason that profile
    // 3 is refused and profile 4 is not.
    t.rig.addProfile(3, head + "  - 'DOMAIN,ads.example,REJECT,DIRECT'\n  - MATCH,Proxy\n");
    t.rig.addProfile(4, head + "  - MATCH,Proxy\n");
    t.rig.settleDatabase();
    const QString rules = QStringLiteral(
        "SELECT r.rule_action, r.content, r.rule_target FROM profile_rule_mapping m JOIN rules r ON r.id = m.rule_id "
        "WHERE m.profile_id = %1 AND m.scene = 'custom' ORDER BY m.\"order\"");

    CustomContentModel refused;
    refused.setProfileId(QStringLiteral("3"));
    ASSERT_TRUE(waitUntil([&] { return refused.showQuickFill(); }));
    auto filling = refused.runQuickFill();
    t.answer(true);
    runTask(std::move(filling));
    // A second dialog, opened after the confirmation, quotes the whole offending line so that the
    // user can find it in the profile.
    EXPECT_EQ(t.answer(true), "Content cannot contain a comma\nDOMAIN,ads.example,REJECT,DIRECT");
    t.rig.settleDatabase();
    // The valid rules of the profile are held back as well: a fill takes all of the lines or none.
    EXPECT_TRUE(t.rows(rules.arg(3)).empty());
    EXPECT_EQ(refused.groupsCount(), 0) << "nothing is written";

    // Commas inside a logical rule's parentheses are its own.
    CustomContentModel filled;
    filled.setProfileId(QStringLiteral("4"));
    ASSERT_TRUE(waitUntil([&] { return filled.showQuickFill(); }));
    auto fillingAgain = filled.runQuickFill();
    t.answer(true);
    runTask(std::move(fillingAgain));
    ASSERT_TRUE(waitUntil([&] { return filled.rulesCount() == 2; }));
    // The line splits only at commas outside the parentheses, so everything between AND and the
    // last REJECT stays together as the content.
    EXPECT_EQ(t.rows(rules.arg(4)), (std::vector<std::vector<QString>>{
                                        {"AND", "((DOMAIN,a.example),(NETWORK,UDP))", "REJECT"}, {"MATCH", "null", "Proxy"}}));
    EXPECT_TRUE(t.noDialog());
}

// Saving and judging are separate steps. An editor refuses a rule that lacks one of its two
// values, but accepts a target or sub-rule that does not exist; the list then marks that rule as
// invalid.
TEST(CustomRules, SaveChecksTheTwoValuesAndRowsAreJudgedByTheProfilesNames) {
    CustomRig t;
    ASSERT_TRUE(t.groups().put(t.group(10, "Mine", {"DIRECT"})));
    t.namesLoaded();
    CustomRulesModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.setProfileId(QStringLiteral("1"));
    CustomRuleEditor editor;
    editor.setProfileId(QStringLiteral("1"));

    struct Case {
        const char* what;
        std::function<void()> fill;
        QString refusal;  // empty: stored
    };
    // The four refused cases each lack a different value. The three stored ones all have both
    // values, and only the first of those names something that exists.
    const std::vector<Case> cases{
        {"new rule without content", [] {}, "Content cannot be empty"},
        {"rule set without a set", [&] { editor.setContent("x"); editor.setType("RULE_SET"); }, "Proxy providers cannot be empty"},
        {"no target", [&] { editor.setContent("x"); editor.setTarget(""); }, "Split strategy cannot be empty"},
        {"sub-rule without one", [&] { editor.setType("SUB_RULE"); editor.setContent("(NETWORK,UDP)"); }, "Sub rule cannot be empty"},
        {"valid target", [&] { editor.setContent("one.example"); editor.setTarget("Mine"); }, {}},
        {"MATCH target", [&] { editor.setContent("two.example"); editor.setTarget("MATCH"); }, {}},
        {"unknown sub-rule", [&] { editor.setType("SUB_RULE"); editor.setContent("(NETWORK,UDP)"); editor.setSubRule("nope"); }, {}},
    };
    for (const Case& c : cases) {
        editor.begin(QString());
        c.fill();
        const bool saved = editor.save();
        EXPECT_EQ(saved, c.refusal.isEmpty()) << c.what;
        if (!saved) {
            // Each refusal leaves a dialog open, which has to be answered before the next case
            // begins.
            EXPECT_EQ(t.answer(true), c.refusal) << c.what;
        }
    }
    ASSERT_TRUE(waitUntil([&] { return list.count() == 3; }));
    // Newest first; only the rule aimed at a custom group is valid.
    const auto at = [&](int row, int role) { return list.data(list.index(row), role); };
    EXPECT_EQ(at(0, CustomRulesModel::TypeNameRole), "SUB_RULE");
    EXPECT_EQ(at(0, CustomRulesModel::InvalidRole), true);
    EXPECT_EQ(at(1, CustomRulesModel::TargetRole), "MATCH");
    EXPECT_EQ(at(1, CustomRulesModel::InvalidRole), true);
    EXPECT_EQ(at(2, CustomRulesModel::InvalidRole), false);
    // The type is written with a hyphen in the line although the editor calls it SUB_RULE, and the
    // name of the sub-rule takes the place of the target.
    EXPECT_EQ(t.customRules().get()[0].rawValue(), "SUB-RULE,(NETWORK,UDP),nope");

    // The editor's own mark for the target, and its pickers.
    editor.begin(t.customRules().get()[2]);
    EXPECT_TRUE(editor.targetValid());
    EXPECT_FALSE(editor.changed());
    editor.setTarget(QStringLiteral("Gone"));
    // The mark follows the working copy at once; nothing has been saved at this point.
    EXPECT_FALSE(editor.targetValid());
    EXPECT_EQ(editor.typeOptions().size(), 33);
    EXPECT_EQ(editor.groupTargets().size(), 1);
    EXPECT_EQ(editor.proxyTargets().size(), 2);
    editor.setType(QStringLiteral("GEOIP"));
    EXPECT_TRUE(editor.hasParams());
    editor.setNoResolve(true);
    // The no-resolve setting made under GEOIP must not leak into a type without that parameter:
    // the line below ends after its target, while the content and the target are carried over.
    editor.setType(QStringLiteral("NETWORK"));
    EXPECT_EQ(editor.line(), "NETWORK,one.example,Gone");
}

TEST(CustomRules, MatchSavesWithoutContentAndAContentThatWouldSplitTheLineIsRefused) {
    CustomRig t;
    CustomRuleEditor editor;
    editor.setProfileId(QStringLiteral("1"));
    struct Case {
        const char* type;
        QString content;
        QString refusal;  // empty: stored with `line`
        QString line;
    };
    // What counts is a comma outside parentheses. The braces in ^a{1,3}$ give no shelter, and in
    // the first AND case the comma after the closing parenthesis would start a new field; the
    // second AND case has commas only inside. No case sets a target, so the stored lines show the
    // editor's default, DIRECT.
    const std::vector<Case> cases{
        {"MATCH", {}, {}, "MATCH,DIRECT"},
        // The content row is hidden for MATCH; what it held is not stored.
        {"MATCH", "typed.example", {}, "MATCH,DIRECT"},
        {"DOMAIN", "ads.example,REJECT", "Content cannot contain a comma"},
        {"DOMAIN_REGEX", "^a{1,3}$", "Content cannot contain a comma"},
        {"AND", "((DOMAIN,a),(NETWORK,UDP)),REJECT", "Content cannot contain a comma"},
        {"AND", "((DOMAIN,a),(NETWORK,UDP))", {}, "AND,((DOMAIN,a),(NETWORK,UDP)),DIRECT"},
        {"SUB_RULE", "NETWORK,UDP", "Content cannot contain a comma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.content.toStdString());
        editor.begin(QString());
        // The content is set before the type, as a user would type it and then switch to MATCH,
        // which hides the row while the text is still held.
        editor.setContent(c.content);
        editor.setType(QString::fromLatin1(c.type));
        EXPECT_EQ(editor.hasContent(), QLatin1String(c.type) != QLatin1String("MATCH"));
        // A sub-rule is named so that a missing one cannot be the reason for the refusal.
        if (QLatin1String(c.type) == QLatin1String("SUB_RULE")) editor.setSubRule(QStringLiteral("s1"));
        const bool saved = editor.save();
        EXPECT_EQ(saved, c.refusal.isEmpty());
        if (!saved) {
            EXPECT_EQ(t.answer(true), c.refusal);
            // Nothing was stored for a refused case, so there is no rule to check or delete.
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !t.customRules().get().empty(); }));
        const Rule stored = t.customRules().get().front();
        EXPECT_EQ(stored.rawValue(), c.line);
        if (!editor.hasContent()) {
            // The hidden text is stored as no value, not as an empty text.
            EXPECT_EQ(stored.content, std::nullopt);
        }
        // Emptied after each stored case, so the front of the list is the rule of the current
        // round.
        t.customRules().delAll({stored.id});
        ASSERT_TRUE(waitUntil([&] { return t.customRules().get().empty(); }));
    }
    EXPECT_TRUE(t.noDialog());
}

TEST(CustomMode, TheCoreGetsExactlyTheCustomGroupsAndRulesInOrder) {
    CustomRig t;
    // The custom lists take the place of the profile's own only under this overwrite type, so the
    // profile is switched before anything is applied.
    t.rig.container.profiles.updateProfile(1, [](const Profile& p) {
        Profile next = p;
        next.overwriteType = OverwriteType::custom;
        return next;
    });
    ProxyGroupEditor editor;
    editor.setProfileId(QStringLiteral("1"));
    // The names are neither in alphabetical order nor in its reverse, so any sorting on the way to
    // the core would show. Alpha contains Zeta, which makes one custom group a member of another.
    for (const auto& [name, members] : std::vector<std::pair<QString, std::vector<QString>>>{
             {"Zeta", {"a", "b"}}, {"Alpha", {"Zeta", "DIRECT"}}, {"Mid", {"b"}}}) {
        editor.begin(QString());
        editor.setName(name);
        editor.setList(QStringLiteral("proxies"), members);
        ASSERT_TRUE(editor.save());
    }
    CustomRuleEditor rule;
    rule.setProfileId(QStringLiteral("1"));
    // Each new rule goes first: added from the last.
    for (const auto& [content, target] : std::vector<std::pair<QString, QString>>{
             {"c.example", "Mid"}, {"b.example", "Alpha"}, {"a.example", "DIRECT"}}) {
        rule.begin(QString());
        rule.setContent(content);
        rule.setTarget(target);
        ASSERT_TRUE(rule.save());
    }
    // The groups and rules are still on their way to the database, so the writes are finished
    // before the profile is applied.
    t.rig.settleDatabase();

    runTask(t.rig.setup().applyProfile());
    // Makes sure that the configuration was handed to the core, so the groups reported below are
    // not left over from the connection.
    ASSERT_GE(t.rig.journal.count("setupConfig"), 1);
    // Asks for no sorting, since the order of the groups is what is being checked.
    const std::vector<Group> reported =
        runTask(t.rig.core.getProxiesGroups(ProxiesSortType::none, {}, {}, QStringLiteral("http://check.test")));
    std::vector<QString> names;
    for (const Group& g : reported)
        if (g.name != QLatin1String("GLOBAL")) names.push_back(g.name);
    EXPECT_EQ(names, (std::vector<QString>{"Zeta", "Alpha", "Mid"}));

    QFile config(appPath().configFilePath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QString yaml = QString::fromUtf8(config.readAll());
    QStringList lines;
    // Takes the text after the rules heading and reads list items until the first line that is not
    // one, so later sections cannot slip in.
    for (const QString& line : yaml.section(QStringLiteral("\nrules:\n"), 1).split('\n')) {
        if (!line.startsWith(QStringLiteral("  - "))) break;
        // Skips the four characters of the list marker. The next line drops one quote at each end,
        // because the writer may quote a rule and the comparison is about its text.
        QString text = line.mid(4);
        if (text.startsWith('"') || text.startsWith('\'')) text = text.mid(1, text.size() - 2);
        lines << text;
    }
    EXPECT_EQ(lines, (QStringList{"DOMAIN,a.example,DIRECT", "DOMAIN,b.example,Alpha", "DOMAIN,c.example,Mid"}));
    EXPECT_FALSE(yaml.contains(QStringLiteral("url-test"))) << "the profile's own groups are replaced";
}

// The custom pages' lists run their queries only while a page shows them, and
// a deleted profile takes its lists along even while a page still shows it.
TEST(CustomLists, TheirQueriesStopWhenThePagesCloseAndWhenTheProfileGoes) {
    CustomRig t;
    db::DatabaseWorker& worker = t.rig.database.worker();
    // The number of queries running before any page is open; both later checks must come back to
    // exactly this number.
    const std::size_t before = worker.watchCount();
    {
        CustomContentModel content;
        content.setProfileId(QStringLiteral("1"));
        CustomGroupsModel groups;
        groups.setProfileId(QStringLiteral("1"));
        CustomRulesModel rules;
        rules.setProfileId(QStringLiteral("1"));
        EXPECT_GT(worker.watchCount(), before);
        // A real change has to reach an open page, which shows that the queries counted above do
        // deliver.
        t.rig.container.overwrite.proxyGroupsProvider(1).put(t.group(7, QStringLiteral("Kept"), {QStringLiteral("a")}));
        ASSERT_TRUE(waitUntil([&] { return content.groupsCount() == 1; }));
    }
    // The models went with the block, and their queries must stop with them and not stay on for a
    // later visit.
    EXPECT_EQ(worker.watchCount(), before);

    // Opened again, the page shows what is stored.
    CustomGroupsModel reopened;
    reopened.setProfileId(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return reopened.count() == 1; }));

    CustomContentModel shown;
    shown.setProfileId(QStringLiteral("2"));
    t.rig.container.overwrite.profileCustomRulesProvider(2).get();  // read once, never watched
    // Counted with two pages open, one on each profile, so the drop after the deletion can be
    // seen.
    const std::size_t open = worker.watchCount();
    runTask(t.rig.actions->profilesAction().deleteProfile(2));
    // The page for profile 2 is still alive here, so the deletion itself must have stopped its
    // queries.
    EXPECT_LT(worker.watchCount(), open);
    // Clearing the profile ends the last page's queries. The other page still exists while the
    // count returns to the start, so nothing of profile 2 can be running.
    reopened.setProfileId(QString());
    EXPECT_EQ(worker.watchCount(), before);
}
