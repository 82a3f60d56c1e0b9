/*
 * Translates between rule lines such as "DOMAIN,example.com,DIRECT" and rule records.
 * Rule::parse() cuts a line into parts, sets the options aside and reads the rest as type,
 * condition and target, and rawValue() joins a record back into a line. The same splitter decides
 * whether a condition typed on its own would break a line apart. Rules also get a sort key here,
 * and their links to profiles a text key.
 */
#include "models/rule.h"

#include <algorithm>

#include <QStringList>

#include "common/indexing.h"
#include "common/log.h"
#include "common/snowflake.h"
#include "common/text_form.h"

namespace vantrel {

namespace {

// A position in the line rather than a copy of the text, so that parse() can later cut one span
// across several parts with the commas between them intact.
struct LinePart {
    qsizetype start = 0;
    qsizetype length = 0;
};

std::vector<LinePart> splitAtEveryComma(const QString& line) {
    std::vector<LinePart> parts;
    qsizetype start = 0;
    // Runs one step past the last character to push the final part; the end test comes first, so
    // line[i] is not read there. "a,b" gives {0,1} and {2,1}, and an empty line gives one empty
    // part.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == u',') {
            parts.push_back({start, i - start});
            start = i + 1;
        }
    }
    return parts;
}

// Splits at commas outside parentheses, so "AND,((DOMAIN,a),(NETWORK,udp)),P"
// keeps its condition whole. Unbalanced parentheses (a pattern with an escaped
// bracket) fall back to every comma; the condition is rejoined from the middle
// parts below either way.
std::vector<LinePart> splitTopLevel(const QString& line) {
    std::vector<LinePart> parts;
    qsizetype start = 0;
    int depth = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // A closing bracket without an opening one makes the depth meaningless, so the whole
            // line is split again from the start.
            if (--depth < 0) return splitAtEveryComma(line);
        } else if (c == u',' && depth == 0) {
            parts.push_back({start, i - start});
            start = i + 1;
        }
    }
    if (depth != 0) return splitAtEveryComma(line);
    parts.push_back({start, line.size() - start});
    return parts;
}

bool isOption(const QString& trimmed) { return trimmed == u"src" || trimmed == u"no-resolve"; }

}  // namespace

// Throws FormatError when fewer than two parts remain and UnknownRuleError when the type word is
// not known; parseRuleLines() relies on the difference. Only a truly empty line gives the DIRECT
// rule: one of blanks has no parts left and throws.
Rule Rule::parse(const QString& line, std::optional<qint64> id) {
    Rule rule;
    rule.id = snowflake().buildId(id);
    if (line.isEmpty()) {
        rule.ruleTarget = QStringLiteral("DIRECT");
        return rule;
    }
    const auto text = [&](const LinePart& p) { return line.mid(p.start, p.length).trimmed(); };

    std::vector<LinePart> positional;
    for (const LinePart& part : splitTopLevel(line)) {
        const QString trimmed = text(part);
        // Options are taken out before the parts are counted, so in "DOMAIN,a,P,no-resolve" the
        // last positional part is still the target P.
        if (trimmed == u"src") rule.src = true;
        else if (trimmed == u"no-resolve") rule.noResolve = true;
        // A blank part is no part, as an empty one: a trailing ", " must not
        // turn the target into the condition.
        if (!trimmed.isEmpty() && !isOption(trimmed)) positional.push_back(part);
    }
    if (positional.size() < 2) throw FormatError(QStringLiteral("Invalid rule: ") + line);

    const QString word = text(positional.front());
    const auto action = ruleActionFromValue(word);
    if (!action) throw UnknownRuleError(QStringLiteral("Unknown rule type %1 in rule: %2").arg(word, line));
    rule.ruleAction = *action;

    // The condition runs from the second part to the one before the target,
    // taken as written, so commas inside it survive.
    const LinePart& first = positional[1];
    // With two parts, as in "MATCH,DIRECT", there is no middle, and the span falls on the target
    // itself to keep the index in range.
    const LinePart& last = positional.size() == 2 ? positional[1] : positional[positional.size() - 2];
    // In "DOMAIN-REGEX,a{1,3}b,P" the middle parts are {13,3} and {17,3}, so the span starts at 13
    // with length 17 + 3 - 13 = 7 and gives "a{1,3}b" whole.
    const QString condition = line.mid(first.start, last.start + last.length - first.start).trimmed();
    const QString target = text(positional.back());

    // MATCH tests nothing: a part before its target is no condition to keep.
    if (rule.ruleAction == RuleAction::RULE_SET) rule.ruleProvider = condition;
    else if (ruleActionHasCondition(rule.ruleAction)) rule.content = condition;
    if (rule.ruleAction == RuleAction::SUB_RULE) rule.subRule = target;
    else rule.ruleTarget = target;
    return rule;
}

Rule Rule::init() {
    Rule rule;
    // A fixed id instead of a generated one, so all rules made here share it.
    rule.id = -1;
    rule.ruleAction = RuleAction::DOMAIN;
    rule.ruleTarget = QStringLiteral("DIRECT");
    return rule;
}

Json Rule::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    // Stores the name of the enum value, not the word that rawValue() writes into a rule line.
    j["ruleAction"] = toStd(enumName(ruleAction));
    j["content"] = toJsonValue(content);
    j["ruleTarget"] = toJsonValue(ruleTarget);
    j["ruleProvider"] = toJsonValue(ruleProvider);
    j["subRule"] = toJsonValue(subRule);
    j["noResolve"] = noResolve;
    j["src"] = src;
    j["order"] = toJsonValue(order);
    return j;
}

QString Rule::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("ruleAction", ruleAction)
        .field("content", content)
        .field("ruleTarget", ruleTarget)
        .field("ruleProvider", ruleProvider)
        .field("subRule", subRule)
        .field("noResolve", noResolve)
        .field("src", src)
        .field("order", order)
        .str();
}

// A missing condition or target becomes an empty part, so the parts after it keep their places.
// The options come out as "src" before "no-resolve", whatever order the parsed line had.
QString Rule::rawValue() const {
    QStringList parts{ruleActionValue(ruleAction)};
    if (ruleActionHasCondition(ruleAction))
        parts << (ruleAction == RuleAction::RULE_SET ? ruleProvider : content).value_or(QString());
    parts << (ruleAction == RuleAction::SUB_RULE ? subRule : ruleTarget).value_or(QString());
    if (ruleActionHasParams(ruleAction)) {
        if (src) parts << QStringLiteral("src");
        if (noResolve) parts << QStringLiteral("no-resolve");
    }
    return parts.join(QLatin1Char(','));
}

// A rule that already has a key comes back unchanged. Otherwise the new key has no lower bound and
// `firstOrder` as its upper one, which puts the rule ahead of the current first.
Rule Rule::autoOrder(const std::optional<QString>& firstOrder) const {
    if (order && !order->isEmpty()) return *this;
    Rule rule = *this;
    // An empty key sorts nowhere; treat it as no key rather than fail.
    const std::optional<QString> upper = firstOrder && !firstOrder->isEmpty() ? firstOrder : std::nullopt;
    rule.order = indexing().generateKeyBetween(std::nullopt, upper);
    return rule;
}

// For the logical types and SUB_RULE, commas inside balanced parentheses do no harm:
// "((DOMAIN,a),(NETWORK,udp))" stays one part and gives false, while "(a,b),c" gives two and true.
// With unbalanced parentheses the splitter counts each comma, so the answer is true.
bool ruleConditionSplitsLine(RuleAction action, const QString& condition) {
    if (!condition.contains(u',')) return false;
    switch (action) {
    case RuleAction::AND:
    case RuleAction::OR:
    case RuleAction::NOT:
    case RuleAction::SUB_RULE:
        return splitTopLevel(condition).size() > 1;
    default:
        return true;
    }
}

// Keeps the order of the lines. An unknown type costs only its own line, so one new kind of rule
// does not lose the rest; a FormatError is not handled here and ends the whole parse.
std::vector<Rule> parseRuleLines(const std::vector<QString>& lines) {
    std::vector<Rule> rules;
    rules.reserve(lines.size());
    for (const QString& line : lines) {
        try {
            rules.push_back(Rule::parse(line));
        } catch (const UnknownRuleError& e) {
            appLog(QStringLiteral("Skipped rule: ") + e.message(), LogLevel::warning);
        }
    }
    return rules;
}

QString ProfileRuleLink::toString() const {
    return RecordText(kTypeName)
        .field("profileId", profileId)
        .field("ruleId", ruleId)
        .field("scene", scene)
        .field("order", order)
        .str();
}

// Absent parts are left out together with their separator: profile 5 and rule 7 without a scene
// give "5_7", and rule 7 alone gives "7".
QString ProfileRuleLink::key() const {
    QStringList parts;
    if (profileId) parts << QString::number(*profileId);
    parts << QString::number(ruleId);
    if (scene) parts << enumName(*scene);
    return parts.join(QLatin1Char('_'));
}

}  // namespace vantrel
