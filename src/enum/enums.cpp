/*
 * Maps enum members to and from the forms used outside the code: result codes, group type and rule
 * texts, message keys, key codes, colour roles and grid items. Most lookups go through the name
 * tables from `VANTREL_ENUM`, either by walking `enumValues` or by using the member as an array
 * index, so reordering members shifts the positional tables here. Failed lookups differ: some
 * throw, others return an empty optional. The list position arithmetic at the end stands apart and
 * uses no table.
 */
#include "enum/enums.h"

#include <array>

namespace vantrel {

// The code is not the member index: `error` has index 1 but is written as -1, so `enumIndex` can't
// stand in for this.
int resultTypeCode(ResultType t) { return t == ResultType::success ? 0 : -1; }

ResultType resultTypeFromCode(int code) {
    if (code == 0) return ResultType::success;
    if (code == -1) return ResultType::error;
    // No fallback to `error`: a code such as 1 raises.
    throw FormatError(QStringLiteral("Invalid ResultType value: %1").arg(code));
}

// Takes both the written text and the member name, since lowercasing turns "URLTest" into
// "urltest". Spaces are not trimmed, so " select" raises.
GroupType parseGroupType(const QString& text) {
    const QString t = text.toLower();
    if (t == u"url-test" || t == u"urltest") return GroupType::URLTest;
    if (t == u"select" || t == u"selector") return GroupType::Selector;
    if (t == u"fallback") return GroupType::Fallback;
    if (t == u"load-balance" || t == u"loadbalance") return GroupType::LoadBalance;
    if (t == u"relay") return GroupType::Relay;
    // This is not a `FormatError`, so a handler for that type alone lets it pass. The message
    // keeps the caller's letter case.
    throw UnimplementedError(QStringLiteral("Unknown group type: ") + text);
}

bool isComputedSelected(GroupType t) { return t == GroupType::URLTest || t == GroupType::Fallback; }

std::vector<QString> groupTypeValueList() {
    std::vector<QString> out;
    for (auto t : enumValues<GroupType>()) out.push_back(enumName(t));
    return out;
}

std::vector<QString> ruleTargetBaseTargets() {
    std::vector<QString> out;
    for (auto t : enumValues<RuleTarget>()) out.push_back(enumName(t));
    return out;
}

// Replaces every underscore, so SRC_IP_CIDR becomes "SRC-IP-CIDR".
QString ruleActionValue(RuleAction a) { return enumName(a).replace(QLatin1Char('_'), QLatin1Char('-')); }

// Compares against the output of `ruleActionValue`, so the two can't drift apart. The match is
// exact: "domain-suffix" and "DOMAIN_SUFFIX" both give nothing.
std::optional<RuleAction> ruleActionFromValue(const QString& value) {
    for (auto a : enumValues<RuleAction>())
        if (ruleActionValue(a) == value) return a;
    return std::nullopt;
}

bool ruleActionHasParams(RuleAction a) {
    switch (a) {
    case RuleAction::GEOIP:
    case RuleAction::IP_ASN:
    case RuleAction::SRC_IP_ASN:
    case RuleAction::IP_CIDR:
    case RuleAction::IP_CIDR6:
    case RuleAction::IP_SUFFIX:
    case RuleAction::RULE_SET:
        return true;
    // An action added to the enum has no params until it is listed above.
    default:
        return false;
    }
}

bool ruleActionHasCondition(RuleAction a) { return a != RuleAction::MATCH; }

// Keeps member order, leaving 30 of the 33 actions.
std::vector<RuleAction> addedRuleActions() {
    std::vector<RuleAction> out;
    for (auto a : enumValues<RuleAction>())
        if (a != RuleAction::MATCH && a != RuleAction::RULE_SET && a != RuleAction::SUB_RULE) out.push_back(a);
    return out;
}

QString ruleActionDescKey(RuleAction a) {
    // Indexed by member, so the order must follow `RULE_ACTION`. The array size rejects a surplus
    // key, but a missing one still compiles and leaves a null pointer at the end.
    static constexpr std::array<const char*, enumCount<RuleAction>()> keys = {
        "ruleActionDomainDesc",        "ruleActionDomainSuffixDesc",     "ruleActionDomainKeywordDesc",
        "ruleActionDomainRegexDesc",   "ruleActionGeositeDesc",          "ruleActionIpCidrDesc",
        "ruleActionIpCidr6Desc",       "ruleActionIpSuffixDesc",         "ruleActionIpAsnDesc",
        "ruleActionGeoipDesc",         "ruleActionSrcGeoipDesc",         "ruleActionSrcIpAsnDesc",
        "ruleActionSrcIpCidrDesc",     "ruleActionSrcIpSuffixDesc",      "ruleActionDstPortDesc",
        "ruleActionSrcPortDesc",       "ruleActionInPortDesc",           "ruleActionInTypeDesc",
        "ruleActionInUserDesc",        "ruleActionInNameDesc",           "ruleActionProcessPathDesc",
        "ruleActionProcessPathRegexDesc", "ruleActionProcessNameDesc",   "ruleActionProcessNameRegexDesc",
        "ruleActionUidDesc",           "ruleActionNetworkDesc",          "ruleActionDscpDesc",
        "ruleActionRuleSetDesc",       "ruleActionAndDesc",              "ruleActionOrDesc",
        "ruleActionNotDesc",           "ruleActionSubRuleDesc",          "ruleActionMatchDesc",
    };
    return QString::fromLatin1(keys[std::size_t(a)]);
}

std::vector<quint32> keyboardModifierPhysicalKeys(KeyboardModifier m) {
    switch (m) {
    case KeyboardModifier::alt: return {0x700E2, 0x700E6};
    case KeyboardModifier::capsLock: return {0x70039};
    case KeyboardModifier::control: return {0x700E0, 0x700E4};
    case KeyboardModifier::fn: return {0x12};
    case KeyboardModifier::meta: return {0x700E3, 0x700E7};
    case KeyboardModifier::shift: return {0x700E1, 0x700E5};
    }
    // Reached only by a value outside the enum, as each member returns above.
    return {};
}

std::optional<SchemeColorRole> logLevelColor(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return SchemeColorRole::onSurfaceVariant;
    case LogLevel::info: return std::nullopt;
    case LogLevel::warning: return SchemeColorRole::tertiary;
    case LogLevel::error: return SchemeColorRole::error;
    case LogLevel::silent: return SchemeColorRole::outline;
    }
    return std::nullopt;
}

SupportPlatform currentPlatform() { return SupportPlatform::Windows; }

namespace {
// One entry per widget in member order; a missing entry would compile as 0 columns.
const std::array<DashboardGridItem, enumCount<DashboardWidget>()> kGridItems = {{
    {8}, {8}, {8}, {8}, {8}, {4}, {4}, {4}, {4}, {4}, {4}, {4}, {4},
}};
}  // namespace

const DashboardGridItem& dashboardWidgetItem(DashboardWidget w) { return kGridItems[std::size_t(w)]; }

const std::vector<SupportPlatform>& dashboardWidgetPlatforms(DashboardWidget w) {
    using P = SupportPlatform;
    // Static, so the returned references stay valid after the call.
    static const std::vector<P> all = {P::Windows, P::MacOS, P::Linux, P::Android};
    static const std::vector<P> desktop = {P::Linux, P::MacOS, P::Windows};
    static const std::vector<P> android = {P::Android};
    switch (w) {
    case DashboardWidget::tunButton:
    case DashboardWidget::systemProxyButton: return desktop;
    case DashboardWidget::vpnButton: return android;
    default: return all;
    }
}

// Compares addresses, not widths, because several widgets share the same width. Pass the reference
// from `dashboardWidgetItem`; a copy raises even with equal content.
DashboardWidget getDashboardWidget(const DashboardGridItem& item) {
    for (auto w : enumValues<DashboardWidget>())
        if (&dashboardWidgetItem(w) == &item) return w;
    throw ArgumentError(QStringLiteral("Grid item belongs to no dashboard widget"));
}

ItemPosition calculateVisualPosition(int index, int itemCount, int removingCount, bool itemIsRemoving,
                                     int hiddenBefore) {
    if (itemIsRemoving) return ItemPosition::middle;
    // `removingCount` must cover only items of this list, or the end is found too early.
    const int visible = itemCount - removingCount;
    if (visible <= 0) return ItemPosition::middle;
    if (visible == 1) return ItemPosition::startAndEnd;
    // `index - hiddenBefore` is the place among the items that stay. With 4 items, the first and
    // last being removed, 2 are visible: index 1 gives 1 - 1 = 0, the start, and index 2 gives 2 -
    // 1 + 1 = 2, the end.
    if (visible == index - hiddenBefore + 1) return ItemPosition::end;
    if (index == hiddenBefore) return ItemPosition::start;
    return ItemPosition::middle;
}

}  // namespace vantrel
