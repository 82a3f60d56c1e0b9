#include "providers/global_state.h"

#include <QFile>

#include "common/app_path.h"
#include "common/replacement_file.h"
#include "common/string_ext.h"
#include "common/utils.h"
#include "database/database.h"
#include "l10n/app_localizations.h"
#include "migration/migration.h"
#include "models/config.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"
#include "providers/builtin_dns.h"

#ifndef VANTREL_CORE_SHA256
#define VANTREL_CORE_SHA256 ""
#endif
#ifndef VANTREL_VERSION
#define VANTREL_VERSION "0.0.0"
#endif

namespace vantrel {

QString packageUserAgent(const PackageInfo& info) {
    // Subscription servers and the core's peers recognise the core family by this token.
    return displayName() + QStringLiteral("/v") + info.version + QStringLiteral(" clash Platform/windows");
}

namespace {
// Opens the database (created or upgraded on the way). A file that fails here
// fails every start the same way, so it is reported as broken.
QCoro::Task<> openDatabase(db::Database& database) {
    try {
        const auto nothing = [](db::Connection&) {};
        auto opening = database.worker().read(nothing);
        co_await std::move(opening);
    } catch (const std::exception& e) {
        throw db::BrokenDatabaseError(database.path(), errorText(e));
    }
}

// Settings written by an earlier version may hold the WebDAV password in the clear.
bool carriesDavPassword(const Json& configMap) {
    const auto dav = configMap.find("davProps");
    return dav != configMap.end() && DAVProps::storedWithSecret(*dav);
}
}  // namespace

PackageInfo AppStartHooks::packageInfo() {
    return PackageInfo{displayName(), QStringLiteral(VANTREL_VERSION), QStringLiteral("1")};
}
QCoro::Task<> AppStartHooks::initWindow(WindowProps) { co_return; }
QCoro::Task<> AppStartHooks::connectCore() { co_return; }
QCoro::Task<> AppStartHooks::initCore() { co_return; }
QCoro::Task<> AppStartHooks::initStatus() { co_return; }
QCoro::Task<> AppStartHooks::handleExit() { co_return; }
QCoro::Task<bool> AppStartHooks::confirmDataReset(QString) { co_return false; }

GlobalState::GlobalState() = default;

GlobalState::~GlobalState() {
    // The in-app log list goes with the container.
    if (m_isAttached) commonPrint().setAttachedSink(nullptr);
}

void GlobalState::release() {
    if (m_isAttached) commonPrint().setAttachedSink(nullptr);
    m_localeWatch.reset();
    m_container.reset();
    m_hooks = nullptr;
    m_isAttached = false;
    m_attaching = false;
    lastConfigHash.reset();
    needInitStatus = true;
}

AppContainer& GlobalState::container() {
    if (!m_container) throw AppError(QStringLiteral("the app state is read before start-up made it"));
    return *m_container;
}

QString GlobalState::ua() const {
    std::optional<QString> globalUa;
    if (m_container) globalUa = m_container->settings.patchClashConfigProvider().globalUa;
    return takeFirstValid(globalUa, {packageUserAgent(m_packageInfo)});
}

void GlobalState::logViewError(const QString& error, const QString& stack) {
    appLog(QStringLiteral("exception: ") + error + QStringLiteral(" stack: ") + stack, LogLevel::warning);
}

QCoro::Task<> GlobalState::init(int version, db::Database& database, Preferences& preferences, AppStartHooks& hooks) {
    if (m_container) throw AppError(QStringLiteral("the app started twice"));
    try {
        auto starting = initData(version, database, preferences, hooks);
        co_await std::move(starting);
    } catch (...) {
        // A failed start leaves nothing behind, so it can run again (after
        // the user moved a broken database aside, say).
        m_localeWatch.reset();
        m_container.reset();
        throw;
    }
}

QCoro::Task<> GlobalState::initData(int version, db::Database& database, Preferences& preferences, AppStartHooks& hooks) {
    m_hooks = &hooks;
    m_coreSHA256 = QStringLiteral(VANTREL_CORE_SHA256).toLower();
    crashTestEnabled = true;
    appPath().provisionExternalCore();

    if (!preferences.isInit()) {
        // Asked before anything runs on default settings: such a start would
        // already undo what the user set (start at login, say).
        // The stored language cannot be read: ask in the platform's.
        const QString question = loadAppLocalizations(std::nullopt, hooks.platformLocale()).cacheCorrupt();
        const bool reset = co_await hooks.confirmDataReset(question);
        if (!reset) throw StartDeclined();
        const QString aside = preferences.resetDamagedStore();
        appLog(QStringLiteral("damaged settings kept in ") + aside, LogLevel::warning);
    }

    const AppState appState = AppState::initial(hooks.platformBrightness(), version);
    m_packageInfo = hooks.packageInfo();
    std::optional<Json> configMap = preferences.getConfigMap();

    Migration migration(preferences);
    bool handedOver = false;
    Migration::HandOver handOver = [&database, &preferences, &handedOver](MigrationData data) -> QCoro::Task<Config> {
        // The settings are read whole before anything is stored; a password
        // the text lacks is taken from the protected store, so saving them
        // again does not wipe it. The rows go first: a failed restore leaves
        // the stored settings as they were, and the next start tries again.
        std::vector<SettingsFallback> fallbacks;
        Config fromText = Config::realFromJson(data.configMap, &fallbacks);
        // The save below writes the defaults over what could not be read.
        if (!fallbacks.empty()) keepPartlyUnreadable(preferences, *data.configMap);
        Config read = co_await preferences.withStoredDavPassword(std::move(fromText));
        auto opening = openDatabase(database);
        co_await std::move(opening);
        auto restore = database.restore(data.profiles, data.scripts, data.rules, data.links, data.proxyGroups);
        co_await std::move(restore);
        handedOver = true;
        const bool saved = co_await preferences.saveConfig(read);
        if (!saved) appLog(QStringLiteral("settings could not be saved after the migration"), LogLevel::warning);
        co_return read;
    };
    std::optional<Config> migrated;
    std::optional<QString> damaged;
    try {
        migrated = co_await migration.migrationIfNeeded(configMap, handOver);
    } catch (const DamagedDataError& e) {
        damaged = e.message();
    }
    if (damaged) {
        // Keeping the damaged data aside and starting afresh is the user's call.
        const bool reset = co_await hooks.confirmDataReset(*damaged);
        if (!reset) throw DamagedDataError();
        migration.resetDamagedData();
        configMap.reset();
        migrated = co_await migration.migrationIfNeeded(configMap, handOver);
    }
    Config config = co_await preferences.withStoredDavPassword(std::move(*migrated));

    if (!configMap) {
        // A first start: the system proxy stays off and TUN is offered.
        config.networkProps.systemProxy = false;
        config.patchClashConfig.tun.enable = true;
        co_await preferences.saveConfig(config);
    }
    const Config toSave = config;  // as loaded, before the policy merge
    config.patchClashConfig.dns = withBuiltinDnsPolicy(config.patchClashConfig.dns);

    m_container = std::make_unique<AppContainer>(database, appState, config);
    if (!handedOver && configMap && carriesDavPassword(*configMap)) {
        // An older version kept the password in the settings text: now that
        // the settings are in use, move it to the protected store.
        co_await preferences.saveConfig(toSave);
    }

    // What a killed save left behind; no save of this run has begun yet.
    const int leftovers =
        removeReplacementLeftovers(appPath().profilesPath()) + removeReplacementLeftovers(appPath().scriptsDirPath());
    if (leftovers > 0) appLog(QStringLiteral("removed %1 files of interrupted saves").arg(leftovers));

    auto opening = openDatabase(database);
    co_await std::move(opening);
    std::vector<Profile> stored;
    try {
        stored = co_await database.profilesDao().query().get();
    } catch (const std::exception& e) {
        // A row the app cannot read fails every start the same way.
        throw db::BrokenDatabaseError(database.path(), QStringLiteral("A stored profile cannot be read: ") + errorText(e));
    }
    m_container->profiles.setAndReorder(stored);

    loadAppLocalizations(config.appSettingProps.locale, hooks.platformLocale());
    // A language chosen in the settings applies at once, to every text.
    m_localeWatch = m_container->settings.appSettingProvider.listen(
        [this](const AppSettingProps& previous, const AppSettingProps& next) {
            if (previous.locale != next.locale) loadAppLocalizations(next.locale, m_hooks->platformLocale());
        });
    co_await hooks.initWindow(config.windowProps);
}

QCoro::Task<> GlobalState::attach() {
    if (m_isAttached || m_attaching) co_return;
    m_attaching = true;
    co_await initApp();
    m_isAttached = true;
    m_attaching = false;
    AppContainer* container = m_container.get();
    commonPrint().setAttachedSink([container](const Log& line) { container->app.addLog(line); });
}

QCoro::Task<> GlobalState::initApp() {
    AppStartHooks& hooks = *m_hooks;
    hooks.installErrorHandler();
    hooks.updateTray();
    hooks.autoUpdateProfiles();
    hooks.autoCheckUpdate();
    const AppSettingProps app = container().settings.appSettingProvider();
    hooks.updateAutoLaunch(app.autoLaunch);
    hooks.showWindow(!app.silentLaunch);
    co_await hooks.connectCore();
    co_await hooks.initCore();
    co_await hooks.initStatus();
    container().app.initProvider.set(true);
    hooks.checkPermissions();
}

Loading& GlobalState::loading(LoadingTag tag) {
    auto& slot = m_loading[tag];
    if (!slot) slot = std::make_unique<Loading>();
    return *slot;
}

void GlobalState::showNotifier(const QString& text, std::optional<MessageAction> actionState) {
    if (text.isEmpty()) return;
    m_notices.message(text, std::move(actionState));
}

QCoro::Task<std::optional<bool>> GlobalState::showMessage(QString text, MessageOptions options) {
    const auto& l = AppLocalizations::current();
    DialogRequest request;
    request.kind = DialogRequest::Kind::message;
    request.title = options.title.value_or(l.tip());
    request.text = std::move(text);
    request.cancelable = options.cancelable;
    request.cancelText = options.cancelText.value_or(l.cancel());
    request.confirmText = options.confirmText.value_or(l.confirm());
    const DialogQueue::Answer answer = co_await m_dialogs.open(std::move(request));
    if (!answer) co_return std::nullopt;
    co_return answer->toBool();
}

QCoro::Task<DialogQueue::Answer> GlobalState::showCommonDialog(QString view, QVariantMap properties, bool filter) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::custom;
    request.view = std::move(view);
    request.properties = std::move(properties);
    request.blurBehind = filter;
    DialogQueue::Answer answer = co_await m_dialogs.open(std::move(request));
    co_return answer;
}

QCoro::Task<std::optional<bool>> GlobalState::showAllUpdatingMessagesDialog(std::vector<UpdatingMessage> messages) {
    QVariantList rows;
    for (const auto& m : messages) rows.append(QVariantMap{{QStringLiteral("label"), m.label}, {QStringLiteral("message"), m.message}});
    const QVariantMap properties{{QStringLiteral("title"), AppLocalizations::current().tip()},
                                 {QStringLiteral("confirmText"), AppLocalizations::current().confirm()},
                                 {QStringLiteral("messages"), rows}};
    auto showing = showCommonDialog(QStringLiteral("UpdatingMessagesDialog"), properties);
    const DialogQueue::Answer answer = co_await std::move(showing);
    if (!answer) co_return std::nullopt;
    co_return answer->toBool();
}

void GlobalState::reportFailure(const std::optional<QString>& title, const QString& error, const QString& reason,
                                bool silence) {
    appLog(title.value_or(QStringLiteral("null")) + QStringLiteral(" ===> ") + error, LogLevel::warning);
    QString message = friendlyErrorText(error);
    if (!reason.isEmpty()) message += QLatin1Char('\n') + reason;
    if (silence) {
        showNotifier(message);
        return;
    }
    // Nothing to decide: one button.
    MessageOptions options;
    options.title = title;
    options.cancelable = false;
    auto dialog = showMessage(message, options);  // not waited for
    spawn(std::move(dialog), QStringLiteral("failure dialog"));
}

GlobalState& globalState() {
    static GlobalState instance;
    return instance;
}

}  // namespace vantrel
