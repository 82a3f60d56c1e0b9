/*
 * Feeds the "Me" page's QML from the session, the profiles and the settings. The models subscribe
 * in their constructors, refresh once for the starting values, and then recompute through the `me`
 * functions on every event, emitting a property's signal when its value differs. The session and
 * the container may both be absent, so they are looked up at each use and replaced by defaults.
 * Longer work runs in spawned coroutines; those that return to a model check a weak pointer to its
 * `m_alive` first.
 */
#include "views/me/me_models.h"

#include <QDateTime>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/log.h"
#include "common/task.h"
#include "core/actions/mode_change.h"
#include "core/platform_services.h"
#include "l10n/app_localizations.h"
#include "marlowen/session/marlowen_session.h"
#include "views/home/home_services.h"
#include "platform/windows_ops.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "views/about/about_models.h"
#include "views/account/account_models.h"
#include "views/backup/backup_models.h"
#include "views/support_center/support_center_models.h"

// Qt's build tooling generates this function for the QML module without a header, so it is
// declared by hand. It must stay at global scope; inside the namespace it would name a different
// function.
void qml_register_types_Vantrel_Me();

namespace vantrel {

namespace {

// Null while no container is attached, so each caller has to test the result.
AppContainer* appContainer() { return globalState().containerIfAttached(); }

}  // namespace

// ---- rows -------------------------------------------------------------------------------

QString MeRowsModel::titleKey(const QString& id) const {
    // An unknown id gives an empty key, as in the two lookups below, so QML never has to deal with
    // a missing row.
    const auto info = me::rowInfo(id);
    return info ? info->titleKey : QString();
}

QString MeRowsModel::subtitleKey(const QString& id) const {
    const auto info = me::rowInfo(id);
    return info ? info->subtitleKey : QString();
}

QString MeRowsModel::icon(const QString& id) const {
    const auto info = me::rowInfo(id);
    return info ? info->icon : QString();
}

// ---- account header ---------------------------------------------------------------------

AccountHeaderModel::AccountHeaderModel(QObject* parent) : QObject(parent) {
    // Subscribing happens once, here, so the session must exist before the model for its changes
    // to arrive. A later session is still read by `refresh`, but only when something else triggers
    // it.
    if (MarlowenSession* session = marlowenSession()) {
        m_subscriptions += session->auth().state().listenChanges([this] { refresh(); });
        m_subscriptions += session->avatar().state().listenChanges([this] { emit avatarSourceChanged(); });
    }
    // The title and other lines are localized, so they change with the catalog even when the
    // account does not.
    connect(&localizationEvents(), &LocalizationEvents::loaded, this, &AccountHeaderModel::refresh);
    refresh();
}

QUrl AccountHeaderModel::avatarSource() const {
    MarlowenSession* session = marlowenSession();
    // Without a session the avatar falls back to the id `a1`, so the URL is built the same way in
    // both cases.
    const QString id = session ? session->avatar().state().get() : QStringLiteral("a1");
    return QUrl(QStringLiteral("qrc:/") + marlowenAvatarAsset(id));
}

void AccountHeaderModel::refresh() {
    std::optional<MarlowenUser> user;
    bool signedIn = false;
    if (MarlowenSession* session = marlowenSession()) {
        const MarlowenAuthState& state = session->auth().get();
        user = state.user;
        // The status alone is not enough: a logged-in state with missing or empty auth data counts
        // as signed out, and the header then says so if no e-mail is known.
        signedIn = state.status == MarlowenAuthStatus::loggedIn && state.authData && !state.authData->isEmpty();
    }
    const me::HeaderLook look = me::accountHeader(user, signedIn);
    // The new look is stored whole before the first signal. A handler run by `titleChanged` may
    // read the other properties too and must not see a mix of old and new values.
    const me::HeaderLook old = m_look;
    m_look = look;
    if (old.title != look.title) emit titleChanged();
    if (old.hasUser != look.hasUser) emit hasUserChanged();
    if (old.remain != look.remain) emit remainChanged();
    if (old.totalLine != look.totalLine) emit totalLineChanged();
    if (old.remainRatio != look.remainRatio) emit remainRatioChanged();
    if (old.deviceLine != look.deviceLine) emit deviceLineChanged();
}

// ---- subscription card ------------------------------------------------------------------

SubscriptionEntryModel::SubscriptionEntryModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer())
        m_subscriptions += c->profiles.listenChanges([this] { refresh(); });
    connect(&localizationEvents(), &LocalizationEvents::loaded, this, &SubscriptionEntryModel::refresh);
    refresh();
}

SubscriptionEntryModel::~SubscriptionEntryModel() = default;

void SubscriptionEntryModel::refresh() {
    std::optional<Profile> found;
    if (AppContainer* c = appContainer())
        for (const Profile& profile : c->profiles.get())
            if (homeServices().isMarlowenProfile(profile)) {
                // The first matching profile wins; later ones are ignored.
                found = profile;
                break;
            }
    const bool hadProfile = m_profile.has_value();
    // Profiles are compared by id, so new content under the same id keeps the existing watch. The
    // copy in `m_profile` is still replaced, because `update` sends that copy.
    const bool sameProfile = hadProfile && found && m_profile->id == found->id;
    m_profile = found;
    if (!sameProfile) {
        // The old watch is dropped before a new one is set, so the former profile's flag can no
        // longer reach `setUpdating`. If no profile is found, `updating` stays false and clears
        // whatever the former one left.
        m_updatingWatch = {};
        bool updating = false;
        if (AppContainer* c = appContainer(); c && found) {
            Cell<bool>& flag = c->app.isUpdatingProvider(found->updatingKey());
            updating = flag();
            m_updatingWatch = flag.listen([this](bool, bool now) { setUpdating(now); });
        }
        setUpdating(updating);
    }
    // Reports only a change between having a profile and having none; a swap of one profile for
    // another emits nothing here.
    if (hadProfile != found.has_value()) emit hasProfileChanged();
    const QString subtitle = me::subscriptionSubtitle(found.has_value(), found ? found->lastUpdateDate : std::nullopt,
                                                      QDateTime::currentDateTime());
    if (subtitle != m_subtitle) {
        m_subtitle = subtitle;
        emit subtitleChanged();
    }
}

void SubscriptionEntryModel::setUpdating(bool updating) {
    if (updating == m_updating) return;
    m_updating = updating;
    emit updatingChanged();
}

void SubscriptionEntryModel::update() {
    // `m_updating` is tested but not raised here: it follows the watched cell, so an update
    // started elsewhere blocks this one as well.
    if (!m_profile || m_updating) return;
    const std::weak_ptr<int> alive = m_alive;
    // The profile and the weak pointer are parameters, not captures. Parameters are copied into
    // the coroutine's frame, while captures live in the lambda object, a temporary that is gone
    // when the coroutine resumes.
    spawn([](Profile profile, std::weak_ptr<int> alive) -> QCoro::Task<> {
        auto refreshing = homeServices().refreshMarlowenProfile(std::move(profile));
        const bool ok = co_await std::move(refreshing);
        // Only while the card is still on screen.
        if (alive.expired() || !globalState().hasContainer()) co_return;
        // Fetched after the await, so the message uses the language current when the update ends.
        const auto& l = AppLocalizations::current();
        globalState().showNotifier(ok ? l.mwSubscriptionUpdated() : l.mwUpdateFailedRetry());
    }(*m_profile, alive), QStringLiteral("update subscription"));
}

// ---- the page ---------------------------------------------------------------------------

ToolsViewModel::ToolsViewModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) {
        // Old and new settings are compared because any change of the app settings arrives here,
        // and most fields don't affect this page.
        m_subscriptions += c->settings.appSettingProvider.listen([this](const AppSettingProps& before, const AppSettingProps& after) {
            if (before.developerMode != after.developerMode) refreshRows();
            if (before.locale != after.locale) refreshTexts();
        });
        m_subscriptions += c->settings.patchClashConfigProvider.listen(
            [this](const PatchClashConfig& before, const PatchClashConfig& after) {
                if (before.mode == after.mode) return;
                // `mode` reads the setting live and caches nothing, so there is no stored value to
                // compare; the test above is what keeps the signal to real changes.
                emit modeChanged();
                refreshTexts();
            });
    }
    // The language value depends on the stored locale and the texts on the loaded catalog, so
    // `refreshTexts` runs on either event.
    connect(&localizationEvents(), &LocalizationEvents::loaded, this, &ToolsViewModel::refreshTexts);
    refreshRows();
    refreshTexts();
}

ToolsViewModel::~ToolsViewModel() = default;

QString ToolsViewModel::mode() const {
    AppContainer* c = appContainer();
    return enumName(c ? c->settings.patchClashConfigProvider().mode : Mode::rule);
}

// A locale outside the list becomes an invalid QVariant, which QML sees as undefined. It stays
// distinct from the empty string, which selects Default.
QVariant ToolsViewModel::languageValue() const { return m_languageValue ? QVariant(*m_languageValue) : QVariant(); }

QStringList ToolsViewModel::languageOptions() const {
    QStringList values;
    for (const me::LanguageOption& option : me::languageOptions()) values << option.value;
    return values;
}

QString ToolsViewModel::languageOptionLabel(const QString& value) const {
    // Handled here because `languageLabel` takes only a missing value as Default; an empty string
    // would reach it as a stored locale.
    if (value.isEmpty()) return AppLocalizations::current().defaultText();
    return me::languageLabel(value);
}

void ToolsViewModel::refreshRows() {
    AppContainer* c = appContainer();
    // Without a container developer mode counts as off.
    const QStringList rows = me::otherRows(c && c->settings.appSettingProvider().developerMode);
    if (rows == m_otherRows) return;
    m_otherRows = rows;
    emit otherRowsChanged();
}

// Recomputes all four values whatever the trigger and emits for those that differ, so calling it
// too often costs no extra signals.
void ToolsViewModel::refreshTexts() {
    AppContainer* c = appContainer();
    const std::optional<QString> stored = c ? c->settings.appSettingProvider().locale : std::nullopt;
    const QString summary = me::modeSummary(c ? c->settings.patchClashConfigProvider().mode : Mode::rule);
    if (summary != m_modeSummary) {
        m_modeSummary = summary;
        emit modeSummaryChanged();
    }
    const QString label = me::languageLabel(stored);
    if (label != m_languageLabel) {
        m_languageLabel = label;
        emit languageLabelChanged();
    }
    const std::optional<QString> value = me::languageValue(stored);
    // Comparing the optionals keeps none and the empty string apart, so going from an unlisted
    // locale to Default is reported.
    if (value != m_languageValue) {
        m_languageValue = value;
        emit languageValueChanged();
    }
    const QString version = AppLocalizations::current().mwVersionTapToCheck(globalState().packageInfo().version);
    if (version != m_versionText) {
        m_versionText = version;
        emit versionTextChanged();
    }
}

void ToolsViewModel::chooseLanguage(const QString& value) {
    AppContainer* c = appContainer();
    if (!c) return;
    const std::optional<QString> locale = me::storedLocale(value);
    // Changes only the setting. The listener set up in the constructor sees the new locale and
    // calls `refreshTexts`, so no signal is emitted here.
    c->settings.appSettingProvider.update([&](const AppSettingProps& props) {
        AppSettingProps next = props;
        next.locale = locale;
        return next;
    });
}

void ToolsViewModel::changeMode(const QString& name) {
    // The page offers rule and global only.
    const auto next = enumFromName<Mode>(name);
    // A name that is no mode gives none and is ignored, as is `direct`, although `modeSummary` has
    // a text for it.
    if (next && *next != Mode::direct) handleChangeMode(*next);
}

void ToolsViewModel::checkVersion() {
    // The flag goes up before the coroutine is spawned, so a second tap during the check returns
    // here. `runCheck` lowers it again.
    if (m_checking) return;
    m_checking = true;
    emit checkingChanged();
    spawn(runCheck(), QStringLiteral("check for updates"));
}

QCoro::Task<> ToolsViewModel::runCheck() {
    // Taken before the first await, while the model is known to exist. A member coroutine holds
    // only a plain `this`, which would dangle if the page closed during the check.
    const std::weak_ptr<int> alive = m_alive;
    try {
        auto checking = homeServices().manualCheckUpdate();
        co_await std::move(checking);
    } catch (...) {
        // The flag is lowered on failure too; left raised, it would make `checkVersion` return at
        // once from then on. The error is then rethrown, so that it still reaches whoever awaits
        // this task.
        if (!alive.expired()) {
            m_checking = false;
            emit checkingChanged();
        }
        throw;
    }
    if (alive.expired()) co_return;
    m_checking = false;
    emit checkingChanged();
}

void ToolsViewModel::signOut() {
    // The lambda captures nothing and never touches the model, so it needs no `m_alive` check even
    // if the page closes while the question is open.
    spawn([]() -> QCoro::Task<> {
        const auto& l = AppLocalizations::current();
        MessageOptions options;
        options.title = l.mwSignOut();
        options.cancelText = l.cancel();
        options.confirmText = l.mwExit();
        auto asking = globalState().showMessage(l.mwSignOutConfirmShort(), options);
        const std::optional<bool> answer = co_await std::move(asking);
        // A dialog that ends without an answer counts as a no; only an explicit yes runs the
        // sign-out steps.
        if (!answer || !*answer) co_return;
        auto steps = signOutSteps();
        co_await std::move(steps);
    }(), QStringLiteral("sign out"));
}

bool ToolsViewModel::openSupport(double windowWidth) {
    // False means nothing was opened and the caller has to show the page itself, with the source
    // from `supportPageSource`. True means the overlay has been set.
    if (!csPanelAsOverlay(windowWidth)) return false;
    homeServices().contentOverlay().set(ContentOverlay::cs);
    return true;
}

QString ToolsViewModel::supportPageSource() const { return homeServices().pageSource(ContentOverlay::cs); }

// ---- advanced tools ---------------------------------------------------------------------

bool startLoopbackTool(Windows& windows, const QString& executableDir) {
    // The quoted path is the whole command, so the arguments stay empty. Taking `Windows` as a
    // parameter lets a caller pass its own implementation.
    return windows.runas(me::loopbackCommand(executableDir), QString());
}

void AdvancedToolsModel::startLoopback() {
    // Nothing to tell the user: a missing tool or a refused consent is only logged.
    startLoopbackTool(windowsOps(), appPath().executableDirPath());
}

void registerMeQmlModule() {
    // The pages the "Me" page opens come with it.
    registerAboutQmlModule();
    registerBackupQmlModule();
    registerAccountQmlModule();
    registerSupportCenterQmlModule();
    // The comma expression turns a call that returns nothing into a value that a local static can
    // hold, so this registration runs once however often the function is called.
    static const bool registered = (qml_register_types_Vantrel_Me(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
