/*
 * Keeps the history of icon URLs by handing jobs to the database worker and awaiting their
 * results. Searching is a read job that turns rows into records; recording a use is a write job
 * that also trims the table. The jobs capture their arguments by value, because they run later on
 * the database thread.
 */
#include "database/icon_records_dao.h"

#include <QDateTime>

namespace vantrel::db {

Json IconRecord::toJson() const {
    Json j = Json::object();
    j["url"] = toJsonValue(url);
    j["lastAccessed"] = toJsonValue(lastAccessed);
    return j;
}

QString IconRecord::toString() const {
    return RecordText(kTypeName).field("url", url).field("lastAccessed", lastAccessed).str();
}

QString IconRecordsCompanion::toString() const {
    return RecordText(QStringLiteral("IconRecordsCompanion")).field("url", url).field("lastAccessed", lastAccessed).field("rowid", rowid).str();
}

QCoro::Task<std::vector<IconRecord>> IconRecordsDao::query(QString text) {
    auto job = [text](Connection& c) {
        std::vector<IconRecord> out;
        // An empty text gives the pattern "%%", which matches every URL.
        const auto rows = c.query(QStringLiteral("SELECT url, last_accessed FROM icon_records WHERE url LIKE ? "
                                                 "ORDER BY last_accessed DESC"),
                                  {QStringLiteral("%") + text + QStringLiteral("%")});
        for (const auto& row : rows) out.push_back({row.text(QStringLiteral("url")), row.integer(QStringLiteral("last_accessed"))});
        return out;
    };
    std::vector<IconRecord> records = co_await m_db.read(job);
    co_return records;
}

QCoro::Task<> IconRecordsDao::put(QString url) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();  // taken before anything is written
    // Storing and trimming run in one transaction, so a failed trim undoes the insert as well.
    auto job = [url, now](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO icon_records (url, last_accessed) VALUES (?, ?) "
                                 "ON CONFLICT(url) DO UPDATE SET last_accessed = excluded.last_accessed"),
                  {url, now});
        const auto count = c.scalar(QStringLiteral("SELECT COUNT(*) FROM icon_records"));
        const qint64 rows = count ? std::get<qint64>(*count) : 0;
        if (rows > kMaxRecords) {
            // Counted after the insert: with 1001 rows, the one with the smallest last_accessed
            // goes. Reusing a known URL adds no row.
            c.execute(QStringLiteral("DELETE FROM icon_records WHERE url IN "
                                     "(SELECT url FROM icon_records ORDER BY last_accessed ASC LIMIT ?)"),
                      {qint64(rows - kMaxRecords)});
        }
    };
    const TableSet tables{QStringLiteral("icon_records")};
    co_await m_db.write(tables, job);
}

QCoro::Task<> IconRecordsDao::putIfAbsent(QString url) {
    auto find = [url](Connection& c) {
        return !c.query(QStringLiteral("SELECT url FROM icon_records WHERE url = ?"), {url}).empty();
    };
    // A known URL keeps its old time. The check and the write are separate jobs, so another job
    // may add the URL in between; the upsert in put then just updates its time.
    const bool known = co_await m_db.read(find);
    if (!known) co_await put(url);
}

}  // namespace vantrel::db
