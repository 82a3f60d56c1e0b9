#include <gtest/gtest.h>

#include "common/log.h"
#include "enum/enum_traits.h"
#include "models/rule.h"

using namespace vantrel;

namespace {

struct ParseCase {
    QString line;
    RuleAction action;
    std::optional<QString> content;
    std::optional<QString> target;
    std::optional<QString> provider;
    std::optional<QString> subRule;
    bool noResolve;
    bool src;
    QString written;  // rawValue of the parsed rule
};

}  // namespace

TEST(RuleTest, ParsesLinesAndWritesThemBack) {
    const auto s = [](const char* t) { return std::optional<QString>(QString::fromUtf8(t)); };
    const std::nullopt_t none = std::nullopt;
    const std::vector<ParseCase> cases = {
        {"DOMAIN-SUFFIX,alpha,Proxy", RuleAction::DOMAIN_SUFFIX, s("alpha"), s("Proxy"), none, none, false, false,
         "DOMAIN-SUFFIX,alpha,Proxy"},
        {"IP-CIDR,10.0.0.0/8,DIRECT,no-resolve", RuleAction::IP_CIDR, s("10.0.0.0/8"), s("DIRECT"), none, none, true, false,
         "IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"},
        {"IP-CIDR,10.0.0.0/8,DIRECT,src,no-resolve", RuleAction::IP_CIDR, s("10.0.0.0/8"), s("DIRECT"), none, none, true, true,
         "IP-CIDR,10.0.0.0/8,DIRECT,src,no-resolve"},
        {"IP-CIDR,10.0.0.0/8,DIRECT,no-resolve,src", RuleAction::IP_CIDR, s("10.0.0.0/8"), s("DIRECT"), none, none, true, true,
         "IP-CIDR,10.0.0.0/8,DIRECT,src,no-resolve"},
        {"IP-CIDR,10.0.0.0/8,DIRECT, no-resolve", RuleAction::IP_CIDR, s("10.0.0.0/8"), s("DIRECT"), none, none, true, false,
         "IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"},
        {"DOMAIN-SUFFIX,srcbeta,Proxy", RuleAction::DOMAIN_SUFFIX, s("srcbeta"), s("Proxy"), none, none, false, false,
         "DOMAIN-SUFFIX,srcbeta,Proxy"},
        {"DOMAIN,alpha,DIRECT,no-resolve", RuleAction::DOMAIN, s("alpha"), s("DIRECT"), none, none, true, false,
         "DOMAIN,alpha,DIRECT"},
        {"RULE-SET,ads,REJECT", RuleAction::RULE_SET, none, s("REJECT"), s("ads"), none, false, false, "RULE-SET,ads,REJECT"},
        {"SUB-RULE,x,s1", RuleAction::SUB_RULE, s("x"), none, none, s("s1"), false, false, "SUB-RULE,x,s1"},
        // MATCH tests nothing: its line is the target alone.
        {"MATCH,DIRECT", RuleAction::MATCH, none, s("DIRECT"), none, none, false, false, "MATCH,DIRECT"},
        {"MATCH,Proxy", RuleAction::MATCH, none, s("Proxy"), none, none, false, false, "MATCH,Proxy"},
        {"MATCH,unused,Proxy", RuleAction::MATCH, none, s("Proxy"), none, none, false, false, "MATCH,Proxy"},
        {"MATCH,,Proxy,no-resolve", RuleAction::MATCH, none, s("Proxy"), none, none, true, false, "MATCH,Proxy"},
        {"", RuleAction::DOMAIN, none, s("DIRECT"), none, none, false, false, "DOMAIN,,DIRECT"},
        {" GEOIP , CN , DIRECT ", RuleAction::GEOIP, s("CN"), s("DIRECT"), none, none, false, false, "GEOIP,CN,DIRECT"},
        // Blank parts count as much as empty ones.
        {"DOMAIN-SUFFIX,alpha,Proxy, ", RuleAction::DOMAIN_SUFFIX, s("alpha"), s("Proxy"), none, none, false, false,
         "DOMAIN-SUFFIX,alpha,Proxy"},
        // Conditions with commas of their own stay whole.
        {"AND,((DOMAIN,baidu.com),(NETWORK,UDP)),DIRECT", RuleAction::AND, s("((DOMAIN,baidu.com),(NETWORK,UDP))"),
         s("DIRECT"), none, none, false, false, "AND,((DOMAIN,baidu.com),(NETWORK,UDP)),DIRECT"},
        {"NOT,((IP-CIDR,1.1.1.1/32,src,no-resolve)),REJECT", RuleAction::NOT, s("((IP-CIDR,1.1.1.1/32,src,no-resolve))"),
         s("REJECT"), none, none, false, false, "NOT,((IP-CIDR,1.1.1.1/32,src,no-resolve)),REJECT"},
        {"OR,((AND,((DST-PORT,443),(NETWORK,TCP))),(DOMAIN-KEYWORD,x)),Proxy", RuleAction::OR,
         s("((AND,((DST-PORT,443),(NETWORK,TCP))),(DOMAIN-KEYWORD,x))"), s("Proxy"), none, none, false, false,
         "OR,((AND,((DST-PORT,443),(NETWORK,TCP))),(DOMAIN-KEYWORD,x)),Proxy"},
        {"SUB-RULE,(OR,((NETWORK,TCP),(NETWORK,UDP))),sub1", RuleAction::SUB_RULE, s("(OR,((NETWORK,TCP),(NETWORK,UDP)))"),
         none, none, s("sub1"), false, false, "SUB-RULE,(OR,((NETWORK,TCP),(NETWORK,UDP))),sub1"},
        {"DOMAIN-REGEX,^(a|b){1,3}\\.example$,Proxy", RuleAction::DOMAIN_REGEX, s("^(a|b){1,3}\\.example$"), s("Proxy"), none,
         none, false, false, "DOMAIN-REGEX,^(a|b){1,3}\\.example$,Proxy"},
        {"PROCESS-NAME-REGEX,^app\\(x, y\\)?$,DIRECT", RuleAction::PROCESS_NAME_REGEX, s("^app\\(x, y\\)?$"), s("DIRECT"),
         none, none, false, false, "PROCESS-NAME-REGEX,^app\\(x, y\\)?$,DIRECT"},
        // Escaped brackets may leave the parentheses unbalanced.
        {"PROCESS-NAME-REGEX,^app\\(x, y$,DIRECT", RuleAction::PROCESS_NAME_REGEX, s("^app\\(x, y$"), s("DIRECT"), none,
         none, false, false, "PROCESS-NAME-REGEX,^app\\(x, y$,DIRECT"},
        {"DOMAIN-REGEX,^a\\)b,c$,Proxy", RuleAction::DOMAIN_REGEX, s("^a\\)b,c$"), s("Proxy"), none, none, false, false,
         "DOMAIN-REGEX,^a\\)b,c$,Proxy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const Rule rule = Rule::parse(c.line, 5);
        EXPECT_EQ(rule.id, 5);
        EXPECT_EQ(rule.ruleAction, c.action);
        EXPECT_EQ(rule.content, c.content);
        EXPECT_EQ(rule.ruleTarget, c.target);
        EXPECT_EQ(rule.ruleProvider, c.provider);
        EXPECT_EQ(rule.subRule, c.subRule);
        EXPECT_EQ(rule.noResolve, c.noResolve);
        EXPECT_EQ(rule.src, c.src);
        EXPECT_EQ(rule.order, std::nullopt);
        EXPECT_EQ(rule.rawValue(), c.written);
        if (!c.line.isEmpty()) {
            Rule again = Rule::parse(rule.rawValue(), 5);
            if (!ruleActionHasParams(rule.ruleAction)) again.noResolve = rule.noResolve;  // not written for these
            EXPECT_EQ(again, rule);
        }
    }
}

TEST(RuleTest, MatchWritesNoContentEvenWhereItHoldsOne) {
    Rule rule = Rule::init();
    rule.ruleAction = RuleAction::MATCH;
    rule.content = QStringLiteral("Proxy");  // as older rows hold it
    rule.ruleTarget = QStringLiteral("Proxy");
    EXPECT_EQ(rule.rawValue(), "MATCH,Proxy");
    rule.content.reset();
    EXPECT_EQ(rule.rawValue(), "MATCH,Proxy");
}

TEST(RuleTest, ACommaInTheConditionSplitsTheLineOutsideLogicalParentheses) {
    const struct {
        RuleAction action;
        const char* condition;
        bool splits;
    } cases[] = {
        {RuleAction::DOMAIN, "ads.example", false},
        {RuleAction::DOMAIN, "ads.example,REJECT", true},
        {RuleAction::DOMAIN_SUFFIX, ",", true},
        {RuleAction::DOMAIN_REGEX, "^a{1,3}\\.example$", true},
        {RuleAction::PROCESS_NAME, "app(x,y).exe", true},  // parentheses group nothing here
        {RuleAction::RULE_SET, "ads,more", true},
        {RuleAction::AND, "((DOMAIN,a),(NETWORK,UDP))", false},
        {RuleAction::OR, "((AND,((DST-PORT,443),(NETWORK,TCP))),(DOMAIN-KEYWORD,x))", false},
        {RuleAction::NOT, "((DOMAIN,a))", false},
        {RuleAction::SUB_RULE, "(NETWORK,UDP)", false},
        {RuleAction::AND, "(DOMAIN,a),(NETWORK,UDP)", true},
        {RuleAction::NOT, "((DOMAIN,a)),REJECT", true},
        {RuleAction::OR, "((DOMAIN,a),(NETWORK,UDP)", true},  // unbalanced
        {RuleAction::SUB_RULE, "NETWORK,UDP", true},
        {RuleAction::AND, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ruleConditionSplitsLine(c.action, QString::fromUtf8(c.condition)), c.splits)
            << enumName(c.action).toStdString() << " " << c.condition;
    }
}

TEST(RuleTest, UnreadableLinesFail) {
    EXPECT_THROW(Rule::parse(QStringLiteral("MATCH")), FormatError);
    EXPECT_THROW(Rule::parse(QStringLiteral(",,src,")), FormatError);
    // A rule word the app does not know is not taken for DOMAIN.
    EXPECT_THROW(Rule::parse(QStringLiteral("domain-suffix,alpha,P")), UnknownRuleError);
    EXPECT_THROW(Rule::parse(QStringLiteral("DOMAIN-WILDCARD,*.a.com,P")), UnknownRuleError);
}

TEST(RuleTest, ParsingManyLinesSkipsUnknownRuleWords) {
    std::vector<Log> logs;
    commonPrint().setAttachedSink([&](const Log& l) { logs.push_back(l); });
    const std::vector<Rule> rules = parseRuleLines(
        {QStringLiteral("DOMAIN,a,P"), QStringLiteral("FOO,b,P"), QStringLiteral("MATCH,DIRECT")});
    commonPrint().setAttachedSink(nullptr);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].rawValue(), "DOMAIN,a,P");
    EXPECT_EQ(rules[1].ruleAction, RuleAction::MATCH);
    EXPECT_NE(rules[0].id, rules[1].id);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].logLevel, LogLevel::warning);
    EXPECT_TRUE(logs[0].payload.contains(QStringLiteral("FOO,b,P")));

    EXPECT_THROW(parseRuleLines({QStringLiteral("DOMAIN,a,P"), QStringLiteral("MATCH")}), FormatError);
}

TEST(RuleTest, InitJsonAndText) {
    const Rule init = Rule::init();
    EXPECT_EQ(init.id, -1);
    EXPECT_EQ(init.rawValue(), "DOMAIN,,DIRECT");
    Rule rule = Rule::parse(QStringLiteral("DOMAIN-SUFFIX,a.com,Proxy"), 12);
    rule.order = QStringLiteral("a1");
    EXPECT_EQ(dumpJson(rule.toJson()),
              R"({"id":12,"ruleAction":"DOMAIN_SUFFIX","content":"a.com","ruleTarget":"Proxy","ruleProvider":null,)"
              R"("subRule":null,"noResolve":false,"src":false,"order":"a1"})");
    EXPECT_EQ(rule.toString(),
              "Rule(id: 12, ruleAction: RuleAction.DOMAIN_SUFFIX, content: a.com, ruleTarget: Proxy, ruleProvider: null, "
              "subRule: null, noResolve: false, src: false, order: a1)");
}

TEST(RuleTest, AutoOrderPutsNewRulesFirst) {
    Rule rule = Rule::parse(QStringLiteral("DOMAIN,a,P"));
    EXPECT_EQ(rule.autoOrder(std::nullopt).order, "a0");
    const QString before = *rule.autoOrder(QStringLiteral("a0")).order;
    EXPECT_LT(before, QStringLiteral("a0"));
    EXPECT_EQ(rule.autoOrder(QString()).order, "a0");
    rule.order = QStringLiteral("a5");
    EXPECT_EQ(rule.autoOrder(QStringLiteral("a0")), rule);
}

TEST(ProfileRuleLinkTest, KeyJoinsThePresentParts) {
    EXPECT_EQ((ProfileRuleLink{5, 123, RuleScene::added, std::nullopt}.key()), "5_123_added");
    EXPECT_EQ((ProfileRuleLink{std::nullopt, 123, std::nullopt, QStringLiteral("a0")}.key()), "123");
    EXPECT_EQ((ProfileRuleLink{5, 123, std::nullopt, std::nullopt}.key()), "5_123");
    EXPECT_EQ((ProfileRuleLink{std::nullopt, 1, RuleScene::disabled, std::nullopt}.key()), "1_disabled");
    EXPECT_EQ((ProfileRuleLink{5, 123, RuleScene::custom, QStringLiteral("a0")}.toString()),
              "ProfileRuleLink(profileId: 5, ruleId: 123, scene: RuleScene.custom, order: a0)");
}
