/*
 * Creates and restores archives of the profiles, scripts, database and settings, and exports the
 * logs. Each public backup or restore call wraps its steps in a function and runs it through
 * m_turn; inside, they use the private makeBackup and restoreBackup rather than each other, so no
 * turn is requested within a turn. The variants differ in where the archive comes from or goes:
 * the caller, a WebDAV server or a picked file.
 */
#include "core/actions/backup_action.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/utils.h"
#include "core/actions/backup_tasks.h"
#include "l10n/app_localizations.h"

namespace vantrel {

BackupAction::BackupAction(AppContainer& container, Preferences& preferences, StoreAction& store, HttpClient* http)
    : m_container(container), m_preferences(preferences), m_store(store), m_http(http) {}

std::unique_ptr<DAVClient> BackupAction::davClient(DAVProps props) const {
    // Stops here with a readable error, before the null pointer would be dereferenced below.
    if (!m_http) throw AppError(QStringLiteral("WebDAV: the app has no HTTP client"));
    return std::make_unique<DAVClient>(std::move(props), *m_http);
}

// The archive is left in place and its path handed to the caller, unlike in backupOnWebDAV, which
// removes it.
QCoro::Task<QString> BackupAction::backup() {
    // The coroutine made by a lambda reads its captures from the lambda object. Keeping that in a
    // local holds it in this coroutine's frame until the turn has been awaited; the other methods
    // do the same.
    std::function<QCoro::Task<QString>()> work = [this]() -> QCoro::Task<QString> {
        QString archive = co_await makeBackup();
        co_return archive;
    };
    auto turn = m_turn.run<QString>(work);
    QString archive = co_await std::move(turn);
    co_return archive;
}

QCoro::Task<> BackupAction::restore(RestoreOption option) {
    std::function<QCoro::Task<>()> work = [this, option]() -> QCoro::Task<> { co_await restoreBackup(option); };
    auto turn = m_turn.run<void>(work);
    co_await std::move(turn);
}

// The client is held by reference, so it must live until the task has finished.
QCoro::Task<bool> BackupAction::backupOnWebDAV(DAVClient& client) {
    std::function<QCoro::Task<bool>()> work = [this, &client]() -> QCoro::Task<bool> {
        const QString archive = co_await makeBackup();
        std::exception_ptr error;
        bool uploaded = false;
        try {
            auto uploading = client.backup(archive);
            uploaded = co_await std::move(uploading);
        } catch (...) {
            error = std::current_exception();
        }
        // Reached after success and failure alike, because the error was set aside; the local
        // archive goes in both cases before the error continues.
        QFile::remove(archive);
        if (error) std::rethrow_exception(error);
        co_return uploaded;
    };
    auto turn = m_turn.run<bool>(work);
    const bool uploaded = co_await std::move(turn);
    co_return uploaded;
}

QCoro::Task<> BackupAction::restoreOnWebDAV(DAVClient& client, RestoreOption option) {
    std::function<QCoro::Task<>()> work = [this, &client, option]() -> QCoro::Task<> {
        // The download must be complete before the restore starts reading.
        co_await client.restore();
        co_await restoreBackup(option);
    };
    auto turn = m_turn.run<void>(work);
    co_await std::move(turn);
}

QCoro::Task<bool> BackupAction::backupOnLocal(Picker& picker) {
    std::function<QCoro::Task<bool>()> work = [this, &picker]() -> QCoro::Task<bool> {
        const QString archive = co_await makeBackup();
        std::optional<QString> chosen;
        // Only a raised error removes the archive. A picker that returns no path is not an error
        // and simply gives false.
        std::exception_ptr error;
        try {
            auto saving = picker.saveFileWithPath(utils().getBackupFileName(), archive);
            chosen = co_await std::move(saving);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            QFile::remove(archive);  // nothing else will
            std::rethrow_exception(error);
        }
        co_return chosen.has_value();
    };
    auto turn = m_turn.run<bool>(work);
    const bool saved = co_await std::move(turn);
    co_return saved;
}

QCoro::Task<> BackupAction::restoreOnLocal(QString archivePath, RestoreOption option) {
    std::function<QCoro::Task<>()> work = [this, archivePath, option]() -> QCoro::Task<> {
        const QString target = appPath().backupFilePath();
        // Tested before the copy, so a missing file cannot disturb an archive already at the
        // target.
        if (!QFileInfo(archivePath).isFile()) throw AppError(QStringLiteral("Cannot read ") + archivePath);
        // The picked file may be the target itself, which then needs no copy. Absolute paths are
        // compared so that a relative spelling of the same place matches too.
        if (QFileInfo(archivePath).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) safeCopy(archivePath, target);
        co_await restoreBackup(option);
    };
    auto turn = m_turn.run<void>(work);
    co_await std::move(turn);
}

// Collects the file names and settings first, then takes the database snapshot, and hands all of
// it to backupTask, whose archive path is the result.
QCoro::Task<QString> BackupAction::makeBackup() {
    auto readingProfiles = m_container.database.profilesDao().fileNames().get();
    const std::vector<QString> profileNames = co_await std::move(readingProfiles);
    auto readingScripts = m_container.database.scriptsDao().fileNames().get();
    const std::vector<QString> scriptNames = co_await std::move(readingScripts);
    Json configMap = m_container.settings.configProvider().toJson();  // never holds the WebDAV password
    configMap["version"] = m_preferences.getVersion();

    // A consistent copy of the live database, made by its own connection: a
    // byte copy of a file in use could catch a write halfway.
    const QString databaseCopy = appPath().tempFilePath();
    // The path is captured by value, so the function carries its own copy to the database worker.
    // VACUUM INTO writes a complete new database and refuses a target that already has content.
    auto snapshot = [databaseCopy](db::Connection& c) { c.execute(QStringLiteral("VACUUM INTO ?"), {databaseCopy}); };
    try {
        auto copying = m_container.database.worker().read(snapshot);
        co_await std::move(copying);
    } catch (...) {
        // A failed snapshot may leave a partial file behind.
        QFile::remove(databaseCopy);
        throw;
    }
    QStringList fileNames;
    for (const QString& name : profileNames) fileNames << name;
    for (const QString& name : scriptNames) fileNames << name;
    auto packing = backupTask(std::move(configMap), fileNames, databaseCopy);
    QString archive = co_await std::move(packing);
    co_return archive;
}

QCoro::Task<> BackupAction::restoreBackup(RestoreOption option) {
    // Read at the start, because applySettings can replace this very setting with the archive's.
    const bool isOverride = m_container.settings.appSettingProvider().restoreStrategy == RestoreStrategy::override;
    const QString folder = appPath().restoreDirPath();
    std::exception_ptr error;
    try {
        MigrationData data = co_await restoreTask();
        // Raised before the database is touched, so a failed unpacking leaves the present data
        // alone.
        if (!QFileInfo::exists(folder)) throw AppError(AppLocalizations::current().restoreException());
        // Read before anything is written: settings that cannot be read fail
        // the restore while the data is still untouched.
        std::optional<Config> settings;
        // Settings stay as they are when only profiles are wanted or when the archive has no
        // settings map.
        if (option != RestoreOption::onlyProfiles && data.configMap) settings = Config::fromJson(*data.configMap);
        auto writing = m_container.database.restore(std::move(data.profiles), std::move(data.scripts), std::move(data.rules),
                                                    std::move(data.links), std::move(data.proxyGroups), isOverride);
        co_await std::move(writing);
        // Applied after the database write has succeeded: the settings name a current profile,
        // which may exist only once the restored rows are in. If the write raises, the settings
        // remain unchanged.
        if (settings) applySettings(*settings);
    } catch (...) {
        error = std::current_exception();
    }
    // The unpacked folder goes after success and failure alike. Failing to remove it is only
    // logged, so it neither spoils a finished restore nor hides the first error.
    if (!QDir(folder).removeRecursively()) appLog(QStringLiteral("restore: cannot remove ") + folder, LogLevel::warning);
    if (error) std::rethrow_exception(error);
}

void BackupAction::applySettings(const Config& restored) {
    SettingsProviders& s = m_container.settings;
    // The archive carries no WebDAV password: the one held stays for the same
    // account on the same server, and is never handed to another one.
    std::optional<DAVProps> dav = restored.davProps;
    std::optional<DAVProps> current = s.davSettingProvider();
    if (current) current = current->withAccountFromUri();
    // A password present in the archive is kept. With an empty one, both address and user must
    // match: the same server under another user leaves the password empty.
    if (dav && dav->password.isEmpty() && current && current->uri == dav->uri && current->user == dav->user)
        dav->password = current->password;

    s.patchClashConfigProvider.set(restored.patchClashConfig);
    s.appSettingProvider.set(restored.appSettingProps);
    s.currentProfileIdProvider.set(restored.currentProfileId);
    // An archive without WebDAV settings clears the present ones.
    s.davSettingProvider.set(dav);
    s.themeSettingProvider.set(restored.themeProps);
    s.windowSettingProvider.set(restored.windowProps);
    s.vpnSettingProvider.set(restored.vpnProps);
    s.proxiesStyleSettingProvider.set(restored.proxiesStyleProps);
    s.overrideDnsProvider.set(restored.overrideDns);
    s.networkSettingProvider.set(restored.networkProps);
    s.hotKeyActionsProvider.set(restored.hotKeyActions);
    // One request after all the setters, so that the save covers the whole set.
    m_store.savePreferencesDebounce();
}

// Encodes a copy of the log list and offers it under a dated name. Gives false when the picker
// returns no path.
QCoro::Task<bool> exportLogs(const AppStateProviders& app, Picker& picker) {
    std::vector<Log> logs = app.logsProvider()->list();
    auto encoding = encodeLogsTask(std::move(logs));
    const QString text = co_await std::move(encoding);
    const QString temporary = appPath().tempFilePath();
    // Written before the picker opens, because the picker receives a path and not the text.
    safeWriteAsString(temporary, text);
    auto saving = picker.saveFileWithPath(utils().logFile(), temporary);
    const std::optional<QString> chosen = co_await std::move(saving);
    co_return chosen.has_value();
}

}  // namespace vantrel
