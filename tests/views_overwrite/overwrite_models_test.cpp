/*
 * Tests the overwrite pages' models from the user's action down to the database rows, the
 * generated rule list and the core's configuration. OverwriteRig sets up two profiles with profile
 * 1 current, and its helpers add rules through the editor, answer dialogs and read back links or
 * previews. The models show a change before it is stored, so the tests wait for the database
 * before they compare rows. Tests that need the rig create it before their models, which reach it
 * through shared dependencies.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>

#include "actions_test_support.h"
#include "common/app_path.h"
#include "support/test_support.h"
#include "views/overwrite/global_rule_switches_model.h"
#include "views/overwrite/overwrite_deps.h"
#include "views/overwrite/overwrite_page_model.h"
#include "views/overwrite/rule_editor.h"
#include "views/overwrite/standard_rules_model.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// The overwrite pages over the action rig: its database, its state and its
// stand-in core; leaving a page applies through the rig's setup action.
struct OverwriteRig {
    // The profiles are stored before any model reads them. `autoApply` captures this rig, so the
    // destructor has to clear the dependencies again.
    OverwriteRig() {
        rig.addProfile(1);
        rig.addProfile(2);
        rig.container.settings.currentProfileIdProvider.set(1);
        rig.settleDatabase();
        OverwriteDeps deps;
        deps.container = &rig.container;
        deps.autoApply = [this] { rig.setup().autoApplyProfile(); };
        setOverwriteDeps(deps);
    }
    ~OverwriteRig() {
        setOverwriteDeps(std::nullopt);
        // The dialog list is global state; closing what is left keeps an unanswered dialog out of
        // the next test.
        for (const DialogRequest& d : globalState().dialogs().dialogs()()) globalState().dialogs().close(d.id, std::nullopt);
    }

    // The rows of the link table, "profile/rule/scene=order", in rowid order.
    std::vector<QString> links() {
        // SQL nulls are written as "null". A global rule reads "null/500/null=a0", and the same
        // rule switched off for profile 1 adds "1/500/disabled=null".
        auto read = [](db::Connection& c) {
            std::vector<QString> out;
            for (const auto& row : c.query(QStringLiteral(
                     "SELECT profile_id, rule_id, scene, \"order\" FROM profile_rule_mapping ORDER BY rowid")))
                out.push_back(row.optionalText(0).value_or("null") + "/" + row.text(1) + "/" +
                              row.optionalText(2).value_or("null") + "=" + row.optionalText(3).value_or("null"));
            return out;
        };
        return runTask(rig.database.worker().read(read));
    }
    qint64 count(const QString& sql) {
        // Takes the first column of the first row, so the query has to return a row, as COUNT(*)
        // does even for an empty table.
        auto read = [sql](db::Connection& c) { return c.query(sql).front().integer(0); };
        return runTask(rig.database.worker().read(read));
    }
    // Adds a rule through the dialog's editor, as the page does.
    Rule add(StandardRulesModel& model, const QString& content, const QString& target = QStringLiteral("DIRECT")) {
        // The type is left at the editor's default, DOMAIN. The content must pass the editor's
        // checks, not empty and no comma, because `result()` is dereferenced at the end without a
        // test.
        RuleEditor editor;
        model.openEditor(&editor, QString());
        editor.setContent(content);
        editor.setTarget(target);
        editor.submit();
        model.put(&editor);
        return *editor.result();
    }
    void answerDialog(bool answer) {
        // The dialog may open a moment after the call that asks for it. The last wait needs an
        // empty list, so this helper fits one open dialog at a time.
        ASSERT_TRUE(waitUntil([] { return !globalState().dialogs().dialogs()().empty(); }));
        const DialogRequest shown = globalState().dialogs().dialogs()().front();
        globalState().dialogs().close(shown.id, QVariant(answer));
        ASSERT_TRUE(waitUntil([] { return globalState().dialogs().dialogs()().empty(); }));
    }
    std::vector<QString> ids(const StandardRulesModel& model) {
        std::vector<QString> out;
        for (int i = 0; i < model.rowCount(); ++i) out.push_back(model.data(model.index(i), StandardRulesModel::IdRole).toString());
        return out;
    }
    // Returns the items under "rules:" in the generated YAML, up to the first line that is not a
    // list item, or an empty list if there is no such section. A line `  - "MATCH,Proxy"` loses
    // its four leading characters, then its quotes: 13 characters become the 11 of MATCH,Proxy.
    QStringList rulesOfPreview(qint64 id) {
        const QString yaml = runTask(rig.setup().getProfileWithId(id));
        const QString section = yaml.section(QStringLiteral("\nrules:\n"), 1);
        QStringList lines;
        for (const QString& line : section.split('\n')) {
            if (!line.startsWith(QStringLiteral("  - "))) break;
            QString text = line.mid(4);
            if (text.startsWith('"') || text.startsWith('\'')) text = text.mid(1, text.size() - 2);
            lines << text;
        }
        return lines;
    }

    ActionsRig rig;
};

}  // namespace

TEST(StandardRules, AddingPutsTheRuleAndItsLinkFirstAndAMoveRewritesOneKey) {
    OverwriteRig t;
    StandardRulesModel model;
    // The tester stops the run as soon as the model breaks Qt's rules for announcing row changes,
    // so it is attached before the first change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setProfileId(QStringLiteral("1"));
    const Rule a = t.add(model, "a.example");
    const Rule b = t.add(model, "b.example", "Proxy");
    const Rule c = t.add(model, "c.example", "reject");
    // Each new rule goes on top, so the rows read c, b, a. There is no wait before this check: the
    // model has to show a rule as soon as it is put.
    EXPECT_EQ(t.ids(model), (std::vector<QString>{QString::number(c.id), QString::number(b.id), QString::number(a.id)}));
    ASSERT_TRUE(waitUntil([&] { return t.count("SELECT COUNT(*) FROM profile_rule_mapping") == 3; }));
    t.rig.settleDatabase();
    const std::vector<QString> stored = t.links();
    const QString prefix = QStringLiteral("1/%1/added=");
    // The links come in the order they were written, a, b, c, and their keys sort as text.
    // Capitals come before small letters, so Zy < Zz < a0, and a rule can be put in front without
    // touching the keys already there.
    EXPECT_EQ(stored, (std::vector<QString>{prefix.arg(a.id) + "a0", prefix.arg(b.id) + "Zz", prefix.arg(c.id) + "Zy"}));

    // The rows show the stored name and the target's status.
    const QModelIndex first = model.index(0);
    EXPECT_EQ(model.data(first, StandardRulesModel::TypeNameRole), "DOMAIN");
    EXPECT_EQ(model.data(first, StandardRulesModel::ToneRole), "reject");
    // Row 1 is b, whose target Proxy does not count as a policy in this setup, so the row is
    // flagged and says why.
    EXPECT_EQ(model.data(model.index(1), StandardRulesModel::InvalidRole), true);
    EXPECT_EQ(model.data(model.index(1), StandardRulesModel::InfoMessageRole), "Proxy is an invalid policy");
    EXPECT_EQ(model.data(first, StandardRulesModel::PositionRole), "start");
    EXPECT_EQ(model.data(model.index(2), StandardRulesModel::PositionRole), "end");

    // The first row dropped below the last: only its link gets a new key.
    model.move(0, 3);
    // The number of links stays at three, so the wait has to watch the key itself.
    ASSERT_TRUE(waitUntil([&] { return t.links()[2] != stored[2]; }));
    const std::vector<QString> moved = t.links();
    EXPECT_EQ(moved[0], stored[0]);
    EXPECT_EQ(moved[1], stored[1]);
    EXPECT_EQ(moved[2], prefix.arg(c.id) + "a1");
    ASSERT_TRUE(waitUntil([&] { return t.ids(model).back() == QString::number(c.id); }));
    EXPECT_EQ(resets.count(), 0) << "rows move, the list is not rebuilt";
}

TEST(StandardRules, TheDialogRefusesACommaInTheContentAndEditsAMatchRuleWithoutOne) {
    RuleEditor editor;
    // A rule is one line split at commas, so a comma in the content would start a new field.
    // Inside the parentheses of a logical rule it is allowed: "((DOMAIN,a))" passes, while
    // "((DOMAIN,a)),REJECT" has one outside them. The braces in "^a{1,3}$" give no such cover.
    const struct {
        const char* action;
        const char* content;
        const char* error;  // empty: submitted
    } cases[] = {
        {"DOMAIN", "", "Content cannot be empty"},
        {"DOMAIN", "ads.example,REJECT", "Content cannot contain a comma"},
        {"DOMAIN-REGEX", "^a{1,3}$", "Content cannot contain a comma"},
        {"NOT", "((DOMAIN,a)),REJECT", "Content cannot contain a comma"},
        {"NOT", "((DOMAIN,a))", ""},
        {"DOMAIN", "ads.example", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.content);
        // One editor serves all cases, so each starts again from no rule.
        editor.setRule(std::nullopt);
        editor.setActionIndex(editor.actionTexts().indexOf(QString::fromLatin1(c.action)));
        editor.setContent(QString::fromUtf8(c.content));
        // A new spy per case counts from zero. An empty expected error means one `done` signal and
        // a result; otherwise there must be neither.
        QSignalSpy done(&editor, &RuleEditor::done);
        editor.submit();
        EXPECT_EQ(editor.contentError(), QString::fromUtf8(c.error));
        EXPECT_EQ(done.count(), *c.error ? 0 : 1);
        EXPECT_EQ(editor.result().has_value(), !*c.error);
    }

    // A MATCH rule from older data: no content asked for, none kept.
    Rule match = Rule::parse(QStringLiteral("MATCH,Proxy"), 77);
    // Parsing alone does not make the older form, so the content is set by hand. If it were kept,
    // the line would become MATCH,Proxy,DIRECT instead of MATCH,DIRECT.
    match.content = QStringLiteral("Proxy");
    editor.setRule(match);
    EXPECT_FALSE(editor.hasContent());
    editor.setTarget(QStringLiteral("DIRECT"));
    editor.submit();
    EXPECT_EQ(editor.contentError(), "");
    ASSERT_TRUE(editor.result().has_value());
    // The id survives the edit, so the result still stands for the same rule.
    EXPECT_EQ(editor.result()->id, 77);
    EXPECT_EQ(editor.result()->content, std::nullopt);
    EXPECT_EQ(editor.result()->rawValue(), "MATCH,DIRECT");
    // Another type asks for its content again.
    editor.setActionIndex(editor.actionTexts().indexOf(QStringLiteral("DOMAIN")));
    EXPECT_TRUE(editor.hasContent());
    // The content dropped from the MATCH rule must not come back with the new type, so submitting
    // fails as empty.
    editor.submit();
    EXPECT_EQ(editor.contentError(), "Content cannot be empty");
}

TEST(StandardRules, SelectionBackAndDeletingTheSelection) {
    OverwriteRig t;
    StandardRulesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setProfileId(QStringLiteral("1"));
    const Rule a = t.add(model, "a.example");
    const Rule b = t.add(model, "b.example");
    const Rule c = t.add(model, "c.example");
    // A rule of another profile stays whatever happens here.
    StandardRulesModel other;
    other.setProfileId(QStringLiteral("2"));
    const Rule kept = t.add(other, "kept.example");

    model.toggle(QString::number(a.id));
    model.toggle(QString::number(b.id));
    EXPECT_EQ(model.selectionCount(), 2);
    EXPECT_TRUE(model.back());  // back clears the selection and the page stays
    EXPECT_EQ(model.selectionCount(), 0);
    EXPECT_FALSE(model.back());  // a second back leaves

    model.selectAll();
    EXPECT_EQ(model.selectionCount(), 3);
    // With all rows already selected, the same call clears the selection.
    model.selectAll();
    EXPECT_EQ(model.selectionCount(), 0);

    model.toggle(QString::number(a.id));
    model.toggle(QString::number(c.id));
    model.deleteSelected();
    t.answerDialog(false);  // cancelled: nothing changes
    // Gives a deletion that should not happen time to show before the counts are checked.
    spinFor(50ms);
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(model.selectionCount(), 2);

    model.deleteSelected();
    t.answerDialog(true);
    // The row count and the table can change at different moments, so both are awaited. Four rules
    // were stored and two go, which leaves b and the other profile's rule.
    ASSERT_TRUE(waitUntil([&] { return model.count() == 1 && t.count("SELECT COUNT(*) FROM rules") == 2; }))
        << model.count() << " " << t.count("SELECT COUNT(*) FROM rules") << " " << model.selectionCount();
    EXPECT_EQ(model.selectionCount(), 0);
    // Deleting does not renumber: b keeps the Zz it got as the second rule added. Keys start
    // afresh in each profile, so the other rule has a0.
    EXPECT_EQ(t.links(), (std::vector<QString>{QStringLiteral("1/%1/added=Zz").arg(b.id), QStringLiteral("2/%1/added=a0").arg(kept.id)}));
}

TEST(GlobalRuleSwitches, OffWritesOneDisabledLinkForThisProfileOnly) {
    OverwriteRig t;
    RuleList& global = t.rig.container.overwrite.globalRulesProvider();
    Rule g = Rule::parse(QStringLiteral("DOMAIN,global.example,REJECT"), 500);
    global.put(g);
    // Putting a global rule also writes its link, which has neither a profile nor a scene.
    ASSERT_TRUE(waitUntil([&] { return t.links().size() == 1; }));

    GlobalRuleSwitchesModel one;
    QAbstractItemModelTester tester(&one, QAbstractItemModelTester::FailureReportingMode::Fatal);
    one.setProfileId(QStringLiteral("1"));
    GlobalRuleSwitchesModel two;
    two.setProfileId(QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return one.count() == 1 && two.count() == 1; }));
    EXPECT_EQ(one.data(one.index(0), GlobalRuleSwitchesModel::LineRole), "DOMAIN,global.example,REJECT");
    EXPECT_EQ(one.data(one.index(0), GlobalRuleSwitchesModel::OnRole), true);

    one.setOn(QStringLiteral("500"), false);
    ASSERT_TRUE(waitUntil([&] { return t.links().size() == 2; }));
    // Switching off leaves the global link alone and adds a second one for profile 1, with the
    // scene "disabled" and no order key.
    EXPECT_EQ(t.links(), (std::vector<QString>{"null/500/null=a0", "1/500/disabled=null"}));
    EXPECT_EQ(one.data(one.index(0), GlobalRuleSwitchesModel::OnRole), false);
    EXPECT_EQ(two.data(two.index(0), GlobalRuleSwitchesModel::OnRole), true);  // the other profile still has it on

    // Switching on again removes that extra link instead of storing an "enabled" one, so one link
    // is left.
    one.setOn(QStringLiteral("500"), true);
    ASSERT_TRUE(waitUntil([&] { return t.links().size() == 1; }));
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM rules"), 1);  // the global rule itself stays
}

TEST(OverwriteGenerator, StandardRulesGoBeforeTheProfilesOwnWithMatchTakingItsTarget) {
    OverwriteRig t;
    t.rig.connect();
    RuleList& global = t.rig.container.overwrite.globalRulesProvider();
    global.put(Rule::parse(QStringLiteral("DOMAIN,on.example,DIRECT"), 600));
    global.put(Rule::parse(QStringLiteral("DOMAIN,off.example,DIRECT"), 601));
    StandardRulesModel model;
    model.setProfileId(QStringLiteral("1"));
    // The target "match" stands for the target of the profile's own MATCH rule. That rule is
    // MATCH,Proxy, so the preview shows DOMAIN,x.example,Proxy.
    t.add(model, "x.example", "match");
    GlobalRuleSwitchesModel switches;
    switches.setProfileId(QStringLiteral("1"));
    switches.setOn(QStringLiteral("601"), false);
    // Two global links, one for the added rule and one for the switched-off rule make four. The
    // preview must not be built before they are all stored.
    ASSERT_TRUE(waitUntil([&] { return t.links().size() == 4; }));

    // Global rules come first, then the added ones, then the profile's own. Rule 601 is missing
    // because profile 1 has it switched off.
    EXPECT_EQ(t.rulesOfPreview(1),
              (QStringList{"DOMAIN,on.example,DIRECT", "DOMAIN,x.example,Proxy", "MATCH,Proxy"}));
    // The other profile has the global rules only.
    EXPECT_EQ(t.rulesOfPreview(2),
              (QStringList{"DOMAIN,on.example,DIRECT", "DOMAIN,off.example,DIRECT", "MATCH,Proxy"}));

    // Another mode leaves the added rules stored but unused.
    OverwritePageModel page;
    page.setProfileId(QStringLiteral("1"));
    page.setType(QStringLiteral("script"));
    EXPECT_EQ(page.overwriteType(), "script");
    EXPECT_EQ(t.rulesOfPreview(1), (QStringList{"MATCH,Proxy"}));
    page.setType(QStringLiteral("standard"));
    // The same three rules return without being added again.
    EXPECT_EQ(t.rulesOfPreview(1).size(), 3);
}

TEST(ScriptMode, TappingTheChosenScriptAgainClearsItAndThePreviewFollows) {
    OverwriteRig t;
    t.rig.connect();
    Script script = Script::create(QStringLiteral("Add a rule"));
    script.id = 77;
    // The script puts its rule in front of the rules it is given, so a preview shows both that it
    // ran and that it received the profile's rules.
    script = script.save(QStringLiteral(
        "function main(config) { config.rules = ['DOMAIN,script.example,DIRECT'].concat(config.rules); return config; }"));
    t.rig.container.overwrite.scriptsProvider().put(script);

    OverwritePageModel page;
    QAbstractItemModelTester tester(page.scripts(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Attached before the profile is set, so the total of two checked below covers choosing and
    // clearing, and leaves no room for a signal from setting the profile or the mode.
    QSignalSpy scriptChanges(&page, &OverwritePageModel::scriptIdChanged);
    page.setProfileId(QStringLiteral("1"));
    EXPECT_EQ(page.overwriteType(), "standard");  // never given a mode
    ASSERT_TRUE(waitUntil([&] { return page.scripts()->count() == 1; }));
    page.setType(QStringLiteral("script"));
    // Script mode without a script leaves the profile as it is.
    EXPECT_EQ(t.rulesOfPreview(1), (QStringList{"MATCH,Proxy"}));

    page.chooseScript(QStringLiteral("77"));
    EXPECT_EQ(page.scriptId(), "77");
    EXPECT_EQ(page.scripts()->data(page.scripts()->index(0), ScriptChoiceModel::SelectedRole), true);
    EXPECT_EQ(t.rulesOfPreview(1), (QStringList{"DOMAIN,script.example,DIRECT", "MATCH,Proxy"}));

    page.chooseScript(QStringLiteral("77"));
    EXPECT_EQ(page.scriptId(), "");
    EXPECT_EQ(page.scripts()->data(page.scripts()->index(0), ScriptChoiceModel::SelectedRole), false);
    EXPECT_EQ(scriptChanges.count(), 2);
    EXPECT_EQ(t.rulesOfPreview(1), (QStringList{"MATCH,Proxy"}));
    // Clearing the script keeps the mode: the stored row still says "script", with a null script
    // id.
    ASSERT_TRUE(waitUntil([&] {
        return t.count("SELECT COUNT(*) FROM profiles WHERE id = 1 AND overwrite_type = 'script' AND script_id IS NULL") == 1;
    }));
}

TEST(OverwritePage, LeavingReconfiguresTheCoreOnlyWhenTheConfigurationChanged) {
    OverwriteRig t;
    t.rig.connect();
    // The first apply gives the core a configuration that later ones can be compared with, and
    // sets the count to one.
    runTask(t.rig.setup().applyProfile());
    ASSERT_EQ(t.rig.journal.count("setupConfig"), 1);

    // Opens a page for profile 1, does the work while it is open and then leaves it. The page is
    // destroyed at the end of the inner block, which asks for an apply, so the counter is read
    // before the block and checked right after it.
    const auto leave = [&](const std::function<void(OverwritePageModel&)>& work) {
        const int framesBefore = t.rig.framesAsked;
        {
            auto page = std::make_unique<OverwritePageModel>();
            page->setProfileId(QStringLiteral("1"));
            work(*page);
        }
        EXPECT_GE(t.rig.framesAsked, framesBefore + 1);  // the apply was asked for
        t.rig.settleDatabase();
        // The apply runs on after it is asked for. This wait gives the core call time to happen,
        // without which the checks for an unchanged count would prove nothing.
        spinFor(300ms);
    };
    // Nothing changed, or only another profile: the core is not reconfigured.
    leave([](OverwritePageModel&) {});
    EXPECT_EQ(t.rig.journal.count("setupConfig"), 1);
    leave([&](OverwritePageModel&) {
        StandardRulesModel other;
        other.setProfileId(QStringLiteral("2"));
        t.add(other, "elsewhere.example");
    });
    EXPECT_EQ(t.rig.journal.count("setupConfig"), 1);

    // A rule added to the current profile reaches the core once.
    leave([&](OverwritePageModel&) {
        StandardRulesModel rules;
        rules.setProfileId(QStringLiteral("1"));
        t.add(rules, "here.example");
    });
    ASSERT_TRUE(waitUntil([&] { return t.rig.journal.count("setupConfig") == 2; }));
    QFile config(appPath().configFilePath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // The helper's default target is DIRECT, which gives the end of the expected line.
    EXPECT_TRUE(config.readAll().contains("DOMAIN,here.example,DIRECT"));
    // Waits once more, so that a second call for the same change would be counted.
    spinFor(200ms);
    EXPECT_EQ(t.rig.journal.count("setupConfig"), 2);
}
