/*
 * Chooses the app's locale, makes it current and gives out its texts. loadAppLocalizations picks
 * the locale from the stored setting or the platform; load turns it into a canonical name,
 * registers a catalog for it, stores the name and then signals. The one shared instance is not
 * replaced by a load: what changes is the process-wide current name and the set of registered
 * catalogs. A text already fetched therefore stays in the old language until its reader asks again
 * after the signal.
 */
#include "l10n/app_localizations.h"

#include "l10n/message_lookup.h"

namespace vantrel {

const AppLocalizations& AppLocalizations::load(const LocaleParts& locale) {
    const QString name = canonicalizedLocale(localeName(locale));
    // Registration comes before the name change, so a lookup under the new name finds its catalog.
    // Parts "zh" and "CN" give "zh_CN", registered under that name; "en_US" is served by the "en"
    // catalog.
    initializeMessages(name);
    // Current even when no catalog serves it: every text is then English.
    setCurrentLocaleName(name);
    // Directly connected slots run inside this call and may read texts at once, so the new name
    // has to be set by now.
    emit localizationEvents().loaded();
    return current();
}

const AppLocalizations& AppLocalizations::current() {
    static const AppLocalizations instance;
    return instance;
}

// The key goes in as the English text, with no separate key: the lookup then searches by that text
// and hands it back on a miss.
QString AppLocalizations::lookupKey(const QString& key) const { return lookupMessage(key, std::nullopt); }

const std::vector<LocaleParts>& AppLocalizationDelegate::supportedLocales() {
    static const std::vector<LocaleParts> locales{
        {QStringLiteral("en"), std::nullopt, std::nullopt},
        {QStringLiteral("ja"), std::nullopt, std::nullopt},
        {QStringLiteral("ru"), std::nullopt, std::nullopt},
        {QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")},
        {QStringLiteral("zh"), QStringLiteral("Hant"), std::nullopt},
    };
    return locales;
}

// Compares languages only, after deprecated codes are replaced, so true does not promise a
// translation: "zh_TW" matches "zh" here, yet loading it finds no catalog.
bool AppLocalizationDelegate::isSupported(const LocaleParts& locale) {
    const QString language = locale.language();
    for (const LocaleParts& supported : supportedLocales()) {
        if (supported.language() == language) return true;
    }
    return false;
}

const AppLocalizations& loadAppLocalizations(const std::optional<QString>& storedLocale, const QLocale& platform) {
    // The language the user reads the system in, which on Windows may differ
    // from the regional format that names the system locale.
    const QStringList uiLanguages = platform.uiLanguages();
    const QLocale display = uiLanguages.isEmpty() ? platform : QLocale(uiLanguages.first());
    // Language and country only: Qt fills in a script the platform did not name
    // ("zh_CN" becomes "zh_Hans_CN"), which no catalog is registered under. A
    // locale that no catalog serves is not moved to a neighbouring one: "zh_TW"
    // shows English, not the traditional catalog.
    const LocaleParts wanted =
        localeFromText(storedLocale).value_or(localeFromText(display.name()).value_or(LocaleParts{}));
    // A missing stored text, or one with more than three parts, falls through to the platform. A
    // platform name of "C" becomes "en_ISO", whose language part leads to the English catalog.
    return AppLocalizations::load(wanted);
}

LocalizationEvents& localizationEvents() {
    static LocalizationEvents events;
    return events;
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
    // Covers MATCH and any value without a case above. Because of it the compiler does not warn
    // when a new action is left out; that action shows MATCH's text.
    default: return l.ruleActionMatchDesc();
    }
}

}  // namespace vantrel
