/*
 * Moves rules and their list links between SQLite rows and the model types. Reading goes from a
 * SELECT whose columns stand in the order fromRow expects, through a raw row struct, to Rule or
 * ProfileRuleLink; writing goes through toCompanion, whose columns() names the values to store. A
 * rule's row holds no position: the order key sits on the link, so one rule can stand in several
 * lists at different places. Where several rows change together they are queued in a Batch, and
 * the sequence matters: a rule goes in before the links that refer to it.
 */
#include "database/rules_dao.h"

#include "common/indexing.h"
#include "common/text_form.h"
#include "database/converters.h"

namespace vantrel::db {

namespace {

// The count doubles as the index of the column after them: selections that append the link's order
// find it at 8.
constexpr int kRuleColumns = 8;  // RawRule::fromRow reads columns 0 to 7

const TableSet& ruleTables() {
    static const TableSet tables{QStringLiteral("rules"), QStringLiteral("profile_rule_mapping")};
    return tables;
}

const TableSet& linkTable() {
    static const TableSet tables{QStringLiteral("profile_rule_mapping")};
    return tables;
}

Value sceneValue(RuleScene scene) { return enumName(scene); }

// The rules of rows made of RawRule's columns followed by the link's order.
std::vector<Rule> rulesWithOrder(Connection& c, const QString& sql, const Params& params) {
    // Needs the link's order right after the rule columns; a null there leaves the rule without an
    // order.
    std::vector<Rule> out;
    for (const auto& row : c.query(sql, params)) out.push_back(RawRule::fromRow(row).toRule(row.optionalText(kRuleColumns)));
    return out;
}

// The joined selection of one list: rules with their links, by the link's key.
struct ListStatement {
    QString from;  // FROM … WHERE …
    Params params;
};

// Both forms join on the rule, so a rule appears once per matching link. Without a profile the
// scene is ignored and nothing is bound; with profile 7 and a scene, 7 and the scene's name are
// bound in that order. With a profile but no scene a null is bound, and since no comparison with
// NULL is true in SQL, the list comes out empty.
ListStatement listStatement(std::optional<qint64> profileId, std::optional<RuleScene> scene) {
    ListStatement s;
    s.from = QStringLiteral(" FROM \"rules\" r INNER JOIN \"profile_rule_mapping\" l ON l.\"rule_id\" = r.\"id\" WHERE ");
    if (!profileId) {
        s.from += QStringLiteral("l.\"profile_id\" IS NULL");
    } else {
        s.from += QStringLiteral("l.\"profile_id\" = ? AND l.\"scene\" IS NOT NULL AND l.\"scene\" = ?");
        s.params = {*profileId, scene ? sceneValue(*scene) : null()};
    }
    return s;
}

}  // namespace

// ---- rows ------------------------------------------------------------------------

QString RawRule::selectColumns(const QString& alias) {
    // Each %1 takes the same prefix: alias r gives r."id", r."rule_action" and so on, an empty
    // alias the bare column names. The join needs the alias, as both of its tables have an "id".
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1\"id\", %1\"rule_action\", %1\"content\", %1\"rule_target\", %1\"rule_provider\", "
                          "%1\"sub_rule\", %1\"no_resolve\", %1\"src\"")
        .arg(p);
}

// Reads by position: a column moved in selectColumns has to move here too, and an added one also
// raises kRuleColumns.
RawRule RawRule::fromRow(const Row& row) {
    RawRule raw;
    raw.id = row.integer(0);
    raw.ruleAction = enumFromSql<RuleAction>(row.text(1));
    raw.content = row.optionalText(2);
    raw.ruleTarget = row.optionalText(3);
    raw.ruleProvider = row.optionalText(4);
    raw.subRule = row.optionalText(5);
    raw.noResolve = row.boolean(6);
    raw.src = row.boolean(7);
    return raw;
}

Rule RawRule::toRule(std::optional<QString> order) const {
    Rule rule;
    rule.id = id;
    rule.ruleAction = ruleAction;
    rule.content = content;
    rule.ruleTarget = ruleTarget;
    rule.ruleProvider = ruleProvider;
    rule.subRule = subRule;
    rule.noResolve = noResolve;
    rule.src = src;
    rule.order = std::move(order);
    return rule;
}

Json RawRule::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["ruleAction"] = toStd(enumName(ruleAction));
    j["content"] = toJsonValue(content);
    j["ruleTarget"] = toJsonValue(ruleTarget);
    j["ruleProvider"] = toJsonValue(ruleProvider);
    j["subRule"] = toJsonValue(subRule);
    j["noResolve"] = noResolve;
    j["src"] = src;
    return j;
}

QString RawRule::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("ruleAction", ruleAction)
        .field("content", content)
        .field("ruleTarget", ruleTarget)
        .field("ruleProvider", ruleProvider)
        .field("subRule", subRule)
        .field("noResolve", noResolve)
        .field("src", src)
        .str();
}

RawProfileRuleLink RawProfileRuleLink::fromRow(const Row& row) {
    RawProfileRuleLink raw;
    raw.id = row.text(0);
    raw.profileId = row.optionalInteger(1);
    raw.ruleId = row.integer(2);
    // A null scene skips the enum conversion and stays empty; links of the global list have none.
    if (const auto scene = row.optionalText(3)) raw.scene = enumFromSql<RuleScene>(*scene);
    raw.order = row.optionalText(4);
    return raw;
}

ProfileRuleLink RawProfileRuleLink::toLink() const { return ProfileRuleLink{profileId, ruleId, scene, order}; }

Json RawProfileRuleLink::toJson() const {
    Json j = Json::object();
    j["id"] = toJsonValue(id);
    j["profileId"] = toJsonValue(profileId);
    j["ruleId"] = ruleId;
    // Both branches are made Json because the conditional operator needs a common type.
    j["scene"] = scene ? Json(toStd(enumName(*scene))) : Json(nullptr);
    j["order"] = toJsonValue(order);
    return j;
}

QString RawProfileRuleLink::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("profileId", profileId)
        .field("ruleId", ruleId)
        .field("scene", scene)
        .field("order", order)
        .str();
}

// ---- companions ------------------------------------------------------------------

RulesCompanion RulesCompanion::insert(RuleAction ruleAction) {
    // Besides the id, the action is the one column that is NOT NULL without a default. With the id
    // left out SQLite assigns it, as an INTEGER primary key is the rowid; no_resolve and src fall
    // back to the schema's 0.
    RulesCompanion c;
    c.ruleAction = ruleAction;
    return c;
}

// Lists just the fields that were set. A field set to an empty optional still counts as present
// and writes NULL, unlike a field that was never set.
Columns RulesCompanion::columns() const {
    Columns out;
    if (id.present()) out.push_back({"id", id.value()});
    if (ruleAction.present()) out.push_back({"rule_action", sqlValue(ruleAction.value())});
    if (content.present()) out.push_back({"content", sqlValue(content.value())});
    if (ruleTarget.present()) out.push_back({"rule_target", sqlValue(ruleTarget.value())});
    if (ruleProvider.present()) out.push_back({"rule_provider", sqlValue(ruleProvider.value())});
    if (subRule.present()) out.push_back({"sub_rule", sqlValue(subRule.value())});
    if (noResolve.present()) out.push_back({"no_resolve", sqlValue(noResolve.value())});
    if (src.present()) out.push_back({"src", sqlValue(src.value())});
    return out;
}

QString RulesCompanion::toString() const {
    return RecordText(QStringLiteral("RulesCompanion"))
        .field("id", id)
        .field("ruleAction", ruleAction)
        .field("content", content)
        .field("ruleTarget", ruleTarget)
        .field("ruleProvider", ruleProvider)
        .field("subRule", subRule)
        .field("noResolve", noResolve)
        .field("src", src)
        .str();
}

// Takes the id as the caller gives it; unlike toCompanion, nothing here derives it from the link's
// key.
ProfileRuleLinksCompanion ProfileRuleLinksCompanion::insert(QString id, qint64 ruleId) {
    ProfileRuleLinksCompanion c;
    c.id = std::move(id);
    c.ruleId = ruleId;
    return c;
}

Columns ProfileRuleLinksCompanion::columns() const {
    Columns out;
    if (id.present()) out.push_back({"id", id.value()});
    if (profileId.present()) out.push_back({"profile_id", sqlValue(profileId.value())});
    if (ruleId.present()) out.push_back({"rule_id", ruleId.value()});
    if (scene.present()) out.push_back({"scene", sqlValue(scene.value())});
    if (order.present()) out.push_back({"order", sqlValue(order.value())});
    // SQLite's own row number, which exists beside the id because that primary key is TEXT.
    // toCompanion leaves it unset.
    if (rowid.present()) out.push_back({"rowid", rowid.value()});
    return out;
}

QString ProfileRuleLinksCompanion::toString() const {
    return RecordText(QStringLiteral("ProfileRuleLinksCompanion"))
        .field("id", id)
        .field("profileId", profileId)
        .field("ruleId", ruleId)
        .field("scene", scene)
        .field("order", order)
        .field("rowid", rowid)
        .str();
}

// As each column is set, an upsert of the result overwrites the stored row in full: a rule with
// empty content clears the content stored before.
RulesCompanion toCompanion(const Rule& rule) {
    RulesCompanion c;
    c.id = rule.id;
    c.ruleAction = rule.ruleAction;
    c.content = rule.content;
    c.ruleTarget = rule.ruleTarget;
    c.ruleProvider = rule.ruleProvider;
    c.subRule = rule.subRule;
    c.noResolve = rule.noResolve;
    c.src = rule.src;
    return c;
}

ProfileRuleLinksCompanion toCompanion(const ProfileRuleLink& link, std::optional<QString> order) {
    ProfileRuleLinksCompanion c;
    c.id = link.key();
    c.profileId = link.profileId;
    c.ruleId = link.ruleId;
    c.scene = link.scene;
    // Passing nullopt can't clear an order, since it falls back to the link's own; the column
    // becomes null when the link has none either.
    c.order = order ? std::move(order) : link.order;
    return c;
}

// ---- selections ------------------------------------------------------------------

Selection<std::vector<Rule>> RulesDao::query(std::optional<qint64> profileId, std::optional<RuleScene> scene) const {
    // Links with a null order come first, as SQLite sorts NULL lowest. The lambda holds copies of
    // the statement and its parameters, since these locals are gone once the method returns.
    const ListStatement list = listStatement(profileId, scene);
    const QString sql = QStringLiteral("SELECT ") + RawRule::selectColumns(QStringLiteral("r")) +
                        QStringLiteral(", l.\"order\"") + list.from + QStringLiteral(" ORDER BY l.\"order\" ASC");
    return Selection<std::vector<Rule>>(m_db, ruleTables(),
                                        [sql, params = list.params](Connection& c) { return rulesWithOrder(c, sql, params); });
}

Selection<std::vector<Rule>> RulesDao::queryProfileAddedRules(qint64 profileId) const {
    return query(profileId, RuleScene::added);
}

Selection<std::vector<Rule>> RulesDao::queryProfileCustomRules(qint64 profileId) const {
    return query(profileId, RuleScene::custom);
}

Selection<std::vector<Rule>> RulesDao::queryProfileDisabledRules(qint64 profileId) const {
    return query(profileId, RuleScene::disabled);
}

Selection<qint64> RulesDao::profileCustomRulesCount(qint64 profileId) const {
    // Shares its FROM and WHERE with queryProfileCustomRules, so the count agrees with the length
    // of that list.
    const ListStatement list = listStatement(profileId, RuleScene::custom);
    const QString sql = QStringLiteral("SELECT COUNT(*)") + list.from;
    return Selection<qint64>(m_db, ruleTables(), [sql, params = list.params](Connection& c) { return countOf(c, sql, params); });
}

Selection<std::vector<Rule>> RulesDao::queryAddedRules(qint64 profileId) const {
    // The subquery drops rules this profile disables, whether they came in as global or as added.
    // "profile_id IS NULL" is 1 for a global link and 0 for an added one, so descending order puts
    // the global ones first. Numbered parameters let ?1, the profile, be bound once and used
    // twice. A rule that is both global and added shows up twice. NOT IN relies on rule_id being
    // NOT NULL: a single NULL in the subquery would leave no rule in the result.
    const QString sql =
        QStringLiteral("SELECT ") + RawRule::selectColumns(QStringLiteral("r")) +
        QStringLiteral(", l.\"order\" FROM \"rules\" r INNER JOIN \"profile_rule_mapping\" l ON l.\"rule_id\" = r.\"id\" "
                       "WHERE (l.\"profile_id\" IS NULL OR (l.\"profile_id\" = ?1 AND l.\"scene\" = ?2)) "
                       "AND r.\"id\" NOT IN (SELECT \"rule_id\" FROM \"profile_rule_mapping\" "
                       "WHERE \"profile_id\" = ?1 AND \"scene\" = ?3) "
                       "ORDER BY (l.\"profile_id\" IS NULL) DESC, l.\"order\" DESC");
    const Params params{profileId, sceneValue(RuleScene::added), sceneValue(RuleScene::disabled)};
    return Selection<std::vector<Rule>>(m_db, ruleTables(), [sql, params](Connection& c) { return rulesWithOrder(c, sql, params); });
}

Selection<std::vector<Rule>> RulesDao::allRules() const {
    // Names the rules table alone because no link is read. With no ORDER BY, the sequence of the
    // rules isn't promised.
    return Selection<std::vector<Rule>>(m_db, TableSet{QStringLiteral("rules")}, [](Connection& c) {
        std::vector<Rule> out;
        const QString sql = QStringLiteral("SELECT ") + RawRule::selectColumns(QString()) + QStringLiteral(" FROM \"rules\"");
        for (const auto& row : c.query(sql)) out.push_back(RawRule::fromRow(row).toRule());
        return out;
    });
}

Selection<std::vector<ProfileRuleLink>> RulesDao::allLinks() const {
    return Selection<std::vector<ProfileRuleLink>>(m_db, linkTable(), [](Connection& c) {
        std::vector<ProfileRuleLink> out;
        for (const auto& row : c.query(QStringLiteral(
                 "SELECT \"id\", \"profile_id\", \"rule_id\", \"scene\", \"order\" FROM \"profile_rule_mapping\"")))
            out.push_back(RawProfileRuleLink::fromRow(row).toLink());
        return out;
    });
}

// ---- writes ----------------------------------------------------------------------

QCoro::Task<qint64> RulesDao::put(Rule rule, std::optional<qint64> profileId, std::optional<RuleScene> scene) {
    // The rule is queued first because the link's rule_id refers to it. The rule should carry its
    // order key: one taken from allRules has none, and the link's order would then be stored as
    // null.
    Batch batch;
    batch.upsert(toCompanion(rule));
    // The link is written whatever the rule's upsert reports: an edited rule
    // keeps its link current, a new one gets it.
    batch.upsert(toCompanion(ProfileRuleLink{profileId, rule.id, scene, rule.order}));
    auto job = [batch = std::move(batch)](Connection& c) {
        batch.run(c);
        // Read inside the job, right after the batch, before another write can move it. When the
        // link went in as a new row this is the link's rowid, not the rule's id.
        return c.lastInsertRowId();
    };
    const qint64 rowId = co_await m_db.write(ruleTables(), job);
    co_return rowId;
}

QCoro::Task<qint64> RulesDao::putProfileAddedRule(qint64 profileId, Rule rule) {
    return put(std::move(rule), profileId, RuleScene::added);
}

QCoro::Task<qint64> RulesDao::putProfileCustomRule(qint64 profileId, Rule rule) {
    return put(std::move(rule), profileId, RuleScene::custom);
}

QCoro::Task<qint64> RulesDao::order(QString key, qint64 ruleId, std::optional<qint64> profileId,
                                    std::optional<RuleScene> scene) {
    // Profile, rule and scene together single out the link. An UPDATE creates nothing, so a rule
    // that isn't in the list gives 0.
    Filter where = Filter::equals("profile_id", sqlValue(profileId)) && Filter::equals("rule_id", ruleId) &&
                   Filter::equals("scene", scene ? sceneValue(*scene) : null());
    // Placeholders are filled by position: the key belongs to the ? in SET, ahead of those in
    // WHERE, so it has to lead the list.
    Params params{key};
    params.insert(params.end(), where.params.begin(), where.params.end());
    auto job = [sql = QStringLiteral("UPDATE \"profile_rule_mapping\" SET \"order\" = ? WHERE ") + where.sql,
                params = std::move(params)](Connection& c) { return c.execute(sql, params); };
    const qint64 changed = co_await m_db.write(linkTable(), job);
    co_return changed;
}

QCoro::Task<qint64> RulesDao::orderGlobalRule(QString key, qint64 ruleId) { return order(std::move(key), ruleId); }

QCoro::Task<qint64> RulesDao::orderProfileAddedRule(qint64 profileId, QString key, qint64 ruleId) {
    return order(std::move(key), ruleId, profileId, RuleScene::added);
}

QCoro::Task<qint64> RulesDao::orderProfileCustomRule(qint64 profileId, QString key, qint64 ruleId) {
    return order(std::move(key), ruleId, profileId, RuleScene::custom);
}

QCoro::Task<> RulesDao::delAll(std::set<qint64> ruleIds) {
    const std::vector<qint64> ids(ruleIds.begin(), ruleIds.end());
    Batch batch;
    // Links go first, so at no step does a link point at a deleted rule, and the result doesn't
    // depend on the schema's ON DELETE CASCADE, which SQLite applies just when foreign keys are
    // enabled.
    batch.remove("profile_rule_mapping", Filter::in("rule_id", ids));
    batch.remove("rules", Filter::in("id", ids));
    co_await commit(m_db, batch);
}

QCoro::Task<qint64> RulesDao::putDisabledLink(qint64 profileId, qint64 ruleId) {
    // Disabling adds a link and leaves the rule row alone. The link has no order key, so its order
    // is stored as null.
    const ProfileRuleLinksCompanion link = toCompanion(ProfileRuleLink{profileId, ruleId, RuleScene::disabled, std::nullopt});
    // The db:: prefix is needed: inside the class, put names the member function, which hides the
    // free one.
    const qint64 rowId = co_await db::put(m_db, link);
    co_return rowId;
}

QCoro::Task<bool> RulesDao::delDisabledLink(qint64 profileId, qint64 ruleId) {
    // Builds the key from the same values as putDisabledLink, so the row is found by its primary
    // key.
    const QString key = ProfileRuleLink{profileId, ruleId, RuleScene::disabled, std::nullopt}.key();
    const Filter link = Filter::equals("id", key);
    const qint64 removed = co_await db::remove(m_db, "profile_rule_mapping", link);
    co_return removed > 0;
}

// The custom links decide which rules qualify, but the change lands on the rule row itself, so a
// rule that is also linked from another list shows the new target there too. A null target never
// matches. The values bind in placeholder order: new name, old name, profile, scene.
qint64 renameCustomRuleTarget(Connection& c, qint64 profileId, const QString& newName, const QString& oldName) {
    return c.execute(QStringLiteral("UPDATE \"rules\" SET \"rule_target\" = ? WHERE \"rule_target\" = ? AND \"id\" IN "
                                    "(SELECT \"rule_id\" FROM \"profile_rule_mapping\" "
                                    "WHERE \"profile_id\" = ? AND \"scene\" = ?)"),
                     {newName, oldName, profileId, sceneValue(RuleScene::custom)});
}

QCoro::Task<qint64> RulesDao::renameCustomRuleTarget(qint64 profileId, QString newName, QString oldName) {
    auto job = [profileId, newName, oldName](Connection& c) { return db::renameCustomRuleTarget(c, profileId, newName, oldName); };
    // The links are read but not changed, so rules is the one table named as written.
    const TableSet tables{QStringLiteral("rules")};
    const qint64 changed = co_await m_db.write(tables, job);
    co_return changed;
}

void RulesDao::restoreWithBatch(Batch& batch, const std::vector<Rule>& rules, const std::vector<ProfileRuleLink>& links,
                                const Filter& keep) const {
    std::vector<qint64> ruleIds;
    for (const auto& rule : rules) {
        batch.upsert(toCompanion(rule));
        ruleIds.push_back(rule.id);
    }
    // Selects the rules behind kept links. The SQL of keep is set into this subquery and used
    // again on the link table below, so it has to be written in terms of profile_rule_mapping
    // columns.
    const Filter keptRules{QStringLiteral("\"id\" IN (SELECT \"rule_id\" FROM \"profile_rule_mapping\" WHERE ") +
                               keep.sql + QLatin1Char(')'),
                           keep.params};
    // With rules 1 and 2 given, 1 to 4 stored and a kept link to rule 3, this deletes 4 alone.
    batch.remove("rules", Filter::notIn("id", ruleIds) && !keptRules);

    // One run of keys covers the whole vector, across profiles and scenes; each list inside it
    // keeps its relative sequence. Order values the links carry are replaced.
    const std::vector<QString> keys = indexing().generateNKeysBetween(int(links.size()));
    std::vector<QString> linkKeys;
    for (std::size_t i = 0; i < links.size(); ++i) {
        batch.upsert(toCompanion(links[i], keys[i]));
        linkKeys.push_back(links[i].key());
    }
    // Compares link keys, the same ids the upserts above write, so the fresh links aren't caught
    // by this cleanup.
    batch.remove("profile_rule_mapping", Filter::notIn("id", linkKeys) && !keep);
}

// Replaces the custom links wholesale, removing the old ones before the new ones are queued. If
// the list was 1, 2, 3 and becomes 2, 4, the links to 1 and 3 vanish while 2 and 4 get new keys.
// Positions come from the vector; an order carried by a rule is ignored.
void RulesDao::setWithBatch(Batch& batch, const std::vector<Rule>& rules, qint64 profileId) const {
    for (const auto& rule : rules) batch.upsert(toCompanion(rule));
    batch.remove("profile_rule_mapping",
                 Filter::equals("profile_id", profileId) && Filter::equals("scene", sceneValue(RuleScene::custom)));
    const std::vector<QString> keys = indexing().generateNKeysBetween(int(rules.size()));
    for (std::size_t i = 0; i < rules.size(); ++i)
        batch.upsert(toCompanion(ProfileRuleLink{profileId, rules[i].id, RuleScene::custom, keys[i]}));
    // Has to come last, as a rule new to the list may have no link until the loop above has run.
    // The sweep isn't limited to this profile: rule 1 of the example stays if another list links
    // to it.
    batch.remove("rules", Filter{QStringLiteral("\"id\" NOT IN (SELECT \"rule_id\" FROM \"profile_rule_mapping\")"), {}});
}

// Keys are dealt out in one run over the sorted rows: old keys a2, a1, a0 of one list get the
// first, second and third new key, which turns the list round. A second call turns it back, so the
// call is not idempotent. Profiles are mixed within a scene, which is fine because a list compares
// the keys of its own links. Null orders sort last and get the later keys; the id settles ties.
void resetLinkOrders(Connection& c) {
    const auto rows = c.query(QStringLiteral("SELECT \"id\", \"profile_id\", \"rule_id\", \"scene\", \"order\" "
                                             "FROM \"profile_rule_mapping\" "
                                             "ORDER BY \"scene\" ASC, \"order\" DESC NULLS LAST, \"id\" DESC"));
    std::vector<RawProfileRuleLink> links;
    links.reserve(rows.size());
    for (const auto& row : rows) links.push_back(RawProfileRuleLink::fromRow(row));
    const std::vector<QString> keys = indexing().generateNKeysBetween(int(links.size()));
    Batch batch;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const ProfileRuleLink link = links[i].toLink();
        // An upsert under the link key wouldn't touch a row stored under a different id, and the
        // link would then exist twice; hence the delete first.
        if (links[i].id != link.key()) batch.remove("profile_rule_mapping", Filter::equals("id", links[i].id));
        batch.upsert(toCompanion(link, keys[i]));
    }
    batch.run(c);
}

QCoro::Task<> RulesDao::resetOrders() {
    auto job = [](Connection& c) { resetLinkOrders(c); };
    co_await m_db.write(linkTable(), job);
}

}  // namespace vantrel::db
