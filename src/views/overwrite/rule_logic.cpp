/*
 * Works out what rule rows and the mode cards show, keeping no state between calls: status and
 * tone, texts, colour and height. Row models ask for status and texts, while the colour and height
 * functions serve the shared look. A SUB-RULE rule points at a sub-rule instead of a target, so
 * the functions that read the target treat it apart.
 */
#include "views/overwrite/rule_logic.h"

#include <algorithm>
#include <cmath>

#include "l10n/app_localizations.h"

namespace vantrel {

RuleStatus ruleStatus(const Rule& rule, bool allowMatchTarget, const std::function<bool(const Rule&)>& checkInvalid) {
    // A sub-rule named like DIRECT gets no shortcut and goes to the check as well.
    if (rule.ruleAction != RuleAction::SUB_RULE) {
        const QString target = rule.ruleTarget.value_or(QString()).toUpper();
        if (target == QLatin1String("DIRECT")) return {false, RuleTone::direct};
        if (target == QLatin1String("REJECT")) return {false, RuleTone::reject};
        if (target == QLatin1String("MATCH") && allowMatchTarget) return {false, RuleTone::valid};
    }
    const bool invalid = checkInvalid ? checkInvalid(rule) : true;
    return {invalid, invalid ? RuleTone::invalid : RuleTone::valid};
}

QString ruleContentText(const Rule& rule) {
    if (rule.ruleAction == RuleAction::RULE_SET) return rule.ruleProvider.value_or(QString());
    // MATCH writes no content, so none shows even where an older row holds one.
    if (!ruleActionHasCondition(rule.ruleAction)) return {};
    return rule.content.value_or(QString());
}

std::optional<QString> ruleTargetText(const Rule& rule) {
    return rule.ruleAction == RuleAction::SUB_RULE ? rule.subRule : rule.ruleTarget;
}

QString ruleInvalidMessage(const Rule& rule) {
    const auto& l = AppLocalizations::current();
    const QString name = ruleTargetText(rule).value_or(QString());
    return rule.ruleAction == RuleAction::SUB_RULE ? l.invalidSubRule(name) : l.invalidPolicy(name);
}

QColor harmonize(const QColor& design, const QColor& source) {
    const QColor d = design.toHsl();
    const QColor s = source.toHsl();
    if (d.hslHue() < 0 || s.hslHue() < 0) return design;  // grey has no hue to turn
    const double from = d.hslHueF() * 360.0;
    const double to = s.hslHueF() * 360.0;
    // Adding 540 keeps the dividend positive. From 350 to 10 gives 200 - 180 = 20, not -340; half
    // of it turns the hue by 10, to 360, which wraps to 0.
    double diff = std::fmod(to - from + 540.0, 360.0) - 180.0;  // shortest way, -180..180
    // Half the way, capped: from 122 to 220 the difference is 98, half is 49, and the hue stops at
    // 137.
    const double turn = std::clamp(diff * 0.5, -15.0, 15.0);
    const double hue = std::fmod(from + turn + 360.0, 360.0);
    QColor out = QColor::fromHslF(float(hue / 360.0), d.hslSaturationF(), d.lightnessF(), d.alphaF());
    return out.toRgb();
}

std::set<qint64> selectAllToggled(const std::set<qint64>& selection, const std::vector<qint64>& all) {
    const std::set<qint64> everything(all.begin(), all.end());
    // Comparing sets ignores order and repeats in the list; an empty list gives an empty selection
    // either way.
    if (selection == everything) return {};
    return everything;
}

QString overwriteTypeDesc(OverwriteType type) {
    const auto& l = AppLocalizations::current();
    switch (type) {
        case OverwriteType::standard: return l.standardModeDesc();
        case OverwriteType::script: return l.scriptModeDesc();
        case OverwriteType::custom: return l.overwriteTypeCustomDesc();
    }
    return {};
}

// Line heights of 24 and 20 give 56.
double ruleItemHeightOf(double bodyLargeHeight, double bodyMediumHeight) { return bodyLargeHeight + bodyMediumHeight + 12; }

}  // namespace vantrel
