#pragma once

#include <QString>

#include "enum/enums.h"

namespace vantrel {

// The app's texts, one accessor per message key. Every accessor carries its
// English text, which is what it gives where the current language has none.
class AppLocalizations {
public:
    static const AppLocalizations& current();

    // Rule-action descriptions.
    QString ruleActionDomainDesc() const;
    QString ruleActionDomainSuffixDesc() const;
    QString ruleActionDomainKeywordDesc() const;
    QString ruleActionDomainRegexDesc() const;
    QString ruleActionGeositeDesc() const;
    QString ruleActionIpCidrDesc() const;
    QString ruleActionIpCidr6Desc() const;
    QString ruleActionIpSuffixDesc() const;
    QString ruleActionIpAsnDesc() const;
    QString ruleActionGeoipDesc() const;
    QString ruleActionSrcGeoipDesc() const;
    QString ruleActionSrcIpAsnDesc() const;
    QString ruleActionSrcIpCidrDesc() const;
    QString ruleActionSrcIpSuffixDesc() const;
    QString ruleActionDstPortDesc() const;
    QString ruleActionSrcPortDesc() const;
    QString ruleActionInPortDesc() const;
    QString ruleActionInTypeDesc() const;
    QString ruleActionInUserDesc() const;
    QString ruleActionInNameDesc() const;
    QString ruleActionProcessPathDesc() const;
    QString ruleActionProcessPathRegexDesc() const;
    QString ruleActionProcessNameDesc() const;
    QString ruleActionProcessNameRegexDesc() const;
    QString ruleActionUidDesc() const;
    QString ruleActionNetworkDesc() const;
    QString ruleActionDscpDesc() const;
    QString ruleActionRuleSetDesc() const;
    QString ruleActionAndDesc() const;
    QString ruleActionOrDesc() const;
    QString ruleActionNotDesc() const;
    QString ruleActionSubRuleDesc() const;
    QString ruleActionMatchDesc() const;

    // Relative ages.
    QString justNow() const;
    QString minutesAgo(int count) const;
    QString hoursAgo(int count) const;
    QString daysAgo(int count) const;
    QString monthsAgo(int count) const;
    QString yearsAgo(int count) const;

private:
    QString lookup(const char* key, const QString& english) const;
    QString plural(const char* key, int count, const QString& one, const QString& otherSuffix) const;
};

// The localized description of a rule action (MATCH's for any without its own).
QString ruleActionDesc(RuleAction action);

}  // namespace vantrel
