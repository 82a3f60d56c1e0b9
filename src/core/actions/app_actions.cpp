/*
 * Builds the action objects and connects them. The constructor completes the seams, then makes the
 * hooks and the actions; requests from the profile, store and backup actions pass through the
 * hooks to the setup action or to a seam. The store and backup actions are made only when asked
 * for. A separate process-wide pointer, set from outside, lets other code find the actions.
 */
#include "core/actions/app_actions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include "errors/errors.h"
#include "common/log.h"
#include "common/task.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"

namespace vantrel {

namespace {

// Does not own the object; null while none is installed.
AppActions* g_actions = nullptr;

// Members already set are kept. handleExit stays empty here, because SeamHooks::handleExit
// supplies its fallback, which needs the setup action.
void fillDefaultSeams(ActionSeams& seams) {
    if (!seams.afterFrame)
        seams.afterFrame = [](std::function<void()> work) { QTimer::singleShot(0, std::move(work)); };
    if (!seams.isForeground)
        seams.isForeground = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    if (!seams.openUpdateSheet) {
        seams.openUpdateSheet = [](const QString& downloadUrl, const QString& version) {
            appLog(QStringLiteral("no installer sheet to open for version ") + version + QStringLiteral(" at ") + downloadUrl);
        };
    }
    if (!seams.popToHome) seams.popToHome = [] {};
    if (!seams.afterSignIn) seams.afterSignIn = [](std::function<void()> work) { work(); };
    if (!seams.isMarlowenProfile) seams.isMarlowenProfile = [](const Profile&) { return false; };
    if (!seams.fetchSubscribeBytes)
        seams.fetchSubscribeBytes = [](QString) -> QCoro::Task<std::optional<SubscribeBytes>> { co_return std::nullopt; };
}

// The hooks of the profile, store and backup actions: the apply road is the
// setup action's, the rest the seams'.
class SeamHooks final : public ActionHooks {
public:
    // Only the reference is kept: at this point the setup action does not exist yet, so no hook
    // that uses it may be called until the AppActions constructor is done.
    explicit SeamHooks(AppActions& actions) : m_actions(actions) {}

    void applyProfileDebounce() override { m_actions.setupAction().applyProfileDebounce(); }
    QCoro::Task<> applyProfile(bool force, bool silence) override {
        auto applying = m_actions.setupAction().applyProfile(force, {}, silence);
        co_await std::move(applying);
    }
    // Started without waiting, so this returns before the proxy has necessarily stopped.
    void stopProxy() override { spawn(m_actions.setupAction().updateStatus(false), QStringLiteral("stop")); }
    void popToHome() override { m_actions.context().seams.popToHome(); }
    void handleExit() override {
        if (m_actions.context().seams.handleExit) {
            m_actions.context().seams.handleExit();
            return;
        }
        // Without the shell: the proxy stops (clearing the system proxy), then the app ends.
        auto exit = [](AppActions& actions) -> QCoro::Task<> {
            auto stopping = actions.setupAction().updateStatus(false);
            co_await std::move(stopping);
            QCoreApplication::exit(0);
        };
        // The lambda captures nothing and takes the actions as a parameter, so the coroutine does
        // not depend on the lambda object, which is gone once this function returns.
        spawn(exit(m_actions), QStringLiteral("exit"));
    }
    bool isMarlowenProfile(const Profile& profile) const override {
        return m_actions.context().seams.isMarlowenProfile(profile);
    }
    QCoro::Task<std::optional<SubscribeBytes>> fetchSubscribeBytes(QString url) override {
        auto fetching = m_actions.context().seams.fetchSubscribeBytes(url);
        std::optional<SubscribeBytes> fetched = co_await std::move(fetching);
        co_return fetched;
    }

private:
    AppActions& m_actions;
};

}  // namespace

AppActions::AppActions(ActionContext context) : m_context(std::move(context)) {
    // Must come first, since the hooks call the seams without testing them, apart from handleExit.
    fillDefaultSeams(m_context.seams);
    m_hooks = std::make_unique<SeamHooks>(*this);
    m_profiles = std::make_unique<ProfilesAction>(m_context.container, m_context.subscriptions, m_context.core, *m_hooks);
    m_proxies = std::make_unique<ProxiesAction>(*this);
    m_common = std::make_unique<CommonAction>(*this);
    m_core = std::make_unique<CoreAction>(*this);
    m_setup = std::make_unique<SetupAction>(*this);
}

AppActions::~AppActions() {
    // While every action is still whole.
    m_setup->finishStartedWork();
    // Another instance may have been installed meanwhile, and that one must stay reachable.
    if (g_actions == this) g_actions = nullptr;
}

Preferences& AppActions::preferences() {
    // The context's own store goes first. The qualified name is needed: a plain preferences()
    // would call this member again without end.
    return m_context.preferences ? *m_context.preferences : vantrel::preferences();
}

StoreAction& AppActions::storeAction() {
    if (!m_store) m_store = std::make_unique<StoreAction>(m_context.container, preferences(), m_context.core, *m_hooks);
    return *m_store;
}

// Making the backup action also makes the store action it refers to. Members are destroyed in
// reverse order of declaration, so the backup action goes before that store.
BackupAction& AppActions::backupAction() {
    if (!m_backup)
        m_backup = std::make_unique<BackupAction>(m_context.container, preferences(), storeAction(), m_context.httpClient);
    return *m_backup;
}

AppActions& appActions() {
    if (!g_actions) throw AppError(QStringLiteral("the actions are used before start-up made them"));
    return *g_actions;
}

AppActions* appActionsIfMade() { return g_actions; }

// The caller keeps ownership and must keep the object alive while it is installed.
void setAppActions(AppActions* actions) { g_actions = actions; }

}  // namespace vantrel
