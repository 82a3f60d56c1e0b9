#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "errors/errors.h"
#include "common/json.h"
#include "enum/enums.h"

namespace vantrel {

// A core rule line whose rule word names no rule action.
class UnknownRuleError : public FormatError {
public:
    using FormatError::FormatError;
};

// One rule of an overwrite: where connections that match a condition go.
struct Rule {
    qint64 id = -1;  // -1: not stored yet
    RuleAction ruleAction = RuleAction::DOMAIN;
    std::optional<QString> content;
    std::optional<QString> ruleTarget;
    std::optional<QString> ruleProvider;  // RULE-SET uses it in place of the content
    std::optional<QString> subRule;       // SUB-RULE uses it in place of the target
    bool noResolve = false;
    bool src = false;
    std::optional<QString> order;  // fractional order key

    static constexpr const char* kTypeName = "Rule";

    // Reads a core rule line such as "DOMAIN-SUFFIX,example.com,Proxy" (a new id
    // when none is given). Commas inside parentheses belong to the condition,
    // so logical rules keep their nested parts. A MATCH line has no condition:
    // "MATCH,Proxy" is the target Proxy alone. A line with fewer than two parts
    // fails with a FormatError, an unknown rule word with UnknownRuleError.
    static Rule parse(const QString& line, std::optional<qint64> id = std::nullopt);
    // The rule the editor starts from.
    static Rule init();

    Json toJson() const;
    QString toString() const;
    bool operator==(const Rule&) const = default;

    // The core rule line: rule word, condition (none for MATCH), target, then "src" and "no-resolve" where they apply.
    QString rawValue() const;
    // This rule with an order key before `firstOrder` (the key of the list's first rule), unless it has one.
    Rule autoOrder(const std::optional<QString>& firstOrder) const;
};

// True when `condition`, written into a rule line as it is, would add parts
// to the line, so that the core takes a piece of it for the target: any comma,
// or for the parenthesised conditions of AND, OR, NOT and SUB-RULE a comma
// outside the parentheses.
bool ruleConditionSplitsLine(RuleAction action, const QString& condition);

// Reads many rule lines (each with a new id). A line with an unknown rule word
// is skipped with a warning, so one rule the app does not know does not lose
// the others; any other unreadable line fails the whole read.
std::vector<Rule> parseRuleLines(const std::vector<QString>& lines);

// Ties a stored rule to its use: a global rule, or one added to, disabled for
// or part of the custom overwrite of a profile.
struct ProfileRuleLink {
    std::optional<qint64> profileId;
    qint64 ruleId = 0;
    std::optional<RuleScene> scene;
    std::optional<QString> order;

    static constexpr const char* kTypeName = "ProfileRuleLink";

    QString toString() const;
    bool operator==(const ProfileRuleLink&) const = default;

    // "5_123_added": the present parts of profile id, rule id and scene; the link rows' primary key.
    QString key() const;
};

}  // namespace vantrel
