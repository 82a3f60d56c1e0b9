/*
 * Reads and writes the rows of the "profiles" table and turns them into Profile objects and back.
 * A read selects the columns in a fixed order, RawProfile::fromRow() picks them up by position and
 * toProfile() gives the model. A write goes the other way: toCompanion() or insert() fills a
 * ProfilesCompanion, whose columns() lists just the fields that are present. The DAO hands
 * closures to the database worker or queues rows on a caller's Batch. A new column has to be
 * followed through the enum, the select list, both conversions and the companion.
 */
#include "database/profiles_dao.h"

#include "common/text_form.h"
#include "database/converters.h"

namespace vantrel::db {

namespace {

// Column positions of RawProfile::selectColumns().
enum ProfileColumn {
    // Counting starts at 0 and must stay in step with the select list. A name added only here, say
    // before kUrl, would move kUrl from 3 to 4 and make it read "last_update_date".
    kId,
    kLabel,
    kCurrentGroupName,
    kUrl,
    kLastUpdateDate,
    kOverwriteType,
    kScriptId,
    kAutoUpdateDurationMillis,
    kSubscriptionInfo,
    kAutoUpdate,
    kSelectedMap,
    kUnfoldSet,
    kOrder,
};

// Built once on first use and shared by the operations that touch this table alone; remove() names
// a larger set.
const TableSet& profilesTable() {
    static const TableSet tables{QStringLiteral("profiles")};
    return tables;
}

}  // namespace

const QString& RawProfile::selectColumns() {
    // The names are quoted because "order" is a reserved word in SQL and would not parse bare.
    static const QString columns = QStringLiteral(
        "\"id\", \"label\", \"current_group_name\", \"url\", \"last_update_date\", \"overwrite_type\", \"script_id\", "
        "\"auto_update_duration_millis\", \"subscription_info\", \"auto_update\", \"selected_map\", \"unfold_set\", "
        "\"order\"");
    return columns;
}

RawProfile RawProfile::fromRow(const Row& row) {
    RawProfile raw;
    raw.id = row.integer(kId);
    raw.label = row.text(kLabel);
    raw.currentGroupName = row.optionalText(kCurrentGroupName);
    raw.url = row.text(kUrl);
    // The test is on presence, not on the number: NULL leaves the date empty, while a stored 0 is
    // still converted to a time.
    if (const auto seconds = row.optionalInteger(kLastUpdateDate)) raw.lastUpdateDate = timeFromSql(*seconds);
    raw.overwriteType = enumFromSql<OverwriteType>(row.text(kOverwriteType));
    raw.scriptId = row.optionalInteger(kScriptId);
    raw.autoUpdateDurationMillis = row.integer(kAutoUpdateDurationMillis);
    if (const auto info = row.optionalText(kSubscriptionInfo)) raw.subscriptionInfo = SubscriptionInfoConverter::fromSql(*info);
    raw.autoUpdate = row.boolean(kAutoUpdate);
    raw.selectedMap = StringMapConverter::fromSql(row.text(kSelectedMap));
    raw.unfoldSet = StringSetConverter::fromSql(row.text(kUnfoldSet));
    raw.order = row.optionalInteger(kOrder);
    return raw;
}

Profile RawProfile::toProfile() const {
    Profile p;
    p.id = id;
    p.label = label;
    p.currentGroupName = currentGroupName;
    p.url = url;
    p.lastUpdateDate = lastUpdateDate;
    p.autoUpdateDuration = std::chrono::milliseconds(autoUpdateDurationMillis);
    p.subscriptionInfo = subscriptionInfo;
    p.autoUpdate = autoUpdate;
    p.selectedMap = selectedMap;
    p.unfoldSet = unfoldSet;
    p.overwriteType = overwriteType;
    p.scriptId = scriptId;
    // The stored 64-bit position is narrowed to int, so it has to fit one. NULL leaves the value a
    // new Profile starts with.
    if (order) p.order = int(*order);
    return p;
}

Json RawProfile::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["label"] = toJsonValue(label);
    j["currentGroupName"] = toJsonValue(currentGroupName);
    j["url"] = toJsonValue(url);
    // Milliseconds since the 1970 epoch, so one second past it gives 1000. Without a date the key
    // is still written, as null.
    j["lastUpdateDate"] = lastUpdateDate ? Json(lastUpdateDate->toMSecsSinceEpoch()) : Json(nullptr);
    j["overwriteType"] = toStd(enumName(overwriteType));
    j["scriptId"] = toJsonValue(scriptId);
    j["autoUpdateDurationMillis"] = autoUpdateDurationMillis;
    j["subscriptionInfo"] = toJsonValue(subscriptionInfo);
    j["autoUpdate"] = autoUpdate;
    j["selectedMap"] = toJsonValue(selectedMap);
    j["unfoldSet"] = toJsonValue(unfoldSet);
    j["order"] = toJsonValue(order);
    return j;
}

// The fields are listed by hand in declaration order, so a new member shows up in the text only
// once it is added here.
QString RawProfile::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("label", label)
        .field("currentGroupName", currentGroupName)
        .field("url", url)
        .field("lastUpdateDate", lastUpdateDate)
        .field("overwriteType", overwriteType)
        .field("scriptId", scriptId)
        .field("autoUpdateDurationMillis", autoUpdateDurationMillis)
        .field("subscriptionInfo", subscriptionInfo)
        .field("autoUpdate", autoUpdate)
        .field("selectedMap", selectedMap)
        .field("unfoldSet", unfoldSet)
        .field("order", order)
        .str();
}

// The texts and containers are taken by value and moved on, so a caller that moves them in pays
// for no copy. Fields not set here, the id among them, stay absent and columns() leaves them out.
ProfilesCompanion ProfilesCompanion::insert(QString label, QString url, OverwriteType overwriteType,
                                            qint64 autoUpdateDurationMillis, bool autoUpdate,
                                            OrderedMap<QString, QString> selectedMap, OrderedSet<QString> unfoldSet) {
    ProfilesCompanion c;
    c.label = std::move(label);
    c.url = std::move(url);
    c.overwriteType = overwriteType;
    c.autoUpdateDurationMillis = autoUpdateDurationMillis;
    c.autoUpdate = autoUpdate;
    c.selectedMap = std::move(selectedMap);
    c.unfoldSet = std::move(unfoldSet);
    return c;
}

// Absent and empty are different things here. An absent lastUpdateDate adds no entry, so the write
// does not mention that column; one that is present but holds no date adds "last_update_date" with
// NULL.
Columns ProfilesCompanion::columns() const {
    Columns out;
    if (id.present()) out.push_back({"id", id.value()});
    if (label.present()) out.push_back({"label", label.value()});
    if (currentGroupName.present()) out.push_back({"current_group_name", sqlValue(currentGroupName.value())});
    if (url.present()) out.push_back({"url", url.value()});
    if (lastUpdateDate.present()) {
        const auto& time = lastUpdateDate.value();
        out.push_back({"last_update_date", time ? Value(timeToSql(*time)) : null()});
    }
    if (overwriteType.present()) out.push_back({"overwrite_type", sqlValue(overwriteType.value())});
    if (scriptId.present()) out.push_back({"script_id", sqlValue(scriptId.value())});
    if (autoUpdateDurationMillis.present()) out.push_back({"auto_update_duration_millis", autoUpdateDurationMillis.value()});
    if (subscriptionInfo.present()) {
        const auto& info = subscriptionInfo.value();
        out.push_back({"subscription_info", info ? Value(SubscriptionInfoConverter::toSql(*info)) : null()});
    }
    if (autoUpdate.present()) out.push_back({"auto_update", sqlValue(autoUpdate.value())});
    if (selectedMap.present()) out.push_back({"selected_map", StringMapConverter::toSql(selectedMap.value())});
    if (unfoldSet.present()) out.push_back({"unfold_set", StringSetConverter::toSql(unfoldSet.value())});
    if (order.present()) out.push_back({"order", sqlValue(order.value())});
    return out;
}

QString ProfilesCompanion::toString() const {
    return RecordText(QStringLiteral("ProfilesCompanion"))
        .field("id", id)
        .field("label", label)
        .field("currentGroupName", currentGroupName)
        .field("url", url)
        .field("lastUpdateDate", lastUpdateDate)
        .field("overwriteType", overwriteType)
        .field("scriptId", scriptId)
        .field("autoUpdateDurationMillis", autoUpdateDurationMillis)
        .field("subscriptionInfo", subscriptionInfo)
        .field("autoUpdate", autoUpdate)
        .field("selectedMap", selectedMap)
        .field("unfoldSet", unfoldSet)
        .field("order", order)
        .str();
}

ProfilesCompanion toCompanion(const Profile& profile, std::optional<int> order) {
    ProfilesCompanion c;
    c.id = profile.id;
    c.label = profile.label;
    c.currentGroupName = profile.currentGroupName;
    c.url = profile.url;
    c.lastUpdateDate = profile.lastUpdateDate;
    c.overwriteType = profile.overwriteType;
    c.scriptId = profile.scriptId;
    // Whole milliseconds, the rest cut off toward zero.
    c.autoUpdateDurationMillis = qint64(profile.autoUpdateDuration.count() / 1000);
    c.subscriptionInfo = profile.subscriptionInfo;
    c.autoUpdate = profile.autoUpdate;
    c.selectedMap = profile.selectedMap;
    c.unfoldSet = profile.unfoldSet;
    // A given order wins by being present, whatever its number: order 0 with a stored position of
    // 5 gives 0. Only without one does the profile keep its own position.
    const std::optional<int> position = order ? order : profile.order;
    // With neither position known the field is still set, to an empty value, so the write stores
    // NULL instead of skipping the column.
    c.order = position ? std::optional<qint64>(*position) : std::nullopt;
    return c;
}

Selection<std::vector<Profile>> ProfilesDao::query() const {
    const QString sql = QStringLiteral("SELECT ") + RawProfile::selectColumns() +
                        QStringLiteral(" FROM \"profiles\" ORDER BY \"order\" ASC NULLS LAST, \"id\" ASC");
    // The closure holds its own copy of the statement, because the local string is gone once this
    // method returns.
    return Selection<std::vector<Profile>>(m_db, profilesTable(), [sql](Connection& c) {
        std::vector<Profile> out;
        for (const auto& row : c.query(sql)) out.push_back(RawProfile::fromRow(row).toProfile());
        return out;
    });
}

// Only the ids of the passed profiles are used; changes to their other fields are not stored by
// this call.
QCoro::Task<> ProfilesDao::setAll(std::vector<Profile> profiles) {
    std::vector<qint64> ids;
    for (const auto& p : profiles) ids.push_back(p.id);
    auto job = [ids](Connection& c) {
        const QString setOrder = QStringLiteral("UPDATE \"profiles\" SET \"order\" = ? WHERE \"id\" = ?");
        // For ids 7 and 3 this stores position 0 for 7 and 1 for 3. An UPDATE matches no row for a
        // profile deleted meanwhile, so it is not brought back and its position is left unused. An
        // id listed twice ends at its later position.
        for (std::size_t i = 0; i < ids.size(); ++i) c.execute(setOrder, {qint64(i), ids[i]});
        // A profile stored meanwhile that the list lacks follows it, in its own order.
        const Filter unlisted = Filter::notIn("id", ids);
        const auto rest = c.query(QStringLiteral("SELECT \"id\" FROM \"profiles\" WHERE ") + unlisted.sql +
                                      QStringLiteral(" ORDER BY \"order\" ASC NULLS LAST, \"id\" ASC"),
                                  unlisted.params);
        // Numbering goes on from the length of the list: after two listed ids, the first unlisted
        // profile gets 2 and the next 3.
        qint64 position = qint64(ids.size());
        for (const auto& row : rest) c.execute(setOrder, {position++, row.integer(0)});
    };
    // The job is a local of the coroutine, so it stays alive while the write is awaited.
    co_await m_db.write(profilesTable(), job);
}

void ProfilesDao::setAllWithBatch(Batch& batch, const std::vector<Profile>& profiles) const {
    std::vector<ProfilesCompanion> rows;
    std::vector<qint64> ids;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        // Unlike setAll(), this writes whole rows, and the index replaces the position the profile
        // carried.
        rows.push_back(toCompanion(profiles[i], int(i)));
        ids.push_back(profiles[i].id);
    }
    // The filter picks the stored rows whose id is not in the list, which are the ones to delete.
    batch.setAll(rows, Filter::notIn("id", ids));
}

// No positions are assigned and nothing is deleted: each companion brings its own order, and
// profiles not among the rows stay.
void ProfilesDao::putAllWithBatch(Batch& batch, const std::vector<ProfilesCompanion>& rows) const {
    batch.upsertAll(rows);
}

Selection<std::vector<QString>> ProfilesDao::fileNames() const {
    return Selection<std::vector<QString>>(m_db, profilesTable(), [](Connection& c) {
        std::vector<QString> out;
        // The statement has no ORDER BY, so callers must not rely on the sequence of the names. Id
        // 12 gives "12.yaml".
        for (const auto& row : c.query(QStringLiteral("SELECT \"id\" FROM \"profiles\"")))
            out.push_back(QString::number(row.integer(0)) + QStringLiteral(".yaml"));
        return out;
    });
}

QCoro::Task<qint64> ProfilesDao::remove(qint64 id) {
    // This set has to name each table the job below deletes from.
    const TableSet tables{QStringLiteral("profiles"), QStringLiteral("profile_rule_mapping"), QStringLiteral("proxy_groups")};
    auto job = [id](Connection& c) {
        // The dependent rows go before the profile they point to, an order that would also hold
        // with foreign keys enforced.
        c.execute(QStringLiteral("DELETE FROM \"profile_rule_mapping\" WHERE \"profile_id\" = ?"), {id});
        c.execute(QStringLiteral("DELETE FROM \"proxy_groups\" WHERE \"profile_id\" = ?"), {id});
        // Only this last count is returned. An unknown id gives 0, though rows left behind under
        // that profile id are deleted all the same.
        return c.execute(QStringLiteral("DELETE FROM \"profiles\" WHERE \"id\" = ?"), {id});
    };
    const qint64 removed = co_await m_db.write(tables, job);
    co_return removed;
}

}  // namespace vantrel::db
