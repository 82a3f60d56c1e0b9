#pragma once

#include <vector>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "common/json.h"
#include "common/log.h"
#include "migration/legacy_import.h"

namespace vantrel {

// A restore unpacks at most this much; more is not a backup of this app.
constexpr qint64 kMaxRestoreBytes = 1024LL * 1024 * 1024;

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

// Unpacks <home>/backup.zip into <home>/restore (a leftover folder is
// replaced) and reads its "config.json": a legacy archive (no "version", or 0)
// is imported at once; an archive without "database.sqlite" gives only the
// settings. Raises `invalidBackupFile` when "config.json" is missing.
UnpackedBackup unpackBackup(const QString& home, const QString& invalidBackupFile, qint64 maxBytes = kMaxRestoreBytes);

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
