#pragma once

#include <memory>

#include <QCoroTask>
#include <QString>

#include "core/actions/store_action.h"
#include "core/async_lock.h"
#include "enum/enums.h"
#include "network/dav_client.h"
#include "platform/picker.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"

namespace vantrel {

class HttpClient;

// Packs the database, the settings and the profile and script files into one
// zip archive, and brings such an archive back. Backups and restores run one
// at a time: a second one waits for the first (they share the home
// directory's "backup.zip" and "restore" folder).
class BackupAction {
public:
    // `http`: the app's HTTP client, which WebDAV goes through; none leaves
    // only the local backups and restores.
    BackupAction(AppContainer& container, Preferences& preferences, StoreAction& store, HttpClient* http = nullptr);

    // A client of the WebDAV account over the app's HTTP client. Raises an
    // AppError when this action was given none.
    std::unique_ptr<DAVClient> davClient(DAVProps props) const;

    // A new archive in the temporary folder; gives its path.
    QCoro::Task<QString> backup();
    // Restores <home>/backup.zip. The profiles are replaced with the
    // "override" strategy, else merged; with `all` the settings follow. The
    // restore folder is removed afterwards, also on failure.
    QCoro::Task<> restore(RestoreOption option);

    // The backup page's transfers, each one operation under the same turn.
    // A new archive uploaded; the temporary archive is deleted either way.
    QCoro::Task<bool> backupOnWebDAV(DAVClient& client);
    // The server's archive downloaded to "backup.zip", then restored.
    QCoro::Task<> restoreOnWebDAV(DAVClient& client, RestoreOption option);
    // A new archive saved where the user chooses; false when cancelled.
    QCoro::Task<bool> backupOnLocal(Picker& picker);
    // The chosen archive copied to "backup.zip", then restored.
    QCoro::Task<> restoreOnLocal(QString archivePath, RestoreOption option);

private:
    QCoro::Task<QString> makeBackup();
    QCoro::Task<> restoreBackup(RestoreOption option);
    void applySettings(const Config& restored);

    AppContainer& m_container;
    Preferences& m_preferences;
    StoreAction& m_store;
    HttpClient* m_http;
    AsyncLock m_turn;
};

// Writes the log entries to a temporary file and offers to save it; true when
// the user chose a place (the temporary file is deleted either way).
QCoro::Task<bool> exportLogs(const AppStateProviders& app, Picker& picker);

}  // namespace vantrel
