#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "common/json.h"
#include "database/companion.h"
#include "database/table.h"
#include "models/proxy_group.h"

namespace vantrel::db {

// One row of "proxy_groups" as read; the type is the stored text.
struct RawProxyGroup {
    qint64 id = 0;
    std::optional<qint64> profileId;
    QString name;
    QString type;
    std::optional<std::vector<QString>> proxies;
    std::optional<std::vector<QString>> use;
    std::optional<QString> url;
    std::optional<qint64> interval;
    std::optional<qint64> timeout;
    std::optional<qint64> maxFailedTimes;
    std::optional<bool> lazy;
    std::optional<bool> disableUDP;
    std::optional<QString> filter;
    std::optional<QString> excludeFilter;
    std::optional<QString> excludeType;
    std::optional<QString> expectedStatus;
    std::optional<bool> includeAll;
    std::optional<bool> includeAllProxies;
    std::optional<bool> includeAllProviders;
    std::optional<bool> hidden;
    std::optional<QString> icon;
    std::optional<QString> order;

    static constexpr const char* kTypeName = "RawProxyGroup";
    static const QString& selectColumns();
    static RawProxyGroup fromRow(const Row& row);

    // Fails on a type text that names no group type.
    ProxyGroup toProxyGroup() const;
    Json toJson() const;
    QString toString() const;
    bool operator==(const RawProxyGroup&) const = default;
};

struct ProxyGroupsCompanion {
    Field<qint64> id;
    Field<std::optional<qint64>> profileId;
    Field<QString> name;
    Field<QString> type;
    Field<std::optional<std::vector<QString>>> proxies;
    Field<std::optional<std::vector<QString>>> use;
    Field<std::optional<QString>> url;
    Field<std::optional<qint64>> interval;
    Field<std::optional<qint64>> timeout;
    Field<std::optional<qint64>> maxFailedTimes;
    Field<std::optional<bool>> lazy;
    Field<std::optional<bool>> disableUDP;
    Field<std::optional<QString>> filter;
    Field<std::optional<QString>> excludeFilter;
    Field<std::optional<QString>> excludeType;
    Field<std::optional<QString>> expectedStatus;
    Field<std::optional<bool>> includeAll;
    Field<std::optional<bool>> includeAllProxies;
    Field<std::optional<bool>> includeAllProviders;
    Field<std::optional<bool>> hidden;
    Field<std::optional<QString>> icon;
    Field<std::optional<QString>> order;

    static constexpr const char* kTable = "proxy_groups";
    static constexpr const char* kPrimaryKey = "id";

    static ProxyGroupsCompanion insert(QString name, QString type);
    Columns columns() const;
    QString toString() const;
    bool operator==(const ProxyGroupsCompanion&) const = default;
};

// Every column present. The group's own profile wins over `profileId`;
// `order` replaces the group's own key when given.
ProxyGroupsCompanion toCompanion(const ProxyGroup& group, std::optional<qint64> profileId,
                                 std::optional<QString> order = std::nullopt);

// The custom proxy groups of profiles, each ordered by its fractional key.
class ProxyGroupsDao {
public:
    explicit ProxyGroupsDao(DatabaseWorker& db) : m_db(db) {}

    // The profile's groups by key, unkeyed ones last.
    Selection<std::vector<ProxyGroup>> query(qint64 profileId) const;
    Selection<qint64> count(qint64 profileId) const;
    // Every group as stored: a backup's content.
    Selection<std::vector<ProxyGroup>> all() const;

    // Stores the whole group with a new order key.
    QCoro::Task<qint64> order(qint64 profileId, QString key, ProxyGroup group);
    // Queues what replaces the groups of the profile (of every profile when
    // none is given, sparing those `keep` matches) with `groups`, keyed
    // afresh in list order.
    void setAllWithBatch(Batch& batch, std::optional<qint64> profileId, const std::vector<ProxyGroup>& groups,
                         const Filter& keep = Filter::none()) const;
    // Replaces `oldName` by `newName` among the members of the profile's
    // groups; gives the number of groups changed.
    QCoro::Task<qint64> renameProxies(qint64 profileId, QString newName, QString oldName);
    // Stores `group` under its new name together with what refers to its old
    // one (the profile's members lists and custom rule targets), in one
    // transaction. Fails, writing nothing, when another group of the profile
    // already has the new name.
    QCoro::Task<> rename(qint64 profileId, ProxyGroup group, QString oldName);

private:
    DatabaseWorker& m_db;
};

// The member rewrite of renameProxies, for use inside another write. The
// lists are parsed and written again, so names of any spelling stay valid JSON.
qint64 renameProxies(Connection& c, qint64 profileId, const QString& newName, const QString& oldName);

}  // namespace vantrel::db
