#include "l10n/app_localizations.h"

namespace vantrel {

const AppLocalizations& AppLocalizations::current() {
    static const AppLocalizations instance;
    return instance;
}

// Every text is English for now; the message catalogs plug in here.
QString AppLocalizations::lookup(const char*, const QString& english) const { return english; }

QString AppLocalizations::plural(const char* key, int count, const QString& one, const QString& otherSuffix) const {
    return lookup(key, count == 1 ? one : QString::number(count) + otherSuffix);
}

QString AppLocalizations::ruleActionDomainDesc() const { return lookup("ruleActionDomainDesc", QStringLiteral("Match full domain")); }
QString AppLocalizations::ruleActionDomainSuffixDesc() const { return lookup("ruleActionDomainSuffixDesc", QStringLiteral("Match domain suffix")); }
QString AppLocalizations::ruleActionDomainKeywordDesc() const { return lookup("ruleActionDomainKeywordDesc", QStringLiteral("Match domain keyword")); }
QString AppLocalizations::ruleActionDomainRegexDesc() const { return lookup("ruleActionDomainRegexDesc", QStringLiteral("Wildcard match, only supports * and ? wildcards")); }
QString AppLocalizations::ruleActionGeositeDesc() const { return lookup("ruleActionGeositeDesc", QStringLiteral("Match domains within Geosite")); }
QString AppLocalizations::ruleActionIpCidrDesc() const { return lookup("ruleActionIpCidrDesc", QStringLiteral("Match IP address range")); }
QString AppLocalizations::ruleActionIpCidr6Desc() const { return lookup("ruleActionIpCidr6Desc", QStringLiteral("Match IP address range, IP-CIDR6 is just an alias")); }
QString AppLocalizations::ruleActionIpSuffixDesc() const { return lookup("ruleActionIpSuffixDesc", QStringLiteral("Match IP suffix range")); }
QString AppLocalizations::ruleActionIpAsnDesc() const { return lookup("ruleActionIpAsnDesc", QStringLiteral("Match IP's ASN")); }
QString AppLocalizations::ruleActionGeoipDesc() const { return lookup("ruleActionGeoipDesc", QStringLiteral("Match IP's country code")); }
QString AppLocalizations::ruleActionSrcGeoipDesc() const { return lookup("ruleActionSrcGeoipDesc", QStringLiteral("Match source IP's country code")); }
QString AppLocalizations::ruleActionSrcIpAsnDesc() const { return lookup("ruleActionSrcIpAsnDesc", QStringLiteral("Match source IP's ASN")); }
QString AppLocalizations::ruleActionSrcIpCidrDesc() const { return lookup("ruleActionSrcIpCidrDesc", QStringLiteral("Match source IP address range")); }
QString AppLocalizations::ruleActionSrcIpSuffixDesc() const { return lookup("ruleActionSrcIpSuffixDesc", QStringLiteral("Match source IP suffix range")); }
QString AppLocalizations::ruleActionDstPortDesc() const { return lookup("ruleActionDstPortDesc", QStringLiteral("Match request target port range")); }
QString AppLocalizations::ruleActionSrcPortDesc() const { return lookup("ruleActionSrcPortDesc", QStringLiteral("Match request source port range")); }
QString AppLocalizations::ruleActionInPortDesc() const { return lookup("ruleActionInPortDesc", QStringLiteral("Match inbound port")); }
QString AppLocalizations::ruleActionInTypeDesc() const { return lookup("ruleActionInTypeDesc", QStringLiteral("Match inbound type")); }
QString AppLocalizations::ruleActionInUserDesc() const { return lookup("ruleActionInUserDesc", QStringLiteral("Match inbound username, supports multiple usernames separated by /")); }
QString AppLocalizations::ruleActionInNameDesc() const { return lookup("ruleActionInNameDesc", QStringLiteral("Match inbound name")); }
QString AppLocalizations::ruleActionProcessPathDesc() const { return lookup("ruleActionProcessPathDesc", QStringLiteral("Match using full process path")); }
QString AppLocalizations::ruleActionProcessPathRegexDesc() const { return lookup("ruleActionProcessPathRegexDesc", QStringLiteral("Match using process path regex")); }
QString AppLocalizations::ruleActionProcessNameDesc() const { return lookup("ruleActionProcessNameDesc", QStringLiteral("Match using process name, matches package name on Android")); }
QString AppLocalizations::ruleActionProcessNameRegexDesc() const { return lookup("ruleActionProcessNameRegexDesc", QStringLiteral("Match using process name regex, matches package name on Android")); }
QString AppLocalizations::ruleActionUidDesc() const { return lookup("ruleActionUidDesc", QStringLiteral("Match Linux USER ID")); }
QString AppLocalizations::ruleActionNetworkDesc() const { return lookup("ruleActionNetworkDesc", QStringLiteral("Match TCP or UDP")); }
QString AppLocalizations::ruleActionDscpDesc() const { return lookup("ruleActionDscpDesc", QStringLiteral("Match DSCP mark (tproxy udp inbound only)")); }
QString AppLocalizations::ruleActionRuleSetDesc() const { return lookup("ruleActionRuleSetDesc", QStringLiteral("Reference rule set, requires rule-providers configuration")); }
QString AppLocalizations::ruleActionAndDesc() const { return lookup("ruleActionAndDesc", QStringLiteral("Logical rule AND")); }
QString AppLocalizations::ruleActionOrDesc() const { return lookup("ruleActionOrDesc", QStringLiteral("Logical rule OR")); }
QString AppLocalizations::ruleActionNotDesc() const { return lookup("ruleActionNotDesc", QStringLiteral("Logical rule NOT")); }
QString AppLocalizations::ruleActionSubRuleDesc() const { return lookup("ruleActionSubRuleDesc", QStringLiteral("Match to sub-rule, pay attention to the use of parentheses")); }
QString AppLocalizations::ruleActionMatchDesc() const { return lookup("ruleActionMatchDesc", QStringLiteral("Match all requests, no conditions needed")); }

QString AppLocalizations::justNow() const { return lookup("justNow", QStringLiteral("Just now")); }
QString AppLocalizations::minutesAgo(int count) const {
    return plural("minutesAgo", count, QStringLiteral("1 minute ago"), QStringLiteral(" minutes ago"));
}
QString AppLocalizations::hoursAgo(int count) const {
    return plural("hoursAgo", count, QStringLiteral("1 hour ago"), QStringLiteral(" hours ago"));
}
QString AppLocalizations::daysAgo(int count) const {
    return plural("daysAgo", count, QStringLiteral("1 day ago"), QStringLiteral(" days ago"));
}
QString AppLocalizations::monthsAgo(int count) const {
    return plural("monthsAgo", count, QStringLiteral("1 month ago"), QStringLiteral(" months ago"));
}
QString AppLocalizations::yearsAgo(int count) const {
    return plural("yearsAgo", count, QStringLiteral("1 year ago"), QStringLiteral(" years ago"));
}

QString ruleActionDesc(RuleAction action) {
    const auto& l = AppLocalizations::current();
    switch (action) {
    case RuleAction::DOMAIN: return l.ruleActionDomainDesc();
    case RuleAction::DOMAIN_SUFFIX: return l.ruleActionDomainSuffixDesc();
    case RuleAction::DOMAIN_KEYWORD: return l.ruleActionDomainKeywordDesc();
    case RuleAction::DOMAIN_REGEX: return l.ruleActionDomainRegexDesc();
    case RuleAction::GEOSITE: return l.ruleActionGeositeDesc();
    case RuleAction::IP_CIDR: return l.ruleActionIpCidrDesc();
    case RuleAction::IP_CIDR6: return l.ruleActionIpCidr6Desc();
    case RuleAction::IP_SUFFIX: return l.ruleActionIpSuffixDesc();
    case RuleAction::IP_ASN: return l.ruleActionIpAsnDesc();
    case RuleAction::GEOIP: return l.ruleActionGeoipDesc();
    case RuleAction::SRC_GEOIP: return l.ruleActionSrcGeoipDesc();
    case RuleAction::SRC_IP_ASN: return l.ruleActionSrcIpAsnDesc();
    case RuleAction::SRC_IP_CIDR: return l.ruleActionSrcIpCidrDesc();
    case RuleAction::SRC_IP_SUFFIX: return l.ruleActionSrcIpSuffixDesc();
    case RuleAction::DST_PORT: return l.ruleActionDstPortDesc();
    case RuleAction::SRC_PORT: return l.ruleActionSrcPortDesc();
    case RuleAction::IN_PORT: return l.ruleActionInPortDesc();
    case RuleAction::IN_TYPE: return l.ruleActionInTypeDesc();
    case RuleAction::IN_USER: return l.ruleActionInUserDesc();
    case RuleAction::IN_NAME: return l.ruleActionInNameDesc();
    case RuleAction::PROCESS_PATH: return l.ruleActionProcessPathDesc();
    case RuleAction::PROCESS_PATH_REGEX: return l.ruleActionProcessPathRegexDesc();
    case RuleAction::PROCESS_NAME: return l.ruleActionProcessNameDesc();
    case RuleAction::PROCESS_NAME_REGEX: return l.ruleActionProcessNameRegexDesc();
    case RuleAction::UID: return l.ruleActionUidDesc();
    case RuleAction::NETWORK: return l.ruleActionNetworkDesc();
    case RuleAction::DSCP: return l.ruleActionDscpDesc();
    case RuleAction::RULE_SET: return l.ruleActionRuleSetDesc();
    case RuleAction::AND: return l.ruleActionAndDesc();
    case RuleAction::OR: return l.ruleActionOrDesc();
    case RuleAction::NOT: return l.ruleActionNotDesc();
    case RuleAction::SUB_RULE: return l.ruleActionSubRuleDesc();
    default: return l.ruleActionMatchDesc();
    }
}

}  // namespace vantrel
