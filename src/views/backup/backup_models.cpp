/*
 * Backs the backup page and the WebDAV form with state and commands for QML. The form writes the
 * binding into the settings; the page model listens to them, builds a new client for the changed
 * binding and checks whether its server answers. An operation passes its own guards and then
 * begin(), runs as a detached static coroutine under the loading tag `backup_restore`, and reports
 * through end(). The coroutines hold the client by shared pointer and the page by QPointer, so the
 * page may be destroyed while they wait.
 */
#include "views/backup/backup_models.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "errors/errors.h"
#include "common/log.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "enum/enums.h"
#include "l10n/app_localizations.h"
#include "models/hct.h"
#include "network/dav_client.h"
#include "platform/picker.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

// Qt's type registrar generates this function at global scope. Declared inside the namespace, it
// would name a different function that nothing defines.
void qml_register_types_Vantrel_Backup();

namespace vantrel {

namespace {

// Null until the global state has its container, so callers test the result before use.
SettingsProviders* settingsOf() {
    return globalState().hasContainer() ? &globalState().container().settings : nullptr;
}

// Gives null without a binding, before the app's actions exist, or when making the client throws
// an AppError, which is only logged. The WebDAV operations then refuse to start, and the
// reachability check answers "down".
std::shared_ptr<DAVClient> clientFor(const std::optional<DAVProps>& binding) {
    AppActions* actions = appActionsIfMade();
    if (!binding || !actions) return nullptr;
    try {
        return std::shared_ptr<DAVClient>(actions->backupAction().davClient(*binding));
    } catch (const AppError& e) {
        appLog(QStringLiteral("WebDAV: no client: ") + e.message(), LogLevel::warning);
        return nullptr;
    }
}

// The message is spawned, not awaited, so an operation can end while its text is still showing.
void showSuccess(const QString& text, const QString& title) {
    MessageOptions options;
    options.title = title;
    spawn(globalState().showMessage(text, options), QStringLiteral("backup message"));
}

}  // namespace

namespace backup {

QString addressError(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (text.isEmpty() || !isUrl(text) || (scheme != u"http" && scheme != u"https"))
        return AppLocalizations::current().addressTip();
    return QString();
}

QString fileNameError(const QString& text) {
    const auto& l = AppLocalizations::current();
    if (text.isEmpty()) return l.emptyTip(l.file());
    bool control = false;
    for (const QChar c : text) control = control || c.category() == QChar::Other_Control;
    // ".." is refused anywhere in the name, not only as a path step: "backup.zip" passes,
    // "my..backup.zip" does not.
    if (control || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QLatin1String("..")))
        return l.lookupKey(QStringLiteral("fileNameTip"));
    return QString();
}

// Takes its argument by value, so the caller's binding keeps its file name.
std::optional<DAVProps> withoutFileName(std::optional<DAVProps> props) {
    if (props) props->fileName.clear();
    return props;
}

}  // namespace backup

// ---- the page ----

BackupAndRestoreModel::BackupAndRestoreModel(QObject* parent) : QObject(parent) {
    SettingsProviders* s = settingsOf();
    // Without settings the model subscribes to nothing: it stays unbound, with reachability
    // "pending".
    if (!s) return;
    updateBinding(s->davSettingProvider());
    m_subscriptions += s->davSettingProvider.listen(
        [this](const std::optional<DAVProps>&, const std::optional<DAVProps>& now) { updateBinding(now); });
    m_subscriptions += s->appSettingProvider.listen([this](const AppSettingProps& before, const AppSettingProps& after) {
        if (before.restoreStrategy != after.restoreStrategy) emit restoreStrategyChanged();
    });
    const Cell<bool>& loading = globalState().loading(LoadingTag::backup_restore).state();
    m_loading = loading.get();
    // The tag's flag is shared, so a run started elsewhere makes this page busy too. `busy` joins
    // this flag with m_running, and the signal goes out only when the joined value flips; a flag
    // that rises and falls between begin() and end() adds no signal of its own.
    m_subscriptions += loading.listen([this](const bool&, const bool& now) {
        const bool wasBusy = busy();
        m_loading = now;
        if (busy() != wasBusy) emit busyChanged();
    });
}

BackupAndRestoreModel::~BackupAndRestoreModel() = default;

QString BackupAndRestoreModel::user() const { return m_binding ? m_binding->withAccountFromUri().user : QString(); }

void BackupAndRestoreModel::updateBinding(const std::optional<DAVProps>& binding) {
    // The getters read m_binding, so the old values must be taken before it is replaced. The
    // signals wait until both binding and client are new, so a handler doesn't see one without the
    // other.
    const bool wasBound = bound();
    const QString oldUser = user();
    const QString oldFileName = fileName();
    m_binding = binding;
    // A new client for every binding: the file name is part of its paths.
    m_client = clientFor(binding);
    if (bound() != wasBound) emit boundChanged();
    if (user() != oldUser) emit userChanged();
    if (fileName() != oldFileName) emit fileNameChanged();

    // Only a change of server or account is checked again; the dot keeps the
    // last answer until the new one comes.
    const std::optional<DAVProps> key = backup::withoutFileName(binding);
    // Renaming the archive leaves the key equal, so no check starts. Removing a binding changes
    // the key and leads to "down", while a page that never had one returns here and stays
    // "pending".
    if (key == m_seen) return;
    m_seen = key;
    spawn(checkReachability(m_client, QPointer<BackupAndRestoreModel>(this), ++m_check), QStringLiteral("WebDAV check"));
}

QCoro::Task<> BackupAndRestoreModel::checkReachability(std::shared_ptr<DAVClient> client,
                                                       QPointer<BackupAndRestoreModel> model, quint64 check) {
    bool reached = false;
    if (client) {
        auto pinging = client->ping();
        reached = co_await std::move(pinging);
    }
    // An older check that answers late says nothing about the current binding.
    if (model && model->m_check == check) model->setReachability(reached ? QStringLiteral("up") : QStringLiteral("down"));
}

void BackupAndRestoreModel::setReachability(const QString& value) {
    if (m_reachability == value) return;
    m_reachability = value;
    emit reachabilityChanged();
}

QString BackupAndRestoreModel::restoreStrategy() const {
    SettingsProviders* s = settingsOf();
    return enumName(s ? s->appSettingProvider().restoreStrategy : RestoreStrategy::compatible);
}

QStringList BackupAndRestoreModel::restoreStrategies() const {
    QStringList names;
    for (RestoreStrategy e : enumValues<RestoreStrategy>()) names << enumName(e);
    return names;
}

QColor BackupAndRestoreModel::harmonized(const QColor& design, const QColor& source) const {
    const hct::Hct from = hct::Hct::fromArgb(design.rgba());
    const hct::Hct to = hct::Hct::fromArgb(source.rgba());
    // Adding 540 keeps the dividend positive, and the result lies from -180 up to, but not
    // including, 180. From hue 350 to 10: 200 - 180 = 20, half is 10, and 350 + 10 wraps to 0.
    // From 30 to 200 the half is 85, cut to 15, which gives 45.
    const double diff = std::fmod(to.hue - from.hue + 540.0, 360.0) - 180.0;  // shortest way
    const double hue = std::fmod(from.hue + std::clamp(diff * 0.5, -15.0, 15.0) + 360.0, 360.0);
    return QColor::fromRgba(hct::Hct::from(hue, from.chroma, from.tone).toArgb());
}

void BackupAndRestoreModel::setRestoreStrategy(const QString& name) {
    const std::optional<RestoreStrategy> strategy = enumFromName<RestoreStrategy>(name);
    SettingsProviders* s = settingsOf();
    if (!strategy || !s) return;
    // restoreStrategyChanged is not sent here; it comes from the settings listener made in the
    // constructor, which also covers changes made elsewhere.
    s->appSettingProvider.update([&](AppSettingProps a) {
        a.restoreStrategy = *strategy;
        return a;
    });
}

bool BackupAndRestoreModel::submitFileName(const QString& text) {
    SettingsProviders* s = settingsOf();
    if (!s || !m_binding || !backup::fileNameError(text).isEmpty()) return false;
    // m_binding is left alone: the settings listener brings the new name back through
    // updateBinding(), which also rebuilds the client. A setting that holds no binding stays
    // empty.
    s->davSettingProvider.update([&](std::optional<DAVProps> props) {
        if (props) props->fileName = text;
        return props;
    });
    return true;
}

void BackupAndRestoreModel::setRunning(bool running) {
    const bool wasBusy = busy();
    m_running = running;
    if (busy() != wasBusy) emit busyChanged();
}

// Success marks the page as running and must be matched by one end(). Callers therefore test it
// last: a guard failing after it would leave the page busy. The check for the app's actions lets
// the coroutines call appActions() directly.
bool BackupAndRestoreModel::begin() {
    if (busy() || !appActionsIfMade()) return false;
    setRunning(true);
    return true;
}

void BackupAndRestoreModel::end(bool succeeded) {
    // Cleared before the signal, so a handler of operationFinished no longer finds this run marked
    // as running.
    setRunning(false);
    emit operationFinished(succeeded);
}

bool BackupAndRestoreModel::backupOnWebDAV() {
    if (!m_client || !begin()) return false;
    // The coroutine gets its own share of the client, so a binding changed meanwhile doesn't pull
    // it away from a running upload.
    spawn(runBackupOnWebDAV(m_client, QPointer<BackupAndRestoreModel>(this)), QStringLiteral("WebDAV backup"));
    return true;
}

bool BackupAndRestoreModel::restoreOnWebDAV(const QString& option) {
    const std::optional<RestoreOption> scope = enumFromName<RestoreOption>(option);
    // An unknown option name stops here, before begin() has changed anything.
    if (!scope || !m_client || !begin()) return false;
    spawn(runRestoreOnWebDAV(m_client, int(*scope), QPointer<BackupAndRestoreModel>(this)), QStringLiteral("WebDAV restore"));
    return true;
}

bool BackupAndRestoreModel::backupOnLocal() {
    if (!picker() || !begin()) return false;
    spawn(runBackupOnLocal(QPointer<BackupAndRestoreModel>(this)), QStringLiteral("local backup"));
    return true;
}

bool BackupAndRestoreModel::restoreOnLocal(const QString& option) {
    const std::optional<RestoreOption> scope = enumFromName<RestoreOption>(option);
    if (!scope || !picker() || !begin()) return false;
    spawn(runRestoreOnLocal(int(*scope), QPointer<BackupAndRestoreModel>(this)), QStringLiteral("local restore"));
    return true;
}

QCoro::Task<> BackupAndRestoreModel::runBackupOnWebDAV(std::shared_ptr<DAVClient> client,
                                                       QPointer<BackupAndRestoreModel> model) {
    const auto& l = AppLocalizations::current();
    BackupAction& action = appActions().backupAction();
    // A coroutine lambda keeps its captures in the closure, not in its own frame. `work` stays in
    // this frame until the run has been awaited, which keeps them valid.
    std::function<QCoro::Task<bool>()> work = [&action, client]() -> QCoro::Task<bool> {
        auto uploading = action.backupOnWebDAV(*client);
        const bool uploaded = co_await std::move(uploading);
        co_return uploaded;
    };
    auto running = globalState().loadingRun<bool>(work, LoadingTag::backup_restore, false, l.backup());
    const SafeResult<bool> result = co_await std::move(running);
    // A run without a value and a run that returned false both count as failure; only a true value
    // shows the success message.
    const bool ok = result && *result;
    if (ok) showSuccess(l.backupSuccess(), l.backup());
    if (model) model->end(ok);
}

QCoro::Task<> BackupAndRestoreModel::runRestoreOnWebDAV(std::shared_ptr<DAVClient> client, int option,
                                                        QPointer<BackupAndRestoreModel> model) {
    const auto& l = AppLocalizations::current();
    BackupAction& action = appActions().backupAction();
    std::function<QCoro::Task<>()> work = [&action, client, option]() -> QCoro::Task<> {
        auto restoring = action.restoreOnWebDAV(*client, RestoreOption(option));
        co_await std::move(restoring);
    };
    auto running = globalState().loadingRun<void>(work, LoadingTag::backup_restore, false, l.restore());
    const bool ok = co_await std::move(running);
    if (ok) showSuccess(l.restoreSuccess(), l.restore());
    // The success message doesn't depend on the page, but end() does, and the page may have been
    // destroyed during the await.
    if (model) model->end(ok);
}

QCoro::Task<> BackupAndRestoreModel::runBackupOnLocal(QPointer<BackupAndRestoreModel> model) {
    const auto& l = AppLocalizations::current();
    BackupAction& action = appActions().backupAction();
    Picker* files = picker();
    std::function<QCoro::Task<bool>()> work = [&action, files]() -> QCoro::Task<bool> {
        auto saving = action.backupOnLocal(*files);
        const bool saved = co_await std::move(saving);
        co_return saved;
    };
    auto running = globalState().loadingRun<bool>(work, LoadingTag::backup_restore, false, l.backup());
    const SafeResult<bool> result = co_await std::move(running);
    const bool ok = result && *result;
    if (ok) showSuccess(l.backupSuccess(), l.backup());
    if (model) model->end(ok);
}

QCoro::Task<> BackupAndRestoreModel::runRestoreOnLocal(int option, QPointer<BackupAndRestoreModel> model) {
    const auto& l = AppLocalizations::current();
    BackupAction& action = appActions().backupAction();
    std::optional<PickedFile> picked;
    // The file is picked before loadingRun(), so the shared tag isn't raised for the open dialog;
    // begin() already keeps this page busy. A dialog that throws is logged and then ends like a
    // cancelled one: end(false), with no success message.
    try {
        auto picking = picker()->pickerFile(false);
        picked = co_await std::move(picking);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("restore: the open dialog failed: ") + errorText(e), LogLevel::warning);
    }
    if (!picked) {
        if (model) model->end(false);
        co_return;
    }
    // The copy over "backup.zip" runs inside, so its failure reaches the user too.
    const QString path = picked->path;
    std::function<QCoro::Task<>()> work = [&action, path, option]() -> QCoro::Task<> {
        auto restoring = action.restoreOnLocal(path, RestoreOption(option));
        co_await std::move(restoring);
    };
    auto running = globalState().loadingRun<void>(work, LoadingTag::backup_restore, false, l.restore());
    const bool ok = co_await std::move(running);
    if (ok) showSuccess(l.restoreSuccess(), l.restore());
    if (model) model->end(ok);
}

// ---- the form ----

WebDAVForm::WebDAVForm(QObject* parent) : QObject(parent) {}

void WebDAVForm::setAddress(const QString& value) {
    if (m_address == value) return;
    m_address = value;
    emit addressChanged();
    // Before the first submit() the messages are empty whatever the drafts hold, so there is
    // nothing to announce. Afterwards each changed draft has them read again.
    if (m_checked) emit errorsChanged();
}

void WebDAVForm::setAccount(const QString& value) {
    if (m_account == value) return;
    m_account = value;
    emit accountChanged();
    if (m_checked) emit errorsChanged();
}

void WebDAVForm::setPassword(const QString& value) {
    if (m_password == value) return;
    m_password = value;
    emit passwordChanged();
    if (m_checked) emit errorsChanged();
}

void WebDAVForm::setPasswordHidden(bool value) {
    if (m_passwordHidden == value) return;
    m_passwordHidden = value;
    emit passwordHiddenChanged();
}

QString WebDAVForm::accountError() const {
    const auto& l = AppLocalizations::current();
    return m_checked && m_account.isEmpty() ? l.emptyTip(l.account()) : QString();
}

QString WebDAVForm::passwordError() const {
    const auto& l = AppLocalizations::current();
    return m_checked && m_password.isEmpty() ? l.emptyTip(l.password()) : QString();
}

void WebDAVForm::start(bool edit) {
    SettingsProviders* s = settingsOf();
    const std::optional<DAVProps> binding = s ? s->davSettingProvider() : std::nullopt;
    // Asking to edit without a stored binding falls back to making a new one.
    const bool editing = edit && binding.has_value();
    if (editing) {
        setAddress(binding->uri);
        setAccount(binding->user);
        setPassword(binding->password);
        m_editedFileName = binding->fileName;
    }
    if (m_editing != editing) {
        m_editing = editing;
        emit editingChanged();
    }
}

bool WebDAVForm::submit() {
    // Must come before the checks: until it is set, the three error getters return empty texts and
    // any draft would pass.
    m_checked = true;
    emit errorsChanged();
    if (!addressError().isEmpty() || !accountError().isEmpty() || !passwordError().isEmpty()) return false;
    SettingsProviders* s = settingsOf();
    if (!s) return false;
    DAVProps props{m_address, m_account, m_password};
    // An edit keeps the archive's name; only a new binding starts with the default.
    if (m_editing && !m_editedFileName.isEmpty()) props.fileName = m_editedFileName;
    // Stored before `done` goes out, so a handler that closes the form finds the binding written.
    s->davSettingProvider.set(props);
    emit done();
    return true;
}

void WebDAVForm::remove() {
    // Clearing the setting reaches the page through its listener, which drops the client. `done`
    // is sent even when there are no settings to clear.
    if (SettingsProviders* s = settingsOf()) s->davSettingProvider.set(std::nullopt);
    emit done();
}

void registerBackupQmlModule() {
    // The static local makes repeated calls harmless, and the comma expression turns the void call
    // into its initial value. Naming the function also makes a static link keep the generated
    // registration code.
    static const bool registered = (qml_register_types_Vantrel_Backup(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
