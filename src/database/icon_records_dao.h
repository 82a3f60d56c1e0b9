#pragma once

#include <vector>

#include <QCoroTask>
#include <QString>

#include "common/json.h"
#include "database/companion.h"
#include "database/database_worker.h"

namespace vantrel::db {

// One remembered icon URL and when it was last used (ms since the epoch).
struct IconRecord {
    QString url;
    qint64 lastAccessed = 0;

    static constexpr const char* kTypeName = "IconRecord";
    Json toJson() const;
    QString toString() const;
    bool operator==(const IconRecord&) const = default;
};

struct IconRecordsCompanion {
    Field<QString> url;
    Field<qint64> lastAccessed;
    Field<qint64> rowid;

    static IconRecordsCompanion insert(const QString& url, qint64 lastAccessed) { return {url, lastAccessed, {}}; }
    QString toString() const;
    bool operator==(const IconRecordsCompanion&) const = default;
};

// The icon history: at most 1,000 URLs, the oldest dropped first.
class IconRecordsDao {
public:
    static constexpr int kMaxRecords = 1000;

    explicit IconRecordsDao(DatabaseWorker& db) : m_db(db) {}

    // URLs containing `text` (LIKE, so "%" and "_" are wildcards), most recent first.
    QCoro::Task<std::vector<IconRecord>> query(QString text);
    // Records a use of `url` now and trims the history.
    QCoro::Task<> put(QString url);
    // Records `url` only when it is not recorded yet.
    QCoro::Task<> putIfAbsent(QString url);

private:
    DatabaseWorker& m_db;
};

}  // namespace vantrel::db
