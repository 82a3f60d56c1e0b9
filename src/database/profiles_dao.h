#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include "common/json.h"
#include "common/ordered_map.h"
#include "common/ordered_set.h"
#include "database/companion.h"
#include "database/table.h"
#include "enum/enums.h"
#include "models/profile.h"
#include "models/subscription_info.h"

namespace vantrel::db {

// One row of "profiles" as read.
struct RawProfile {
    qint64 id = 0;
    QString label;
    std::optional<QString> currentGroupName;
    QString url;
    std::optional<QDateTime> lastUpdateDate;
    OverwriteType overwriteType = OverwriteType::standard;
    std::optional<qint64> scriptId;
    qint64 autoUpdateDurationMillis = 0;
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool autoUpdate = false;
    OrderedMap<QString, QString> selectedMap;
    OrderedSet<QString> unfoldSet;
    std::optional<qint64> order;

    static constexpr const char* kTypeName = "RawProfile";
    // The columns fromRow expects, in this order.
    static const QString& selectColumns();
    static RawProfile fromRow(const Row& row);

    Profile toProfile() const;
    Json toJson() const;
    QString toString() const;
    bool operator==(const RawProfile&) const = default;
};

// A write of one "profiles" row: only present columns are written.
struct ProfilesCompanion {
    Field<qint64> id;
    Field<QString> label;
    Field<std::optional<QString>> currentGroupName;
    Field<QString> url;
    Field<std::optional<QDateTime>> lastUpdateDate;
    Field<OverwriteType> overwriteType;
    Field<std::optional<qint64>> scriptId;
    Field<qint64> autoUpdateDurationMillis;
    Field<std::optional<SubscriptionInfo>> subscriptionInfo;
    Field<bool> autoUpdate;
    Field<OrderedMap<QString, QString>> selectedMap;
    Field<OrderedSet<QString>> unfoldSet;
    Field<std::optional<qint64>> order;

    static constexpr const char* kTable = "profiles";
    static constexpr const char* kPrimaryKey = "id";

    // The insert form: the required columns, everything else absent.
    static ProfilesCompanion insert(QString label, QString url, OverwriteType overwriteType, qint64 autoUpdateDurationMillis,
                                    bool autoUpdate, OrderedMap<QString, QString> selectedMap,
                                    OrderedSet<QString> unfoldSet);

    Columns columns() const;
    QString toString() const;
    bool operator==(const ProfilesCompanion&) const = default;
};

// Every column present, so an upsert rewrites the whole row (nulls included).
// `order` replaces the profile's own position when given.
ProfilesCompanion toCompanion(const Profile& profile, std::optional<int> order = std::nullopt);

class ProfilesDao {
public:
    explicit ProfilesDao(DatabaseWorker& db) : m_db(db) {}

    // Every profile by position (unpositioned last), then by id.
    Selection<std::vector<Profile>> query() const;
    // Gives the listed profiles the positions 0, 1, 2 … of the list. Stored
    // profiles the list lacks are kept, after them: reordering never deletes.
    QCoro::Task<> setAll(std::vector<Profile> profiles);
    // Queues: every profile upserted at its list position, then every other
    // stored profile deleted (the table then holds exactly the list).
    void setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles) const;
    // Queues one upsert per companion.
    void putAllWithBatch(Batch& batch, const std::vector<ProfilesCompanion>& rows) const;
    // "<id>.yaml" of every profile.
    Selection<std::vector<QString>> fileNames() const;
    // Deletes the profile with its rule links and its custom proxy groups, in
    // one transaction (the schema's cascades are not enforced). Gives the
    // number of profile rows deleted.
    QCoro::Task<qint64> remove(qint64 id);

private:
    DatabaseWorker& m_db;
};

}  // namespace vantrel::db
