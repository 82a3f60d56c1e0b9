/*
 * Serves the about page and the developer page. The tap detector only counts taps and emits a
 * signal; it writes no setting itself. Both models write the switch through writeDeveloperMode,
 * which updates the settings provider, and the developer model learns of the change by listening
 * to that same provider. Settings and log are reached through an app container that may be absent:
 * reads then give false and writes do nothing. Actions that ask first run as spawned coroutines
 * that hold nothing of the model.
 */
#include "views/about/about_models.h"

#include <chrono>

#include <QDesktopServices>

#include "errors/errors.h"
#include "common/log.h"
#include "common/task.h"
#include "common/utils.h"
#include "core/actions/app_actions.h"
#include "core/actions/store_action.h"
#include "core/core_controller.h"
#include "l10n/app_localizations.h"
#include "marlowen/marlowen_api.h"
#include "marlowen/session/marlowen_session.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

// Declared at global scope because a declaration inside vantrel would name a different function.
void qml_register_types_Vantrel_About();

namespace vantrel {

namespace {

using namespace std::chrono_literals;

// Taps further apart than this start the count again.
constexpr std::chrono::milliseconds kTapPause = 1000ms;
constexpr int kTapsToEnable = 5;
// The service's support channel; a value of the build.
constexpr const char* kTelegramSupport = "https://t.me/marlowen_support";
constexpr const char* kWebsiteFallback = "https://marlowen.com";

// Null while no container is attached, so callers check it before use.
AppContainer* appContainer() { return globalState().containerIfAttached(); }

// Returns a reference to one process-wide function, so setUrlOpener replaces it for every
// AboutModel at once.
std::function<bool(const QUrl&)>& urlOpener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// Asks with the default title; true only for Confirm.
QCoro::Task<bool> confirmed(QString text) {
    auto asking = globalState().showMessage(std::move(text));
    // An empty answer counts as a refusal, so the action behind the question runs only on an
    // explicit yes.
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer.value_or(false);
}

}  // namespace

// ---- the detector -----------------------------------------------------------------------

DeveloperModeDetector::DeveloperModeDetector(QObject* parent) : QObject(parent) {
    // Each tap below the fifth restarts this timer, so it fires only after a full pause without a
    // tap.
    m_reset.setSingleShot(true);
    m_reset.setInterval(kTapPause);
    connect(&m_reset, &QTimer::timeout, this, [this] { setCount(0); });
}

void DeveloperModeDetector::setClock(std::function<QDateTime()> now) {
    m_now = std::move(now);
    // A timeout still pending from the timer mode would otherwise clear a count that now follows
    // the given clock.
    m_reset.stop();
}

void DeveloperModeDetector::setCount(int count) {
    if (count == m_count) return;
    m_count = count;
    emit countChanged();
}

void DeveloperModeDetector::tap() {
    if (m_now) {
        const QDateTime now = m_now();
        // A gap of exactly 1000 ms already restarts: taps at 0, 400 and 1400 ms give counts 1, 2
        // and 1. The first tap has no valid predecessor and skips the comparison.
        if (m_lastTap.isValid() && m_lastTap.msecsTo(now) >= kTapPause.count()) setCount(0);
        m_lastTap = now;
    }
    setCount(m_count + 1);
    if (m_count < kTapsToEnable) {
        if (!m_now) m_reset.start();
        return;
    }
    m_reset.stop();
    m_lastTap = QDateTime();
    // Cleared before the signal, so a handler sees a finished sequence and the next tap counts as
    // 1. Watchers of the count see 5 and then 0.
    setCount(0);
    emit enable();
}

// ---- the about page ---------------------------------------------------------------------

void writeDeveloperMode(bool on) {
    // Copies the current settings and changes one field, so the others keep their values.
    if (AppContainer* c = appContainer())
        c->settings.appSettingProvider.update([on](const AppSettingProps& props) {
            AppSettingProps next = props;
            next.developerMode = on;
            return next;
        });
}

AboutModel::AboutModel(QObject* parent) : QObject(parent) {}

QString AboutModel::version() const { return globalState().packageInfo().version; }

QString AboutModel::displayName() const { return QStringLiteral("Marlowen marlowen"); }

void AboutModel::enableDeveloperMode() {
    writeDeveloperMode(true);
    globalState().showNotifier(AppLocalizations::current().developerModeEnableTip());
}

QUrl AboutModel::telegramUrl() { return QUrl(QString::fromLatin1(kTelegramSupport)); }

// The session's origin wins; without a session, or with an empty or invalid origin, the built-in
// address is used.
QUrl AboutModel::websiteUrl() {
    if (MarlowenSession* session = marlowenSession()) {
        const QUrl origin = session->api().webOrigin();
        if (origin.isValid() && !origin.isEmpty()) return origin;
    }
    return QUrl(QString::fromLatin1(kWebsiteFallback));
}

void AboutModel::setUrlOpener(std::function<bool(const QUrl&)> opener) {
    // An empty function restores the default. The stored opener is thus never empty, and the open
    // methods can call it unchecked.
    urlOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

// A failure to open is not the page's concern.
void AboutModel::openTelegram() const { (void)urlOpener()(telegramUrl()); }

void AboutModel::openWebsite() const { (void)urlOpener()(websiteUrl()); }

// ---- the developer page -----------------------------------------------------------------

DeveloperModel::DeveloperModel(QObject* parent) : QObject(parent) {
    // Without a container at construction no watch is set, and none is added later, so attach the
    // container before creating this model.
    if (AppContainer* c = appContainer())
        m_watch = c->settings.appSettingProvider.listen([this](const AppSettingProps& before, const AppSettingProps& after) {
            // The provider carries all app settings; changes to the others are not passed on.
            if (before.developerMode != after.developerMode) emit developerModeChanged();
        });
}

bool DeveloperModel::developerMode() const {
    AppContainer* c = appContainer();
    return c && c->settings.appSettingProvider().developerMode;
}

// Emits nothing itself: developerModeChanged comes from the watch once the provider has changed.
void DeveloperModel::setDeveloperMode(bool on) { writeDeveloperMode(on); }

bool DeveloperModel::crashTestEnabled() const { return globalState().crashTestEnabled; }

void DeveloperModel::messageTest() { globalState().showNotifier(AppLocalizations::current().messageTestTip()); }

void DeveloperModel::logsTest() {
    AppContainer* c = appContainer();
    if (!c) return;
    // One publication for the thousand: watchers see the list once.
    SharedFixedList<Log> logs = c->app.logsProvider();
    // Each round replaces the local list with the extended one; the provider sees nothing until
    // the set after the loop.
    for (int i = 0; i < 1000; ++i) {
        Log log;
        log.logLevel = LogLevel::info;
        log.payload = QStringLiteral("[%1]").arg(i) + utils().generateRandomString();
        log.dateTime = nowDateTimeText();
        logs = logs->withAdded(std::move(log));
    }
    c->app.logsProvider.set(std::move(logs));
}

void DeveloperModel::crashTest() {
    // The lambda captures nothing on purpose: its temporary object dies at the end of this
    // statement while the coroutine may still wait for the answer, so captures would dangle.
    spawn([]() -> QCoro::Task<> {
        auto asking = confirmed(AppLocalizations::current().confirmForceCrashCore());
        const bool ok = co_await std::move(asking);
        if (!ok) co_return;
        auto crashing = coreController().crash();
        co_await std::move(crashing);
    }(), QStringLiteral("crash test"));
}

void DeveloperModel::clearData() {
    spawn([]() -> QCoro::Task<> {
        auto asking = confirmed(AppLocalizations::current().confirmClearAllData());
        const bool ok = co_await std::move(asking);
        if (!ok) co_return;
        // Looked up after the answer, because the actions may have gone while the question was
        // open.
        AppActions* actions = appActionsIfMade();
        if (!actions) co_return;
        auto clearing = actions->storeAction().handleClear();
        co_await std::move(clearing);
    }(), QStringLiteral("clear data"));
}

void DeveloperModel::pruneCache() {
    // Unlike the two actions above, this starts without a question.
    AppActions* actions = appActionsIfMade();
    if (!actions) return;
    spawn(actions->storeAction().shakingStore(), QStringLiteral("prune cache"));
}

void registerAboutQmlModule() {
    // The static's initializer runs the registration on the first call only; later calls do
    // nothing.
    static const bool registered = (qml_register_types_Vantrel_About(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
