#include "database/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "common/app_path.h"
#include "database/migration.h"

namespace vantrel::db {

Database::Database(QString path)
    : m_worker(std::make_unique<DatabaseWorker>(std::move(path), migrateSchema)),
      m_profilesDao(*m_worker),
      m_scriptsDao(*m_worker),
      m_rulesDao(*m_worker),
      m_proxyGroupsDao(*m_worker),
      m_iconRecordsDao(*m_worker) {}

Database::~Database() = default;

QCoro::Task<> Database::restore(std::vector<Profile> profiles, std::vector<Script> scripts, std::vector<Rule> rules,
                                std::vector<ProfileRuleLink> links, std::vector<ProxyGroup> proxyGroups,
                                bool isOverride) {
    if (profiles.empty() && scripts.empty() && rules.empty() && links.empty()) co_return;

    // Without override, the stored profiles the data lacks stay, and so does
    // everything that belongs to them.
    std::vector<qint64> givenProfileIds;
    for (const auto& p : profiles) givenProfileIds.push_back(p.id);
    const QString otherProfiles = QStringLiteral("FROM \"profiles\" WHERE \"id\" NOT IN (SELECT value FROM json_each(?))");
    const Params given{jsonArrayValue(givenProfileIds)};
    const Filter keptByProfile =
        isOverride ? Filter::none() : Filter{QStringLiteral("\"profile_id\" IN (SELECT \"id\" ") + otherProfiles + ')', given};
    const Filter keptScripts =
        isOverride ? Filter::none() : Filter{QStringLiteral("\"id\" IN (SELECT \"script_id\" ") + otherProfiles + ')', given};

    Batch batch;
    if (isOverride) {
        m_profilesDao.setAllWithBatch(batch, profiles);
    } else {
        std::vector<ProfilesCompanion> rows;
        for (const auto& p : profiles) rows.push_back(toCompanion(p));
        m_profilesDao.putAllWithBatch(batch, rows);
    }
    m_scriptsDao.setAllWithBatch(batch, scripts, keptScripts);
    m_rulesDao.restoreWithBatch(batch, rules, links, keptByProfile);
    m_proxyGroupsDao.setAllWithBatch(batch, std::nullopt, proxyGroups, keptByProfile);

    // References are not enforced and backups may carry rows whose owner is
    // gone: such rows could never be listed, only mislead later writes.
    batch.remove("profile_rule_mapping",
                 Filter{QStringLiteral("(\"profile_id\" IS NOT NULL AND \"profile_id\" NOT IN (SELECT \"id\" FROM "
                                       "\"profiles\")) OR \"rule_id\" NOT IN (SELECT \"id\" FROM \"rules\")"),
                        {}});
    batch.remove("proxy_groups",
                 Filter{QStringLiteral("\"profile_id\" IS NULL OR \"profile_id\" NOT IN (SELECT \"id\" FROM \"profiles\")"),
                        {}});
    co_await commit(batch);
}

QCoro::Task<> Database::setProfileCustomData(qint64 profileId, std::vector<ProxyGroup> proxyGroups,
                                             std::vector<Rule> rules) {
    Batch batch;
    m_proxyGroupsDao.setAllWithBatch(batch, profileId, proxyGroups);
    m_rulesDao.setWithBatch(batch, rules, profileId);
    co_await commit(batch);
}

QCoro::Task<QString> Database::moveAside() {
    auto releasing = m_worker->release();
    co_await std::move(releasing);
    const QFileInfo file(path());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target;
    for (int n = 0; target.isEmpty() || QFileInfo::exists(target); ++n)
        target = file.dir().filePath(QStringLiteral("%1.broken-%2%3.%4")
                                         .arg(file.completeBaseName(), stamp,
                                              n ? QStringLiteral("-%1").arg(n) : QString(), file.suffix()));
    // The journals go first (a journal left beside a new file would be played
    // into it), and come back when the file itself cannot move.
    QStringList moved;
    const auto move = [&](const QString& suffix) {
        if (!QFileInfo::exists(path() + suffix)) return true;
        if (!QDir().rename(path() + suffix, target + suffix)) return false;
        moved << suffix;
        return true;
    };
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"), QString()}) {
        if (move(suffix)) continue;
        for (const QString& back : moved) QDir().rename(target + back, path() + back);
        throw AppError(QStringLiteral("Cannot move %1 to %2").arg(path() + suffix, target + suffix));
    }
    co_return target;
}

namespace {
Database* processDatabase = nullptr;

void closeProcessDatabase() {
    if (processDatabase) processDatabase->close();
}
}  // namespace

Database& database() {
    // Never deleted: callers may hold it to the very end. Its thread is joined
    // when the application object goes, while the event loop still exists.
    static Database* instance = [] {
        processDatabase = new Database(appPath().databasePath());
        qAddPostRoutine(closeProcessDatabase);
        return processDatabase;
    }();
    return *instance;
}

}  // namespace vantrel::db
