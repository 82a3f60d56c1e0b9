/*
 * Packs the settings, a database copy and the profile and script files into one zip, and reads
 * such a zip back, with the file work in background workers. A backup takes its inputs as paths
 * and leaves just the archive behind. A restore goes in strict order: check the entries, unpack
 * into the restore folder, read config.json, copy and query the database, then copy the files
 * whose ids the rows name. These steps find each other's results at fixed paths under home, so
 * each depends on the one before it.
 */
#include "core/actions/backup_tasks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include "archive/zip_archive.h"
#include "common/app_path.h"
#include "common/background.h"
#include "common/file_ext.h"
#include "database/database.h"
#include "l10n/app_localizations.h"

namespace vantrel {

namespace {
QString restoreFolder(const QString& home) { return home + QStringLiteral("/restore"); }

// QFileInfo::isFile() follows links, so a link to a regular file would pass the first test; the
// second one excludes it. A missing path gives false, which lets callers use this as an existence
// test as well.
bool isPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// The result of the removal is ignored, so a file that cannot be deleted does not replace an
// exception already on its way to the caller.
void removeQuietly(const QString& path) {
    if (QFileInfo::exists(path)) QFile::remove(path);
}
}  // namespace

void writeBackupArchive(const BackupSources& sources, const Json& configMap, const QStringList& fileNames) {
    try {
        safeWriteAsString(sources.settingsFile, dumpJson(configMap));
        ZipWriter zip(sources.archive);
        zip.addFile(QStringLiteral("database.sqlite"), sources.databaseCopy);
        zip.addFile(QStringLiteral("config.json"), sources.settingsFile);
        for (const char* folder : {"profiles", "scripts"}) {
            const QString name = QString::fromLatin1(folder);
            for (const QString& fileName : fileNames) {
                const QString path = sources.home + QLatin1Char('/') + name + QLatin1Char('/') + fileName;
                // One flat list of names is tried in both folders: "5.yaml" may be found under
                // profiles and is skipped under scripts. A name found in neither is left out
                // without an error.
                if (isPlainFile(path)) zip.addFile(name + QLatin1Char('/') + fileName, path);
            }
        }
        // Closed inside the try, so that a failure while finishing the archive takes the same
        // cleanup path as a failure while adding files.
        zip.close();
    } catch (...) {
        // The zip writer was destroyed while the stack unwound, before this handler runs, so the
        // archive is removed after its writer is gone. The rethrow hands the original exception to
        // whoever awaits the worker.
        removeQuietly(sources.settingsFile);
        removeQuietly(sources.databaseCopy);
        removeQuietly(sources.archive);
        throw;
    }
    removeQuietly(sources.settingsFile);
    removeQuietly(sources.databaseCopy);
}

QCoro::Task<QString> backupTask(Json configMap, QStringList fileNames, QString databaseCopy) {
    // The order follows the fields of BackupSources: the first temporary path is for config.json,
    // the second becomes the archive. The paths are settled before the worker starts, and the
    // worker owns copies of all its inputs.
    const BackupSources sources{appPath().homeDirPath(), databaseCopy, appPath().tempFilePath(), appPath().tempFilePath()};
    auto work = [sources, configMap = std::move(configMap), fileNames = std::move(fileNames)] {
        writeBackupArchive(sources, configMap, fileNames);
    };
    auto packing = runInBackground(std::move(work));
    co_await std::move(packing);
    co_return sources.archive;
}

bool isBackupLayoutEntry(const QString& relativePath) {
    // Compiled once, at the first call. The script branch stops at 19 digits, the length of the
    // largest qint64 (9223372036854775807).
    static const QRegularExpression layout(
        QStringLiteral("^(config\\.json|database\\.sqlite|profiles/[A-Za-z0-9_-]{1,64}\\.yaml|scripts/[0-9]{1,19}\\.js)$"));
    return layout.match(relativePath).hasMatch();
}

void checkBackupEntries(const std::vector<ZipEntryInfo>& entries, qint64 maxBytes, int maxEntries) {
    if (entries.size() > size_t(maxEntries))
        throw AppError(QStringLiteral("The backup file has %1 entries, more than %2").arg(entries.size()).arg(maxEntries));
    qint64 total = 0;
    for (const ZipEntryInfo& entry : entries) {
        // Names from outside: only a short, printable piece reaches the log.
        const QString shown = entry.name.left(80).simplified();
        if (entry.link) throw AppError(QStringLiteral("The backup file holds a link: ") + shown);
        const QString& name = entry.name;
        // ".." counts as climbing when it is a whole path component: "../x", "x/../y" and "x/.."
        // match, while "a..b" does not.
        const bool climbs = name == QLatin1String("..") || name.startsWith(QLatin1String("../")) ||
                            name.contains(QLatin1String("/../")) || name.endsWith(QLatin1String("/.."));
        // Folder entries skip the last test, safeEntryPath(); the tests before it apply to them
        // too.
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name.contains(QLatin1Char(':')) || climbs || (!entry.folder && !safeEntryPath(name)))
            throw AppError(QStringLiteral("The backup file holds an entry outside its folder: ") + shown);
        // Comparing with what is left of the limit, instead of adding first, avoids overflowing
        // qint64. With maxBytes 100 and a total of 70, a size of 30 passes and 31 is refused. A
        // negative size must be refused here, as it would lower the total and make room for later
        // entries.
        if (entry.size < 0 || entry.size > maxBytes - total)
            throw AppError(QStringLiteral("The backup file is too large to restore"));
        total += entry.size;
    }
}

UnpackedBackup unpackBackup(const QString& home, const QString& invalidBackupFile, qint64 maxBytes, int maxEntries) {
    const QString folder = restoreFolder(home);
    const QString archive = home + QStringLiteral("/backup.zip");
    // Nothing is written before the whole directory passed.
    checkBackupEntries(listZip(archive), maxBytes, maxEntries);
    // A folder left by an interrupted restore must not mix into this one.
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
        throw AppError(QStringLiteral("Cannot clear ") + folder);
    // The limit is handed on to the unpacking because the sizes checked above are just what the
    // archive states about itself.
    unpackZip(archive, folder, maxBytes, isBackupLayoutEntry);

    const QString settingsPath = folder + QStringLiteral("/config.json");
    if (!isPlainFile(settingsPath)) throw AppError(invalidBackupFile);
    QFile settingsFile(settingsPath);
    if (!settingsFile.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Cannot read config.json"));
    const Json settings = parseJson(settingsFile.readAll());
    // A JSON null is accepted as a backup without settings: configMap keeps its default, and the
    // legacy import below is skipped because it needs an object.
    if (!settings.is_null() && !settings.is_object()) throw FormatError(QStringLiteral("config.json is not a settings object"));

    UnpackedBackup unpacked;
    if (settings.is_object()) unpacked.data.configMap = settings;
    int version = 0;
    if (settings.is_object() && settings.contains("version") && !settings["version"].is_null()) {
        // A version such as "1" or 1.0 is rejected as the wrong kind, while a missing or null one
        // leaves 0 and so selects the legacy import.
        if (!settings["version"].is_number_integer()) throwJsonKind(settings["version"], "int");
        version = int(settings["version"].get<std::int64_t>());
    }
    if (version == 0 && settings.is_object()) {
        unpacked.data = oldToNow(settings, folder, home);
        return unpacked;
    }
    unpacked.hasDatabase = isPlainFile(folder + QStringLiteral("/database.sqlite"));
    return unpacked;
}

QString readableBackupDatabase(const QString& unpackedDatabase) {
    // SQLite itself copies the archive's file, opened read-only and without
    // trusting its schema; the copy is ours to open (and upgrade) as usual.
    const QString copy = QFileInfo(unpackedDatabase).dir().filePath(QStringLiteral("database-copy.sqlite"));
    // VACUUM INTO fails when its target exists and is not empty, so a leftover copy has to go
    // first.
    QFile::remove(copy);
    sqlite3* db = nullptr;
    const QByteArray file = unpackedDatabase.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_stmt* vacuum = nullptr;
        rc = sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &vacuum, nullptr);
        const QByteArray target = copy.toUtf8();
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(vacuum, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
        // A finished statement reports SQLITE_DONE, not SQLITE_OK; mapping it lets a single test
        // of rc below cover opening, preparing, binding and running. Finalizing does nothing if
        // preparing failed and left the statement null.
        if (rc == SQLITE_OK) rc = sqlite3_step(vacuum) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_finalize(vacuum);
    }
    // SQLite gives a handle even for most failed opens, and null when it had no memory for one.
    // The text belongs to the connection, so it is copied before the close.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        QFile::remove(copy);
        throw AppError(QStringLiteral("The backup's database cannot be read: ") + message);
    }
    return copy;
}

// The ids drive the copying, not the folder's contents, so an unpacked file without a matching row
// stays in the restore folder. Id 5 as a profile means "/profiles/5.yaml" under both the restore
// folder and home.
void copyRestoredFiles(const QString& home, const std::vector<qint64>& profileIds, const std::vector<qint64>& scriptIds) {
    const QString folder = restoreFolder(home);
    const auto copy = [&](const char* kind, qint64 id, const char* suffix) {
        const QString relative = QStringLiteral("/%1/%2%3").arg(QLatin1String(kind)).arg(id).arg(QLatin1String(suffix));
        if (isPlainFile(folder + relative)) safeCopy(folder + relative, home + relative);
    };
    for (const qint64 id : profileIds) copy("profiles", id, ".yaml");
    for (const qint64 id : scriptIds) copy("scripts", id, ".js");
}

QCoro::Task<MigrationData> restoreTask() {
    const QString home = appPath().homeDirPath();
    const QString invalidBackupFile = AppLocalizations::current().invalidBackupFile();
    auto unpack = [home, invalidBackupFile] { return unpackBackup(home, invalidBackupFile); };
    auto unpacking = runInBackground(std::move(unpack));
    UnpackedBackup unpacked = co_await std::move(unpacking);
    // Legacy imports and archives without a database end here, with no rows read and no files
    // copied by the steps below.
    if (!unpacked.hasDatabase) co_return std::move(unpacked.data);

    MigrationData data = std::move(unpacked.data);
    auto prepare = [home] { return readableBackupDatabase(restoreFolder(home) + QStringLiteral("/database.sqlite")); };
    auto preparing = runInBackground(std::move(prepare));
    const QString databasePath = co_await std::move(preparing);
    {
        // The queries run one after another, each awaited before the next begins, and the
        // connection is closed before the file copies start.
        db::Database backup(databasePath);
        auto profiles = backup.profilesDao().query().get();
        data.profiles = co_await std::move(profiles);
        auto scripts = backup.scriptsDao().query().get();
        data.scripts = co_await std::move(scripts);
        auto rules = backup.rulesDao().allRules().get();
        data.rules = co_await std::move(rules);
        auto links = backup.rulesDao().allLinks().get();
        data.links = co_await std::move(links);
        auto groups = backup.proxyGroupsDao().all().get();
        data.proxyGroups = co_await std::move(groups);
        backup.close();
    }
    std::vector<qint64> profileIds;
    for (const Profile& p : data.profiles) profileIds.push_back(p.id);
    std::vector<qint64> scriptIds;
    for (const Script& s : data.scripts) scriptIds.push_back(s.id);
    auto copy = [home, profileIds, scriptIds] { copyRestoredFiles(home, profileIds, scriptIds); };
    auto copying = runInBackground(std::move(copy));
    co_await std::move(copying);
    co_return data;
}

// The newline stands between entries, with none after the last; an empty list gives an empty
// string.
QString encodeLogs(const std::vector<Log>& logs) {
    QStringList lines;
    lines.reserve(qsizetype(logs.size()));
    for (const Log& log : logs) lines << log.toString();
    return lines.join(QLatin1Char('\n'));
}

// The entries are taken by value and moved into the worker, so the caller's own list may change
// while the text is being built.
QCoro::Task<QString> encodeLogsTask(std::vector<Log> logs) {
    auto work = [logs = std::move(logs)] { return encodeLogs(logs); };
    auto encoding = runInBackground(std::move(work));
    QString text = co_await std::move(encoding);
    co_return text;
}

}  // namespace vantrel
