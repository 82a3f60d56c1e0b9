#pragma once

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <QColor>
#include <QString>
#include <QtGlobal>

#include "enum/enums.h"
#include "models/rule.h"

namespace vantrel {

// How a rule row draws its target.
enum class RuleTone { direct, reject, valid, invalid };

struct RuleStatus {
    bool invalid = false;
    RuleTone tone = RuleTone::invalid;
    bool operator==(const RuleStatus&) const = default;
};

// DIRECT and REJECT (any case) are always valid; "MATCH" only where the list
// allows it. Anything else asks `checkInvalid`, and without one is invalid.
RuleStatus ruleStatus(const Rule& rule, bool allowMatchTarget,
                      const std::function<bool(const Rule&)>& checkInvalid = {});

// The text under the type: the rule set of a RULE-SET rule, nothing for MATCH, else the content.
QString ruleContentText(const Rule& rule);
// The text at the end: the sub-rule of a SUB-RULE rule, else the target; none when absent.
std::optional<QString> ruleTargetText(const Rule& rule);
// What the info button of an invalid row says.
QString ruleInvalidMessage(const Rule& rule);

// `design` with its hue turned towards `source` (at most 15 degrees), so the
// fixed greens and oranges sit with the theme's primary colour.
QColor harmonize(const QColor& design, const QColor& source);

// Select all: everything, unless everything is already selected.
std::set<qint64> selectAllToggled(const std::set<qint64>& selection, const std::vector<qint64>& all);

// The description under the mode cards.
QString overwriteTypeDesc(OverwriteType type);

// The fixed row height of every rule list: the body-large and body-medium line heights and 12.
double ruleItemHeightOf(double bodyLargeHeight, double bodyMediumHeight);

}  // namespace vantrel
