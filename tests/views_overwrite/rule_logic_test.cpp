/*
 * Checks how the override page judges, labels and colours rule rows, and how its rule dialog turns
 * fields into a rule, without loading any QML. The free functions get rules built by one small
 * helper, and their answers are compared directly. The dialog's model is driven as a user would
 * drive it: choose a type, fill the fields, submit, then read either the error texts or the
 * finished rule. A submit that passes emits the done signal, and the result is read after that.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "views/overwrite/rule_editor.h"
#include "views/overwrite/rule_logic.h"

using namespace vantrel;

namespace {

// Id and content are fixed, so a test can spell out a whole line such as DOMAIN-SUFFIX,c,DIRECT.
// Fields not set here, such as the provider, stay as a default Rule has them.
Rule ruleOf(RuleAction action, std::optional<QString> target, std::optional<QString> subRule = std::nullopt) {
    Rule r;
    r.id = 1;
    r.ruleAction = action;
    r.content = QStringLiteral("c");
    r.ruleTarget = std::move(target);
    r.subRule = std::move(subRule);
    return r;
}

}  // namespace

TEST(RuleTypes, TheDialogOffersThirtyTypesWithHyphensAndRowsShowUnderscores) {
    RuleEditor editor;
    const QStringList offered = editor.actionTexts();
    ASSERT_EQ(offered.size(), 30);
    EXPECT_EQ(offered.front(), "DOMAIN");
    EXPECT_EQ(offered.back(), "NOT");
    for (const char* left : {"MATCH", "RULE-SET", "SUB-RULE"}) EXPECT_FALSE(offered.contains(left)) << left;
    EXPECT_TRUE(offered.contains("PROCESS-NAME-REGEX"));
    EXPECT_FALSE(offered.contains("PROCESS_NAME_REGEX"));

    // The options cards follow the seven types that take "src" and "no-resolve".
    int withParams = 0;
    // Walking the whole list also shows that setActionIndex() counts in the order of
    // actionTexts(), which the indexOf() lookup below depends on.
    for (int i = 0; i < offered.size(); ++i) {
        editor.setActionIndex(i);
        EXPECT_EQ(editor.actionText(), offered[i]);
        if (editor.hasParams()) ++withParams;
    }
    EXPECT_EQ(withParams, 6);  // RULE-SET, the seventh, is not offered
    for (const char* type : {"SRC-GEOIP", "SRC-IP-CIDR", "SRC-IP-SUFFIX"}) {
        // The names must be spelled with hyphens, as the dialog offers them; indexOf() gives -1
        // for a text that is not in the list.
        editor.setActionIndex(int(offered.indexOf(type)));
        EXPECT_FALSE(editor.hasParams()) << type;
    }
    EXPECT_EQ(editor.targetOptions(), (QStringList{"DIRECT", "REJECT", "MATCH"}));

    // Stored and shown with underscores, written to the core with hyphens.
    Rule r = ruleOf(RuleAction::DOMAIN_SUFFIX, QStringLiteral("DIRECT"));
    EXPECT_EQ(enumText(r.ruleAction), "DOMAIN_SUFFIX");
    EXPECT_EQ(r.rawValue(), "DOMAIN-SUFFIX,c,DIRECT");
}

TEST(RuleStatusTest, TargetsColourAndMarkTheirRows) {
    // Builds a check with a fixed answer. True means the rule is invalid, so invalidFor(false)
    // stands for a policy that is known.
    const auto invalidFor = [](bool answer) { return [answer](const Rule&) { return answer; }; };
    struct Case {
        const char* name;
        Rule rule;
        bool allowMatch;
        std::function<bool(const Rule&)> check;
        RuleStatus expected;
    };
    // The expected pair is the invalid flag, then the tone. Built-in targets match in upper or
    // lower case and need no check, MATCH passes only with allowMatch, and other policies are left
    // to the check. With an empty check, Proxy ends as {true, invalid}.
    const std::vector<Case> cases = {
        {"DIRECT", ruleOf(RuleAction::DOMAIN, "DIRECT"), true, {}, {false, RuleTone::direct}},
        {"direct in lower case", ruleOf(RuleAction::DOMAIN, "direct"), false, {}, {false, RuleTone::direct}},
        {"Reject", ruleOf(RuleAction::DOMAIN, "Reject"), false, {}, {false, RuleTone::reject}},
        {"MATCH where allowed", ruleOf(RuleAction::DOMAIN, "match"), true, {}, {false, RuleTone::valid}},
        {"MATCH where not allowed", ruleOf(RuleAction::DOMAIN, "MATCH"), false, {}, {true, RuleTone::invalid}},
        {"a policy without a test", ruleOf(RuleAction::DOMAIN, "Proxy"), true, {}, {true, RuleTone::invalid}},
        {"a policy the test knows", ruleOf(RuleAction::DOMAIN, "Proxy"), false, invalidFor(false), {false, RuleTone::valid}},
        {"a policy the test does not know", ruleOf(RuleAction::DOMAIN, "Proxy"), false, invalidFor(true),
         {true, RuleTone::invalid}},
        {"no target", ruleOf(RuleAction::DOMAIN, std::nullopt), true, {}, {true, RuleTone::invalid}},
        // A SUB-RULE is judged by its sub-rule, never by a built-in target.
        {"SUB-RULE to DIRECT", ruleOf(RuleAction::SUB_RULE, "DIRECT", "s1"), true, {}, {true, RuleTone::invalid}},
        {"SUB-RULE the test knows", ruleOf(RuleAction::SUB_RULE, std::nullopt, "s1"), false, invalidFor(false),
         {false, RuleTone::valid}},
    };
    for (const Case& c : cases) EXPECT_EQ(ruleStatus(c.rule, c.allowMatch, c.check), c.expected) << c.name;
}

TEST(RuleStatusTest, RowTextsAndTheInfoMessage) {
    Rule set = ruleOf(RuleAction::RULE_SET, "REJECT");
    set.ruleProvider = QStringLiteral("ads");
    EXPECT_EQ(ruleContentText(set), "ads");
    Rule match = ruleOf(RuleAction::MATCH, "Proxy");
    match.content = QStringLiteral("Proxy");  // as older rows hold it; the line has none
    EXPECT_EQ(ruleContentText(match), "");
    Rule sub = ruleOf(RuleAction::SUB_RULE, std::nullopt, "s1");
    EXPECT_EQ(ruleTargetText(sub), "s1");
    EXPECT_EQ(ruleInvalidMessage(sub), "s1 is an invalid SUB_RULE");
    EXPECT_EQ(ruleInvalidMessage(ruleOf(RuleAction::DOMAIN, "Proxy")), "Proxy is an invalid policy");
    const Rule none = ruleOf(RuleAction::DOMAIN, std::nullopt);
    EXPECT_EQ(ruleTargetText(none), std::nullopt);
    // With no target the name part is empty, so the message begins with a space.
    EXPECT_EQ(ruleInvalidMessage(none), " is an invalid policy");
}

// The turn is half the hue distance to the primary, at most 15 degrees either way: 10 degrees
// apart gives 5, while 120 apart would give 60 and is cut to 15. Lightness has to stay as it was.
TEST(RuleStatusTest, HarmonizedColoursTurnAtMostFifteenDegreesTowardsThePrimary) {
    const QColor green(0x4C, 0xAF, 0x50);
    const double greenHue = green.hslHueF() * 360;
    struct Case {
        QColor primary;
        double expectedTurn;
    };
    // The primaries lie at about 132, 242 and 2 degrees, so after the division by 360 each is
    // inside the 0 to 1 range that fromHslF() takes.
    const std::vector<Case> cases = {
        {QColor::fromHslF(float((greenHue + 10) / 360), 0.5f, 0.5f), 5},    // half the way
        {QColor::fromHslF(float((greenHue + 120) / 360), 0.5f, 0.5f), 15},  // capped
        {QColor::fromHslF(float((greenHue - 120) / 360), 0.5f, 0.5f), -15},
    };
    for (const Case& c : cases) {
        const QColor out = harmonize(green, c.primary);
        // Green's hue is about 122 degrees, so a turn of 15 ends near 107 or 137 and the plain
        // difference needs no wrapping at 360.
        double turned = out.hslHueF() * 360 - greenHue;
        EXPECT_NEAR(turned, c.expectedTurn, 1.0);
        EXPECT_NEAR(out.lightnessF(), green.lightnessF(), 0.01);
    }
    EXPECT_EQ(harmonize(green, QColor(128, 128, 128)), green);  // grey has no hue to follow
    EXPECT_DOUBLE_EQ(ruleItemHeightOf(24, 20), 56);
}

// The second set is everything that can be selected. A partial selection such as {2} grows to the
// full set; only a complete one is cleared.
TEST(SelectionTest, SelectAllSelectsEverythingOrClears) {
    EXPECT_EQ(selectAllToggled({}, {1, 2, 3}), (std::set<qint64>{1, 2, 3}));
    EXPECT_EQ(selectAllToggled({2}, {1, 2, 3}), (std::set<qint64>{1, 2, 3}));
    EXPECT_EQ(selectAllToggled({1, 2, 3}, {1, 2, 3}), std::set<qint64>{});
    EXPECT_EQ(selectAllToggled({}, {}), std::set<qint64>{});
}

TEST(RuleEditorTest, EmptyFieldsAreRefusedAndANewRuleGetsItsOwnId) {
    RuleEditor editor;
    QSignalSpy done(&editor, &RuleEditor::done);
    EXPECT_FALSE(editor.isEdit());
    EXPECT_EQ(editor.actionText(), "DOMAIN");
    EXPECT_EQ(editor.target(), "DIRECT");
    // The target is preset to DIRECT, so the empty content is the only thing this submit can
    // object to.
    editor.submit();
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(editor.contentError(), "Content cannot be empty");
    EXPECT_EQ(editor.targetError(), "");
    editor.setContent(QStringLiteral("x"));
    editor.setTarget(QString());
    // The two fields have changed roles. Each submit judges both again, so the content error from
    // the first one must be gone.
    editor.submit();
    EXPECT_EQ(editor.targetError(), "Rule target cannot be empty");
    EXPECT_EQ(editor.contentError(), "");
    editor.setTarget(QStringLiteral("DIRECT"));
    editor.submit();
    ASSERT_EQ(done.count(), 1);
    const Rule first = *editor.result();
    EXPECT_EQ(first.ruleAction, RuleAction::DOMAIN);
    EXPECT_EQ(first.content, "x");
    EXPECT_EQ(first.ruleTarget, "DIRECT");
    EXPECT_FALSE(first.noResolve || first.src);
    EXPECT_EQ(first.order, std::nullopt);
    EXPECT_GT(first.id, 0);

    // No target is given for this second rule, so the submit relies on the one the editor holds.
    // The ids must differ although one editor made both rules.
    editor.setRule(std::nullopt);
    editor.setContent(QStringLiteral("y"));
    editor.submit();
    EXPECT_NE(editor.result()->id, first.id);
}

// The order key and the provider have to come through from the stored rule, because the dialog
// offers no way to enter them.
TEST(RuleEditorTest, EditingKeepsWhatTheDialogDoesNotShowAndFlagsStayAsShown) {
    Rule stored = Rule::parse(QStringLiteral("IP-CIDR,10.0.0.0/8,Proxy,src"), 42);
    stored.order = QStringLiteral("a3");
    stored.ruleProvider = QStringLiteral("kept");
    RuleEditor editor;
    editor.setRule(stored);
    EXPECT_TRUE(editor.isEdit());
    EXPECT_TRUE(editor.hasParams());
    editor.submit();
    EXPECT_EQ(*editor.result(), stored);  // unchanged: the same rule, id and key included

    // A flag turned on under IP-CIDR stays on after the type changes to DOMAIN.
    editor.setNoResolve(true);
    // Index 0 is DOMAIN, the first type offered. The change makes hasParams() false but must not
    // clear the flags.
    editor.setActionIndex(0);
    EXPECT_FALSE(editor.hasParams());
    editor.submit();
    const Rule edited = *editor.result();
    EXPECT_EQ(edited.ruleAction, RuleAction::DOMAIN);
    EXPECT_TRUE(edited.noResolve);
    EXPECT_TRUE(edited.src);
    EXPECT_EQ(edited.id, 42);
    EXPECT_EQ(edited.order, "a3");
    EXPECT_EQ(edited.ruleProvider, "kept");
    EXPECT_EQ(edited.rawValue(), "DOMAIN,10.0.0.0/8,Proxy");  // DOMAIN writes no options
}
