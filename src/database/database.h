#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "database/database_worker.h"
#include "database/icon_records_dao.h"
#include "database/profiles_dao.h"
#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"
#include "database/schema.h"
#include "database/scripts_dao.h"
#include "database/table.h"

namespace vantrel::db {

// The app database: one file, opened on its first statement by a thread of
// its own (created or upgraded there), with the data-access objects of its
// tables and the writes that span several of them.
class Database {
public:
    static constexpr int schemaVersion = kSchemaVersion;

    explicit Database(QString path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_worker->path(); }
    DatabaseWorker& worker() { return *m_worker; }

    ProfilesDao& profilesDao() { return m_profilesDao; }
    ScriptsDao& scriptsDao() { return m_scriptsDao; }
    RulesDao& rulesDao() { return m_rulesDao; }
    ProxyGroupsDao& proxyGroupsDao() { return m_proxyGroupsDao; }
    IconRecordsDao& iconRecordsDao() { return m_iconRecordsDao; }

    // The generic table operations. They touch one table only: a profile or a
    // rule goes with its links through ProfilesDao::remove and RulesDao::delAll.
    template <Companion C>
    QCoro::Task<qint64> put(const C& row) {
        return db::put(*m_worker, row);
    }
    QCoro::Task<qint64> remove(const char* table, Filter filter) { return db::remove(*m_worker, table, std::move(filter)); }
    Selection<qint64> count(const char* table, const Filter& filter = Filter::all()) {
        return db::count(*m_worker, table, filter);
    }
    QCoro::Task<> commit(Batch batch) { return db::commit(*m_worker, std::move(batch)); }

    // Replaces the overwrite data with a backup's or a legacy import's, in one
    // batch. Profiles the data lacks are deleted only with `isOverride`; else
    // they are kept with their scripts, rules, links and groups. Links and
    // groups left without their profile or rule are dropped. Nothing is
    // written when the profiles, scripts, rules and links are all empty.
    QCoro::Task<> restore(std::vector<Profile> profiles, std::vector<Script> scripts, std::vector<Rule> rules,
                          std::vector<ProfileRuleLink> links, std::vector<ProxyGroup> proxyGroups,
                          bool isOverride = false);

    // Makes `proxyGroups` and `rules`, in list order, the profile's custom
    // overwrite, in one batch.
    QCoro::Task<> setProfileCustomData(qint64 profileId, std::vector<ProxyGroup> proxyGroups, std::vector<Rule> rules);

    // Ends the connection once the jobs already queued have run; later ones fail.
    void close() { m_worker->close(); }

    // Closes the file and renames it, with its journal files, to
    // "database.broken-<time>.sqlite" beside it; nothing is deleted. The next
    // statement starts an empty database. Gives the new name; raises when the
    // file cannot be moved (it then stays where it was).
    QCoro::Task<QString> moveAside();

private:
    std::unique_ptr<DatabaseWorker> m_worker;
    ProfilesDao m_profilesDao;
    ScriptsDao m_scriptsDao;
    RulesDao m_rulesDao;
    ProxyGroupsDao m_proxyGroupsDao;
    IconRecordsDao m_iconRecordsDao;
};

// The process-wide database on the home directory's "database.sqlite", made
// on first use (on the UI thread) and closed when the application ends.
Database& database();

}  // namespace vantrel::db
