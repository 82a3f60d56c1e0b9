/*
 * Fixes the texts, numbers, order and lookups attached to the enumerations, mostly through tables
 * of input and expected result. A member can have several spellings: its name, its written text
 * and, for rule actions, a hyphenated value, and each spelling has its own functions for writing
 * and reading. The tests keep these apart, since a spelling accepted by one lookup is refused by
 * another. The lookups also fail in different ways, some by throwing and one by returning an empty
 * optional.
 */
#include <gtest/gtest.h>

#include "enum/enums.h"
#include "l10n/app_localizations.h"

using namespace vantrel;

// Three kinds of spelling lead to the same member: the member's name in any case, the hyphenated
// form such as url-test, and the short form select for Selector.
TEST(GroupTypeParse, AcceptsAnyCaseAndTheCoresNames) {
    const std::vector<std::pair<QString, GroupType>> cases = {
        {"URLTEST", GroupType::URLTest},   {"UrlTest", GroupType::URLTest},     {"url-test", GroupType::URLTest},
        {"Selector", GroupType::Selector}, {"select", GroupType::Selector},     {"Fallback", GroupType::Fallback},
        {"LoadBalance", GroupType::LoadBalance}, {"load-balance", GroupType::LoadBalance}, {"Relay", GroupType::Relay},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseGroupType(text), expected) << text.toStdString();
}

TEST(GroupTypeParse, RejectsOtherTexts) {
    // A hyphen may separate the words but an underscore may not, and an empty text is an error
    // rather than a default type.
    for (const QString& text : {QStringLiteral("url_test"), QString(), QStringLiteral("direct")})
        EXPECT_THROW(parseGroupType(text), UnimplementedError) << text.toStdString();
}

TEST(Enumerations, WrittenTextsDifferFromNamesOnlyWhereStated) {
    EXPECT_EQ(enumName(RuleAction::DOMAIN_SUFFIX), "DOMAIN_SUFFIX");
    // For rule actions the text equals the name, and only ruleActionValue gives the hyphenated
    // form. For DnsMode it is enumText that gives the hyphens.
    EXPECT_EQ(enumText(RuleAction::DOMAIN_SUFFIX), "DOMAIN_SUFFIX");
    EXPECT_EQ(ruleActionValue(RuleAction::DOMAIN_SUFFIX), "DOMAIN-SUFFIX");
    EXPECT_EQ(enumText(RuleAction::IP_CIDR6), "IP_CIDR6");
    EXPECT_EQ(ruleActionValue(RuleAction::IP_CIDR6), "IP-CIDR6");
    EXPECT_EQ(enumText(DnsMode::fakeIp), "fake-ip");
    EXPECT_EQ(enumText(DnsMode::redirHost), "redir-host");
    EXPECT_EQ(enumText(ExternalControllerStatus::close), "");
    EXPECT_EQ(enumText(ExternalControllerStatus::open), "127.0.0.1:9090");
    EXPECT_EQ(enumText(GroupType::LoadBalance), "load-balance");
    // Result codes are not positions in the enumeration: error is -1 and success is 0.
    EXPECT_EQ(resultTypeCode(ResultType::error), -1);
    EXPECT_EQ(resultTypeCode(ResultType::success), 0);
    // The C++ member needs the trailing underscore because delete is a keyword; the name given out
    // drops it.
    EXPECT_EQ(enumName(ChipType::delete_), "delete");
    EXPECT_EQ(enumToString(LogLevel::info), "LogLevel.info");
}

TEST(Enumerations, TextsReadBackAndUnknownTextsFail) {
    EXPECT_EQ(enumFromText<DnsMode>(u"fake-ip"), DnsMode::fakeIp);
    EXPECT_EQ(enumFromText<ExternalControllerStatus>(u""), ExternalControllerStatus::close);
    EXPECT_EQ(enumFromText<ChipType>(u"delete"), ChipType::delete_);
    // fakeIp is the member's name, not its text. Reading goes by text alone, so the name is
    // refused.
    EXPECT_THROW(enumFromText<DnsMode>(u"fakeIp"), FormatError);
    EXPECT_THROW(enumFromText<LogLevel>(u"verbose"), FormatError);
    EXPECT_EQ(resultTypeFromCode(-1), ResultType::error);
    EXPECT_THROW(resultTypeFromCode(1), FormatError);
}

// Positions count from 0, so with 33 rule actions MATCH at 32 is the last. Inserting or moving a
// member shifts these numbers and must be matched here.
TEST(Enumerations, OrderIsTheStatedOne) {
    EXPECT_EQ(enumIndex(PageLabel::tools), 5);
    EXPECT_EQ(enumIndex(PageLabel::connections), 9);
    EXPECT_EQ(enumCount<ActionMethod>(), 39u);
    EXPECT_EQ(enumName(ActionMethod::getCurrentProfileName), "getCurrentProfileName");
    EXPECT_EQ(enumCount<RuleAction>(), 33u);
    EXPECT_EQ(enumIndex(RuleAction::MATCH), 32);
    EXPECT_EQ(enumCount<DashboardWidget>(), 13u);
}

TEST(RuleActions, OfferedActionsParamsAndDescriptions) {
    // Of the 33 actions, the three listed below are held back from the offer, which leaves 30.
    const auto offered = addedRuleActions();
    EXPECT_EQ(offered.size(), 30u);
    for (auto excluded : {RuleAction::MATCH, RuleAction::RULE_SET, RuleAction::SUB_RULE})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), excluded), 0);

    std::vector<RuleAction> withParams;
    // Walks the whole enumeration, so the expected list must follow declaration order, and an
    // action that newly takes parameters makes the comparison fail.
    for (auto a : enumValues<RuleAction>())
        if (ruleActionHasParams(a)) withParams.push_back(a);
    EXPECT_EQ(withParams, (std::vector<RuleAction>{RuleAction::IP_CIDR, RuleAction::IP_CIDR6, RuleAction::IP_SUFFIX,
                                                   RuleAction::IP_ASN, RuleAction::GEOIP, RuleAction::SRC_IP_ASN,
                                                   RuleAction::RULE_SET}));

    EXPECT_EQ(ruleActionDesc(RuleAction::DOMAIN), "Match full domain");
    EXPECT_EQ(ruleActionDesc(RuleAction::DSCP), "Match DSCP mark (tproxy udp inbound only)");
    EXPECT_EQ(ruleActionDesc(RuleAction::MATCH), "Match all requests, no conditions needed");
    // The key is built from the action's words with capitals: PROCESS_NAME_REGEX becomes
    // ProcessNameRegex between ruleAction and Desc.
    EXPECT_EQ(ruleActionDescKey(RuleAction::PROCESS_NAME_REGEX), "ruleActionProcessNameRegexDesc");
    EXPECT_EQ(ruleActionFromValue("SRC-IP-CIDR"), RuleAction::SRC_IP_CIDR);
    // The lookup by value knows the hyphenated form only. An unknown text gives an empty optional
    // here, where enumFromText would throw.
    EXPECT_EQ(ruleActionFromValue("SRC_IP_CIDR"), std::nullopt);
}

TEST(GroupTypes, ValueListAndComputedSelection) {
    EXPECT_EQ(groupTypeValueList(), (std::vector<QString>{"Selector", "URLTest", "Fallback", "LoadBalance", "Relay"}));
    EXPECT_TRUE(isComputedSelected(GroupType::URLTest));
    EXPECT_TRUE(isComputedSelected(GroupType::Fallback));
    EXPECT_FALSE(isComputedSelected(GroupType::Selector));
    EXPECT_EQ(ruleTargetBaseTargets(), (std::vector<QString>{"DIRECT", "REJECT"}));
}

TEST(DashboardWidgets, PlatformsAndGridItems) {
    // What is offered depends on the platform the test runs on; the expectations below suit one
    // that offers the tun and system proxy buttons but not the VPN button.
    const auto platform = currentPlatform();
    auto offered = [&](DashboardWidget w) {
        const auto& p = dashboardWidgetPlatforms(w);
        return std::find(p.begin(), p.end(), platform) != p.end();
    };
    EXPECT_FALSE(offered(DashboardWidget::vpnButton));
    EXPECT_TRUE(offered(DashboardWidget::tunButton));
    EXPECT_TRUE(offered(DashboardWidget::systemProxyButton));
    EXPECT_EQ(dashboardWidgetItem(DashboardWidget::networkSpeed).crossAxisCellCount, 8);
    EXPECT_EQ(dashboardWidgetItem(DashboardWidget::memoryInfo).crossAxisCellCount, 4);
    // The way back from item to widget works only if dashboardWidgetItem hands out the same object
    // at each call, since the lookup compares identity.
    for (auto w : enumValues<DashboardWidget>()) EXPECT_EQ(getDashboardWidget(dashboardWidgetItem(w)), w);
    // Identity, not content: an equal copy belongs to no member.
    const DashboardGridItem copy = dashboardWidgetItem(DashboardWidget::networkSpeed);
    EXPECT_THROW(getDashboardWidget(copy), ArgumentError);
}

TEST(VisualPosition, ItemsOnTheirWayOut) {
    const std::vector<QString> items = {"a", "b", "c"};
    struct Case {
        std::set<QString> removing;
        int index;
        ItemPosition expected;
    };
    // The position is worked out among the items that stay. With a leaving, b at index 1 becomes
    // the start and c the end; with a and b leaving, c is alone and is both. An item that is
    // itself leaving counts as middle, as a does at index 0, and so does b when all three go.
    const std::vector<Case> cases = {
        {{"a"}, 1, ItemPosition::start},      {{"a"}, 2, ItemPosition::end},
        {{"a"}, 0, ItemPosition::middle},     {{"a", "b"}, 2, ItemPosition::startAndEnd},
        {{}, 0, ItemPosition::start},         {{}, 1, ItemPosition::middle},
        {{}, 2, ItemPosition::end},           {{"a", "b", "c"}, 1, ItemPosition::middle},
        {{"c"}, 1, ItemPosition::end},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calculateVisualPosition(c.index, items, c.removing), c.expected) << c.index << " " << c.removing.size();
}

TEST(KeyboardModifiers, PhysicalKeysLeftFirst) {
    // Control exists on both sides of the keyboard and so gives two codes, the left one first; fn
    // gives a single code.
    EXPECT_EQ(keyboardModifierPhysicalKeys(KeyboardModifier::control), (std::vector<quint32>{0x700E0, 0x700E4}));
    EXPECT_EQ(keyboardModifierPhysicalKeys(KeyboardModifier::fn), (std::vector<quint32>{0x12}));
}

TEST(LogLevels, ColourRoleOfEachLevel) {
    using R = SchemeColorRole;
    // info has no role of its own, which is told by an empty optional instead of a default colour.
    const std::vector<std::pair<LogLevel, std::optional<R>>> cases = {
        {LogLevel::debug, R::onSurfaceVariant}, {LogLevel::info, std::nullopt}, {LogLevel::warning, R::tertiary},
        {LogLevel::error, R::error},            {LogLevel::silent, R::outline},
    };
    for (const auto& [level, role] : cases) EXPECT_EQ(logLevelColor(level), role) << enumName(level).toStdString();
}
