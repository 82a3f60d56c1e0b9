#pragma once

#include <optional>
#include <set>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "common/json.h"
#include "database/companion.h"
#include "database/table.h"
#include "enum/enums.h"
#include "models/rule.h"

namespace vantrel::db {

// One row of "rules" as read. A rule's position lives on its links.
struct RawRule {
    qint64 id = 0;
    RuleAction ruleAction = RuleAction::DOMAIN;
    std::optional<QString> content;
    std::optional<QString> ruleTarget;
    std::optional<QString> ruleProvider;
    std::optional<QString> subRule;
    bool noResolve = false;
    bool src = false;

    static constexpr const char* kTypeName = "RawRule";
    // The columns fromRow expects first, in this order, qualified by `alias`.
    static QString selectColumns(const QString& alias);
    static RawRule fromRow(const Row& row);

    // The rule with the order key of the link it was reached through, if any.
    Rule toRule(std::optional<QString> order = std::nullopt) const;
    Json toJson() const;
    QString toString() const;
    bool operator==(const RawRule&) const = default;
};

// One row of "profile_rule_mapping" as read.
struct RawProfileRuleLink {
    QString id;  // the link key
    std::optional<qint64> profileId;
    qint64 ruleId = 0;
    std::optional<RuleScene> scene;
    std::optional<QString> order;

    static constexpr const char* kTypeName = "RawProfileRuleLink";
    static RawProfileRuleLink fromRow(const Row& row);  // columns id, profile_id, rule_id, scene, order

    ProfileRuleLink toLink() const;
    Json toJson() const;
    QString toString() const;
    bool operator==(const RawProfileRuleLink&) const = default;
};

struct RulesCompanion {
    Field<qint64> id;
    Field<RuleAction> ruleAction;
    Field<std::optional<QString>> content;
    Field<std::optional<QString>> ruleTarget;
    Field<std::optional<QString>> ruleProvider;
    Field<std::optional<QString>> subRule;
    Field<bool> noResolve;
    Field<bool> src;

    static constexpr const char* kTable = "rules";
    static constexpr const char* kPrimaryKey = "id";

    static RulesCompanion insert(RuleAction ruleAction);
    Columns columns() const;
    QString toString() const;
    bool operator==(const RulesCompanion&) const = default;
};

struct ProfileRuleLinksCompanion {
    Field<QString> id;
    Field<std::optional<qint64>> profileId;
    Field<qint64> ruleId;
    Field<std::optional<RuleScene>> scene;
    Field<std::optional<QString>> order;
    Field<qint64> rowid;

    static constexpr const char* kTable = "profile_rule_mapping";
    static constexpr const char* kPrimaryKey = "id";

    static ProfileRuleLinksCompanion insert(QString id, qint64 ruleId);
    Columns columns() const;
    QString toString() const;
    bool operator==(const ProfileRuleLinksCompanion&) const = default;
};

// All eight rule columns; the rule's order is not one of them.
RulesCompanion toCompanion(const Rule& rule);
// Keyed by the link key; `order` replaces the link's own when given.
ProfileRuleLinksCompanion toCompanion(const ProfileRuleLink& link, std::optional<QString> order = std::nullopt);

// Rules and the links that place them: in the global list (no profile, no
// scene), or in a profile's added, custom or disabled set.
class RulesDao {
public:
    explicit RulesDao(DatabaseWorker& db) : m_db(db) {}

    // The rules of one list in the order of their links: without a profile
    // the global list, else the profile's list of `scene`.
    Selection<std::vector<Rule>> query(std::optional<qint64> profileId = std::nullopt,
                                       std::optional<RuleScene> scene = std::nullopt) const;
    Selection<std::vector<Rule>> queryProfileAddedRules(qint64 profileId) const;
    Selection<std::vector<Rule>> queryProfileCustomRules(qint64 profileId) const;
    Selection<std::vector<Rule>> queryProfileDisabledRules(qint64 profileId) const;
    Selection<qint64> profileCustomRulesCount(qint64 profileId) const;
    // The rules a profile in standard mode applies: the global rules, then its
    // added rules, each list from the greatest key down, less those it disables.
    Selection<std::vector<Rule>> queryAddedRules(qint64 profileId) const;
    // Every rule (without order) and every link, as stored: a backup's content.
    Selection<std::vector<Rule>> allRules() const;
    Selection<std::vector<ProfileRuleLink>> allLinks() const;

    // Upserts the rule and, in the same transaction, its link in the given
    // list, carrying the rule's order key.
    QCoro::Task<qint64> put(Rule rule, std::optional<qint64> profileId = std::nullopt,
                            std::optional<RuleScene> scene = std::nullopt);
    QCoro::Task<qint64> putProfileAddedRule(qint64 profileId, Rule rule);
    QCoro::Task<qint64> putProfileCustomRule(qint64 profileId, Rule rule);

    // Sets the order key of one link; gives the number of links changed.
    QCoro::Task<qint64> order(QString key, qint64 ruleId, std::optional<qint64> profileId = std::nullopt,
                              std::optional<RuleScene> scene = std::nullopt);
    QCoro::Task<qint64> orderGlobalRule(QString key, qint64 ruleId);
    QCoro::Task<qint64> orderProfileAddedRule(qint64 profileId, QString key, qint64 ruleId);
    QCoro::Task<qint64> orderProfileCustomRule(qint64 profileId, QString key, qint64 ruleId);

    // Deletes the rules with these ids and every link to them, together.
    QCoro::Task<> delAll(std::set<qint64> ruleIds);

    QCoro::Task<qint64> putDisabledLink(qint64 profileId, qint64 ruleId);
    // True when the link existed and was deleted.
    QCoro::Task<bool> delDisabledLink(qint64 profileId, qint64 ruleId);

    // Retargets the profile's custom rules that target `oldName` exactly.
    QCoro::Task<qint64> renameCustomRuleTarget(qint64 profileId, QString newName, QString oldName);

    // Queues what makes both tables hold exactly the given rules and links
    // (the links keyed afresh in list order), sparing the links `keep`
    // matches and the rules they point at.
    void restoreWithBatch(Batch& batch, const std::vector<Rule>& rules, const std::vector<ProfileRuleLink>& links,
                          const Filter& keep = Filter::none()) const;
    // Queues what makes `rules`, in list order, the profile's custom rules,
    // then drops every rule no link points at.
    void setWithBatch(Batch& batch, const std::vector<Rule>& rules, qint64 profileId) const;

    // Gives every link a fresh order key (see resetLinkOrders).
    QCoro::Task<> resetOrders();

private:
    DatabaseWorker& m_db;
};

// Re-keys every link under its link key with a fresh order key; within each
// list the greater old key gets the smaller new one. A row stored under any
// other id is moved to its key, not copied.
void resetLinkOrders(Connection& c);

// The statement of renameCustomRuleTarget, for use inside another write.
qint64 renameCustomRuleTarget(Connection& c, qint64 profileId, const QString& newName, const QString& oldName);

}  // namespace vantrel::db
