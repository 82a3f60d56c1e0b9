#pragma once

#include <vector>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "archive/zip_archive.h"
#include "common/log.h"
#include "migration/legacy_import.h"

namespace vantrel {

// A restore unpacks at most this much, from at most this many entries; more
// is not a backup of this app.
constexpr qint64 kMaxRestoreBytes = 1024LL * 1024 * 1024;
constexpr int kMaxRestoreEntries = 10000;

// Where the parts of a backup archive come from and where it goes.
struct BackupSources {
    QString home;          // holds profiles/ and scripts/
    QString databaseCopy;  // a consistent copy of the live database
    QString settingsFile;  // a temporary file for "config.json"
    QString archive;       // the archive to write
};

// Writes the archive: "database.sqlite", "config.json" (the settings map),
// then profiles/<name> and scripts/<name> for each of `fileNames` found as a
// plain file (never a link) in those folders. The temporary settings file
// and database copy are deleted, and on failure the archive too.
void writeBackupArchive(const BackupSources& sources, const Json& configMap, const QStringList& fileNames);

// The archive made in a background worker from the database copy; gives its
// path in the temporary folder.
QCoro::Task<QString> backupTask(Json configMap, QStringList fileNames, QString databaseCopy);

// What reading the unpacked backup found: the data, and whether the rows
// must still be read from its database.
struct UnpackedBackup {
    MigrationData data;
    bool hasDatabase = false;
};

// Whether `relativePath` is part of a backup: "config.json",
// "database.sqlite", "profiles/<id>.yaml" (older archives name profiles by
// plain text ids) or "scripts/<id>.js".
bool isBackupLayoutEntry(const QString& relativePath);

// Refuses (AppError) an archive that is not plainly a backup: an entry that is
// a link, names an absolute path, a drive, a backslash or "..", more than
// `maxEntries` entries, or more than `maxBytes` stated in all.
void checkBackupEntries(const std::vector<ZipEntryInfo>& entries, qint64 maxBytes, int maxEntries);

// Checks <home>/backup.zip, then unpacks its backup entries (only those) into
// <home>/restore (a leftover folder is replaced) and reads its "config.json":
// a legacy archive (no "version", or 0) is imported at once; an archive
// without "database.sqlite" gives only the settings. Raises
// `invalidBackupFile` when "config.json" is missing.
UnpackedBackup unpackBackup(const QString& home, const QString& invalidBackupFile, qint64 maxBytes = kMaxRestoreBytes,
                            int maxEntries = kMaxRestoreEntries);

// A copy of the unpacked database beside it, for reading the rows (and
// upgrading an older schema): the unpacked file is only ever opened read-only.
QString readableBackupDatabase(const QString& unpackedDatabase);

// Copies the restored profile and script files of those ids home; a file the
// archive lacks copies nothing.
void copyRestoredFiles(const QString& home, const std::vector<qint64>& profileIds, const std::vector<qint64>& scriptIds);

// The whole read of <home>/backup.zip: unpacking and file copies in background
// workers, the rows through a connection of their own to the unpacked
// database (upgraded first when older). The restore folder stays for the caller.
QCoro::Task<MigrationData> restoreTask();

// One line per entry (Log::toString), joined with "\n".
QString encodeLogs(const std::vector<Log>& logs);
QCoro::Task<QString> encodeLogsTask(std::vector<Log> logs);

}  // namespace vantrel
