#include "core/actions/store_action.h"

#include <set>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QScopeGuard>

#include "common/app_path.h"
#include "common/background.h"
#include "common/debounce.h"
#include "common/log.h"
#include "common/replacement_file.h"
#include "common/task.h"
#include "preferences/secret_keys.h"
#include "preferences/secret_store.h"

namespace vantrel {

namespace {
void scanDirectory(const QString& folder, const std::set<qint64>& ids, std::vector<QString>& orphans) {
    const QDir dir(folder);
    if (!dir.exists()) return;
    // Links are skipped: they are not files the app made, and what they point to is not ours.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        bool isNumber = false;
        const qint64 id = entry.completeBaseName().toLongLong(&isNumber);
        if (!isNumber || !ids.count(id)) orphans.push_back(entry.filePath());
    }
}

// The service's sign-in token goes with the rest of the data.
QCoro::Task<> removeServiceToken(Preferences& preferences) {
    const QString entry = QString::fromLatin1(kServiceTokenEntry);
    try {
        co_await preferences.secrets().remove(entry);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("clear data: the sign-in token could not be removed: ") + errorText(e), LogLevel::warning);
    }
}
}  // namespace

bool isInsideHome(const QString& path, const QString& home) {
    const QString root = QFileInfo(home).canonicalFilePath();
    const QFileInfo entry(path);
    const QString name = entry.fileName();
    if (root.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    // The entry's folder with its links resolved; the entry itself may be a link, which is deleted, not followed.
    const QString folder = QFileInfo(entry.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && (folder == root || folder.startsWith(root + QLatin1Char('/')));
}

std::vector<QString> scanOrphanedFiles(const QString& home, const std::vector<qint64>& profileIds,
                                       const std::vector<qint64>& scriptIds) {
    const std::set<qint64> profiles(profileIds.begin(), profileIds.end());
    const std::set<qint64> scripts(scriptIds.begin(), scriptIds.end());
    std::vector<QString> orphans;
    scanDirectory(home + QStringLiteral("/profiles"), profiles, orphans);
    scanDirectory(home + QStringLiteral("/profiles/providers"), profiles, orphans);
    scanDirectory(home + QStringLiteral("/scripts"), scripts, orphans);
    return orphans;
}

QCoro::Task<std::vector<QString>> shakingProfileTask(std::vector<qint64> profileIds, std::vector<qint64> scriptIds) {
    const QString home = appPath().homeDirPath();
    auto work = [home, profileIds = std::move(profileIds), scriptIds = std::move(scriptIds)] {
        return scanOrphanedFiles(home, profileIds, scriptIds);
    };
    auto scanning = runInBackground(std::move(work));
    std::vector<QString> orphans = co_await std::move(scanning);
    co_return orphans;
}

StoreAction::StoreAction(AppContainer& container, Preferences& preferences, CoreController& core, ActionHooks& hooks)
    : m_container(container), m_preferences(preferences), m_core(core), m_hooks(hooks) {}

void StoreAction::savePreferencesDebounce() {
    // Cleared data stays cleared: the app is on its way out.
    if (m_cleared) return;
    debouncer().call(FunctionTag::savePreferences, [this, alive = std::weak_ptr<int>(m_lifetime)] {
        // The settings as they are when the wait ends.
        if (alive.lock()) spawn(savePreferences(), QStringLiteral("savePreferences"));
    });
}

QCoro::Task<> StoreAction::savePreferences() {
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_saving = done->future();
    const auto finish = qScopeGuard([done] { done->finish(); });
    auto saving = m_preferences.saveConfig(m_container.settings.configProvider());
    const bool saved = co_await std::move(saving);
    if (!saved) appLog(QStringLiteral("the settings could not be saved"), LogLevel::warning);
}

QCoro::Task<> StoreAction::flushPreferences() {
    if (m_cleared) co_return;
    const bool waiting = debouncer().isPending(FunctionTag::savePreferences);
    debouncer().cancel(FunctionTag::savePreferences);
    // An older save still under way must not land after this one.
    if (m_saving && !m_saving->isFinished()) {
        const QFuture<void> saving = *m_saving;
        co_await saving;
    }
    if (!waiting || m_cleared) co_return;
    auto saving = savePreferences();
    co_await std::move(saving);
}

QCoro::Task<> StoreAction::shakingStore() {
    std::vector<qint64> profileIds;
    for (const Profile& profile : m_container.profiles.get()) profileIds.push_back(profile.id);
    auto reading = m_container.database.scriptsDao().query().get();
    const std::vector<Script> scripts = co_await std::move(reading);
    std::vector<qint64> scriptIds;
    for (const Script& script : scripts) scriptIds.push_back(script.id);

    auto scanning = shakingProfileTask(std::move(profileIds), std::move(scriptIds));
    const std::vector<QString> orphans = co_await std::move(scanning);
    const QString home = appPath().homeDirPath();
    // Started together (tasks run as soon as they are made), then each waited for.
    std::vector<std::pair<QString, QCoro::Task<std::optional<QString>>>> deletions;
    for (const QString& path : orphans) {
        // A save still running owns its temporary file. Checked here, on the
        // thread that saves: a save that begins later gets a name of its own.
        if (isReplacementInProgress(path)) continue;
        if (isInsideHome(path, home)) deletions.emplace_back(path, m_core.deleteFile(path));
    }
    std::optional<QString> refusal;
    for (auto& [path, deletion] : deletions) {
        const std::optional<QString> answer = co_await std::move(deletion);
        // No answer tells nothing about the file: a failure like a refusal.
        if (!refusal && (!answer || !answer->isEmpty()))
            refusal = answer ? *answer : QStringLiteral("The core did not answer the deletion of ") + path;
    }
    if (refusal) throw AppError(*refusal);
}

QCoro::Task<> StoreAction::handleClear() {
    const QString home = appPath().homeDirPath();
    // A save still waiting would write the settings back after they are gone.
    m_cleared = true;
    debouncer().cancel(FunctionTag::savePreferences);
    try {
        m_preferences.clearPreferences();
        co_await m_preferences.removeDavPassword();
        auto signingOut = removeServiceToken(m_preferences);
        co_await std::move(signingOut);
        appLog(QStringLiteral("clear preferences"));
        m_container.database.close();
        const QString database = m_container.database.path();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            if (QFileInfo::exists(database + suffix) && !QFile::remove(database + suffix))
                appLog(QStringLiteral("clear data: cannot delete ") + database + suffix, LogLevel::warning);
        // Listed without following links, so nothing outside the folder is reached.
        QStringList entries;
        QDirIterator it(appPath().profilesPath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) entries << it.next();
        for (const QString& entry : entries) {
            if (!isInsideHome(entry, home)) continue;
            auto deleting = m_core.deleteFile(entry);
            co_await std::move(deleting);
        }
        m_preferences.clearPreferences();
    } catch (const std::exception& e) {
        appLog(QStringLiteral("clear data: ") + errorText(e), LogLevel::warning);
    }
    m_hooks.handleExit();
}

}  // namespace vantrel
