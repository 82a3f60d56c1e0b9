/*
 * Stores the proxy groups of profiles and keeps references to them in step when one is renamed.
 * Rows are read by column number into RawProxyGroup, which still holds the type as text, and then
 * become ProxyGroup; writes pass through toCompanion() and columns(). A group's place is a text
 * key instead of a number, so moving one group rewrites one row. Renaming runs as a single job on
 * one connection: it checks the new name first, then rewrites member lists and rule targets, and
 * stores the group last.
 */
#include "database/proxy_groups_dao.h"

#include <algorithm>

#include "common/indexing.h"
#include "common/text_form.h"
#include "database/converters.h"
#include "database/rules_dao.h"

namespace vantrel::db {

namespace {

const TableSet& groupsTable() {
    static const TableSet tables{QStringLiteral("proxy_groups")};
    return tables;
}

// Keeps NULL apart from an empty list: NULL gives no value, while a stored list without entries
// gives a present, empty vector. listValue() is the reverse.
std::optional<std::vector<QString>> optionalList(const Row& row, int index) {
    const auto text = row.optionalText(index);
    if (!text) return std::nullopt;
    return StringListConverter::fromSql(*text);
}

Value listValue(const std::optional<std::vector<QString>>& list) {
    return list ? Value(StringListConverter::toSql(*list)) : null();
}

// The statement must select exactly selectColumns(), since fromRow() goes by position. A row whose
// type cannot be parsed makes the whole read fail; it is not skipped.
std::vector<ProxyGroup> groupsOf(Connection& c, const QString& sql, const Params& params) {
    std::vector<ProxyGroup> out;
    for (const auto& row : c.query(sql, params)) out.push_back(RawProxyGroup::fromRow(row).toProxyGroup());
    return out;
}

}  // namespace

const QString& RawProxyGroup::selectColumns() {
    // The order matters: fromRow() uses the plain numbers 0 for "id" to 21 for "order". A column
    // inserted in the middle means renumbering each read after it, so adding at the end is the
    // smaller change.
    static const QString columns = QStringLiteral(
        "\"id\", \"profile_id\", \"name\", \"type\", \"proxies\", \"use\", \"url\", \"interval\", \"timeout\", "
        "\"max_failed_times\", \"lazy\", \"disable_u_d_p\", \"filter\", \"exclude_filter\", \"exclude_type\", "
        "\"expected_status\", \"include_all\", \"include_all_proxies\", \"include_all_providers\", \"hidden\", \"icon\", "
        "\"order\"");
    return columns;
}

RawProxyGroup RawProxyGroup::fromRow(const Row& row) {
    RawProxyGroup raw;
    raw.id = row.integer(0);
    // Apart from the id, name and type, each column may be NULL and is read through an optional
    // reader, so an unset option stays distinct from false or 0.
    raw.profileId = row.optionalInteger(1);
    raw.name = row.text(2);
    raw.type = row.text(3);
    raw.proxies = optionalList(row, 4);
    raw.use = optionalList(row, 5);
    raw.url = row.optionalText(6);
    raw.interval = row.optionalInteger(7);
    raw.timeout = row.optionalInteger(8);
    raw.maxFailedTimes = row.optionalInteger(9);
    raw.lazy = row.optionalBoolean(10);
    raw.disableUDP = row.optionalBoolean(11);
    raw.filter = row.optionalText(12);
    raw.excludeFilter = row.optionalText(13);
    raw.excludeType = row.optionalText(14);
    raw.expectedStatus = row.optionalText(15);
    raw.includeAll = row.optionalBoolean(16);
    raw.includeAllProxies = row.optionalBoolean(17);
    raw.includeAllProviders = row.optionalBoolean(18);
    raw.hidden = row.optionalBoolean(19);
    raw.icon = row.optionalText(20);
    // The key is text here, unlike the integer position of a profile.
    raw.order = row.optionalText(21);
    return raw;
}

ProxyGroup RawProxyGroup::toProxyGroup() const {
    ProxyGroup g;
    g.profileId = profileId;
    g.id = id;
    g.name = name;
    // The one field that is converted and not just copied. groupTypeValue() in toCompanion() turns
    // it back into the stored text.
    g.type = parseGroupType(type);
    g.proxies = proxies;
    g.use = use;
    g.interval = interval;
    g.lazy = lazy;
    g.disableUDP = disableUDP;
    g.url = url;
    g.timeout = timeout;
    g.maxFailedTimes = maxFailedTimes;
    g.filter = filter;
    g.excludeFilter = excludeFilter;
    g.excludeType = excludeType;
    g.expectedStatus = expectedStatus;
    g.includeAll = includeAll;
    g.includeAllProxies = includeAllProxies;
    g.includeAllProviders = includeAllProviders;
    g.hidden = hidden;
    g.icon = icon;
    g.order = order;
    return g;
}

Json RawProxyGroup::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["profileId"] = toJsonValue(profileId);
    j["name"] = toJsonValue(name);
    // The type goes out as the stored text, so a row with a type that toProxyGroup() would refuse
    // can still be exported.
    j["type"] = toJsonValue(type);
    j["proxies"] = toJsonValue(proxies);
    j["use"] = toJsonValue(use);
    j["url"] = toJsonValue(url);
    j["interval"] = toJsonValue(interval);
    j["timeout"] = toJsonValue(timeout);
    j["maxFailedTimes"] = toJsonValue(maxFailedTimes);
    j["lazy"] = toJsonValue(lazy);
    j["disableUDP"] = toJsonValue(disableUDP);
    j["filter"] = toJsonValue(filter);
    j["excludeFilter"] = toJsonValue(excludeFilter);
    j["excludeType"] = toJsonValue(excludeType);
    j["expectedStatus"] = toJsonValue(expectedStatus);
    j["includeAll"] = toJsonValue(includeAll);
    j["includeAllProxies"] = toJsonValue(includeAllProxies);
    j["includeAllProviders"] = toJsonValue(includeAllProviders);
    j["hidden"] = toJsonValue(hidden);
    j["icon"] = toJsonValue(icon);
    j["order"] = toJsonValue(order);
    return j;
}

// A hand-kept list like the one in toJson(); a new member has to be added to both.
QString RawProxyGroup::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("profileId", profileId)
        .field("name", name)
        .field("type", type)
        .field("proxies", proxies)
        .field("use", use)
        .field("url", url)
        .field("interval", interval)
        .field("timeout", timeout)
        .field("maxFailedTimes", maxFailedTimes)
        .field("lazy", lazy)
        .field("disableUDP", disableUDP)
        .field("filter", filter)
        .field("excludeFilter", excludeFilter)
        .field("excludeType", excludeType)
        .field("expectedStatus", expectedStatus)
        .field("includeAll", includeAll)
        .field("includeAllProxies", includeAllProxies)
        .field("includeAllProviders", includeAllProviders)
        .field("hidden", hidden)
        .field("icon", icon)
        .field("order", order)
        .str();
}

// The type is taken as text and not checked here. It has to be one parseGroupType() accepts,
// because the row is read back through it.
ProxyGroupsCompanion ProxyGroupsCompanion::insert(QString name, QString type) {
    ProxyGroupsCompanion c;
    c.name = std::move(name);
    c.type = std::move(type);
    return c;
}

// The id, name and type have no NULL form and are passed as they are; the other fields go through
// sqlValue() or listValue(), which turn an empty optional into NULL. An absent field adds no entry
// at all.
Columns ProxyGroupsCompanion::columns() const {
    Columns out;
    if (id.present()) out.push_back({"id", id.value()});
    if (profileId.present()) out.push_back({"profile_id", sqlValue(profileId.value())});
    if (name.present()) out.push_back({"name", name.value()});
    if (type.present()) out.push_back({"type", type.value()});
    if (proxies.present()) out.push_back({"proxies", listValue(proxies.value())});
    if (use.present()) out.push_back({"use", listValue(use.value())});
    if (url.present()) out.push_back({"url", sqlValue(url.value())});
    if (interval.present()) out.push_back({"interval", sqlValue(interval.value())});
    if (timeout.present()) out.push_back({"timeout", sqlValue(timeout.value())});
    if (maxFailedTimes.present()) out.push_back({"max_failed_times", sqlValue(maxFailedTimes.value())});
    if (lazy.present()) out.push_back({"lazy", sqlValue(lazy.value())});
    if (disableUDP.present()) out.push_back({"disable_u_d_p", sqlValue(disableUDP.value())});
    if (filter.present()) out.push_back({"filter", sqlValue(filter.value())});
    if (excludeFilter.present()) out.push_back({"exclude_filter", sqlValue(excludeFilter.value())});
    if (excludeType.present()) out.push_back({"exclude_type", sqlValue(excludeType.value())});
    if (expectedStatus.present()) out.push_back({"expected_status", sqlValue(expectedStatus.value())});
    if (includeAll.present()) out.push_back({"include_all", sqlValue(includeAll.value())});
    if (includeAllProxies.present()) out.push_back({"include_all_proxies", sqlValue(includeAllProxies.value())});
    if (includeAllProviders.present()) out.push_back({"include_all_providers", sqlValue(includeAllProviders.value())});
    if (hidden.present()) out.push_back({"hidden", sqlValue(hidden.value())});
    if (icon.present()) out.push_back({"icon", sqlValue(icon.value())});
    if (order.present()) out.push_back({"order", sqlValue(order.value())});
    return out;
}

QString ProxyGroupsCompanion::toString() const {
    return RecordText(QStringLiteral("ProxyGroupsCompanion"))
        .field("id", id)
        .field("profileId", profileId)
        .field("name", name)
        .field("type", type)
        .field("proxies", proxies)
        .field("use", use)
        .field("url", url)
        .field("interval", interval)
        .field("timeout", timeout)
        .field("maxFailedTimes", maxFailedTimes)
        .field("lazy", lazy)
        .field("disableUDP", disableUDP)
        .field("filter", filter)
        .field("excludeFilter", excludeFilter)
        .field("excludeType", excludeType)
        .field("expectedStatus", expectedStatus)
        .field("includeAll", includeAll)
        .field("includeAllProxies", includeAllProxies)
        .field("includeAllProviders", includeAllProviders)
        .field("hidden", hidden)
        .field("icon", icon)
        .field("order", order)
        .str();
}

ProxyGroupsCompanion toCompanion(const ProxyGroup& group, std::optional<qint64> profileId, std::optional<QString> order) {
    ProxyGroupsCompanion c;
    c.id = group.id;
    // With 4 in the group and 9 passed in, the row belongs to 4; with none in the group it belongs
    // to 9. If both are empty, NULL is stored.
    c.profileId = group.profileId ? group.profileId : profileId;
    c.name = group.name;
    c.type = groupTypeValue(group.type);
    c.proxies = group.proxies;
    c.use = group.use;
    c.url = group.url;
    c.interval = group.interval;
    c.timeout = group.timeout;
    c.maxFailedTimes = group.maxFailedTimes;
    c.lazy = group.lazy;
    c.disableUDP = group.disableUDP;
    c.filter = group.filter;
    c.excludeFilter = group.excludeFilter;
    c.excludeType = group.excludeType;
    c.expectedStatus = group.expectedStatus;
    c.includeAll = group.includeAll;
    c.includeAllProxies = group.includeAllProxies;
    c.includeAllProviders = group.includeAllProviders;
    c.hidden = group.hidden;
    c.icon = group.icon;
    // Leaving out the order keeps the group's present key, so this function cannot be used to
    // clear one. The parameter is the function's own copy and may be moved from.
    c.order = order ? std::move(order) : group.order;
    return c;
}

Selection<std::vector<ProxyGroup>> ProxyGroupsDao::query(qint64 profileId) const {
    // The keys are compared as text by the database. Groups without a key, or with the same one,
    // have no fixed order among themselves.
    const QString sql = QStringLiteral("SELECT ") + RawProxyGroup::selectColumns() +
                        QStringLiteral(" FROM \"proxy_groups\" WHERE \"profile_id\" = ? ORDER BY \"order\" ASC NULLS LAST");
    return Selection<std::vector<ProxyGroup>>(m_db, groupsTable(),
                                              [sql, profileId](Connection& c) { return groupsOf(c, sql, {profileId}); });
}

Selection<qint64> ProxyGroupsDao::count(qint64 profileId) const {
    // The db:: is needed: inside the class the plain name finds this method and hides the free
    // function.
    return db::count(m_db, "proxy_groups", Filter::equals("profile_id", profileId));
}

Selection<std::vector<ProxyGroup>> ProxyGroupsDao::all() const {
    // With no WHERE clause, groups that belong to no profile are included too. The sequence is
    // left to the database.
    const QString sql = QStringLiteral("SELECT ") + RawProxyGroup::selectColumns() + QStringLiteral(" FROM \"proxy_groups\"");
    return Selection<std::vector<ProxyGroup>>(m_db, groupsTable(), [sql](Connection& c) { return groupsOf(c, sql, {}); });
}

QCoro::Task<qint64> ProxyGroupsDao::order(qint64 profileId, QString key, ProxyGroup group) {
    // The new key replaces the one in the group, but a profile id already in the group wins over
    // the argument. As the whole row is written, the group passed in must be current, or older
    // values overwrite the stored ones.
    const ProxyGroupsCompanion row = toCompanion(group, profileId, key);
    const qint64 rowId = co_await db::put(m_db, row);
    co_return rowId;
}

void ProxyGroupsDao::setAllWithBatch(Batch& batch, std::optional<qint64> profileId, const std::vector<ProxyGroup>& groups,
                                     const Filter& keep) const {
    // One key per group, in rising order; whatever keys the groups had are dropped. When the list
    // mixes several profiles the keys run through all of it, and each profile's groups still sort
    // in list order.
    const std::vector<QString> keys = indexing().generateNKeysBetween(int(groups.size()));
    std::vector<ProxyGroupsCompanion> rows;
    // Without a profile argument each group stays with the profile it names itself, as when groups
    // of several profiles are put back at once.
    for (std::size_t i = 0; i < groups.size(); ++i) rows.push_back(toCompanion(groups[i], profileId, keys[i]));
    const Filter stored = profileId ? Filter::equals("profile_id", *profileId) : Filter::all();
    // The operators build a combined filter, not a truth value. For profile 4 and the default
    // keep, it covers all stored groups of profile 4; a keep filter takes the rows it matches out
    // of that.
    batch.setAll(rows, stored && !keep, true);
}

qint64 renameProxies(Connection& c, qint64 profileId, const QString& newName, const QString& oldName) {
    // Groups whose list is NULL have no member to rename and are left out, which also lets the
    // loop read the column as plain text.
    const auto rows = c.query(QStringLiteral("SELECT \"id\", \"proxies\" FROM \"proxy_groups\" "
                                             "WHERE \"profile_id\" = ? AND \"proxies\" IS NOT NULL"),
                              {profileId});
    qint64 changed = 0;
    for (const auto& row : rows) {
        std::vector<QString> members = StringListConverter::fromSql(row.text(1));
        // Entries are compared whole, so renaming "A" leaves "AB" alone. Groups without the old
        // name are neither written nor counted.
        if (std::find(members.begin(), members.end(), oldName) == members.end()) continue;
        // This call takes the old value first, the reverse of this function's own parameters. Each
        // occurrence is replaced: "A", "B", "A" with A renamed to C gives "C", "B", "C".
        std::replace(members.begin(), members.end(), oldName, newName);
        c.execute(QStringLiteral("UPDATE \"proxy_groups\" SET \"proxies\" = ? WHERE \"id\" = ?"),
                  {StringListConverter::toSql(members), row.integer(0)});
        // Counts groups, not occurrences, so the example above adds 1.
        ++changed;
    }
    return changed;
}

QCoro::Task<qint64> ProxyGroupsDao::renameProxies(qint64 profileId, QString newName, QString oldName) {
    // The db:: picks the free function; the plain name would find this method. The names are
    // copied into the job and do not depend on the caller's strings.
    auto job = [profileId, newName, oldName](Connection& c) { return db::renameProxies(c, profileId, newName, oldName); };
    const qint64 changed = co_await m_db.write(groupsTable(), job);
    co_return changed;
}

QCoro::Task<> ProxyGroupsDao::rename(qint64 profileId, ProxyGroup group, QString oldName) {
    // The rules table is named too, because custom rules can target a group by name.
    const TableSet tables{QStringLiteral("proxy_groups"), QStringLiteral("rules")};
    // The group and the old name are moved into the job, so the rest of this coroutine must not
    // use them.
    auto job = [profileId, group = std::move(group), oldName = std::move(oldName)](Connection& c) {
        // The group's own row is left out of the count, so storing it under an unchanged name is
        // allowed. This has to come before the rewrites, so that a clash ends the job with nothing
        // written.
        const qint64 taken = countOf(c,
                                     QStringLiteral("SELECT COUNT(*) FROM \"proxy_groups\" "
                                                    "WHERE \"profile_id\" = ? AND \"name\" = ? AND \"id\" <> ?"),
                                     {profileId, group.name, group.id});
        if (taken > 0)
            throw ArgumentError(QStringLiteral("The profile already has a proxy group named \"%1\"").arg(group.name));
        // Both calls take the new name before the old one. They are plain strings, so a swap would
        // compile and rename in the wrong direction.
        db::renameProxies(c, profileId, group.name, oldName);
        renameCustomRuleTarget(c, profileId, group.name, oldName);
        Batch batch;
        // Stored last and with each column present, so this row ends with the members and the key
        // held in the group, even if the rewrite above has just changed its list. The group's own
        // profile id, when set, must equal the argument, since the check and the rewrites go by
        // the argument.
        batch.upsert(toCompanion(group, profileId));
        // Run on the job's own connection, so the row is stored in the same transaction as the
        // rewrites.
        batch.run(c);
    };
    co_await m_db.write(tables, job);
}

}  // namespace vantrel::db
