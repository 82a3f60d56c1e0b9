/*
 * Joins the connect button's state machine to Qt and the app, so that QML deals with a single
 * object. App values flow in through listeners that call setters on ConnectButtonState, and each
 * resulting change comes back through setOnChanged and leaves as changed(). Taps travel the other
 * way, from the state through the hooks to the settings, the setup action or the home services.
 * The speed text bypasses the state and has its own signal. Hooks that need the container look it
 * up on each call and do nothing, or answer false, without one.
 */
#include "views/dashboard/connect_button_model.h"

#include <QPointer>
#include <QTimer>

#include "common/debounce.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "views/dashboard/dashboard_helpers.h"
#include "views/home/home_services.h"

namespace vantrel {

namespace {

QString lookup(const QString& key) { return AppLocalizations::current().lookupKey(key); }

class QtTimerHandle : public TimerHandle {
public:
    QtTimerHandle(Millis interval, bool repeat, std::function<void()> tick) : m_timer(new QTimer) {
        m_timer->setInterval(interval);
        m_timer->setSingleShot(!repeat);
        // The timer is its own context object, so the connection can't outlive it, and
        // disconnect() in the destructor cuts the tick off before the deferred deletion takes
        // place.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(tick));
        m_timer->start();
    }
    // The handle may go inside its own tick: the timer goes later.
    ~QtTimerHandle() override {
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
};

// A debounced status update holds its own reference to the hooks and may run after the model is
// gone. That is why the model is kept as a QPointer and the container is fetched again in each
// method.
class AppConnectHooks : public ConnectButtonHooks {
public:
    explicit AppConnectHooks(ConnectButtonModel* model) : m_model(model) {}

    bool tunEnabled() const override {
        AppContainer* c = appContainer();
        return c && c->settings.patchClashConfigProvider().tun.enable;
    }
    bool systemProxyEnabled() const override {
        AppContainer* c = appContainer();
        return c && c->settings.networkSettingProvider().systemProxy;
    }
    void enableTun() override {
        AppContainer* c = appContainer();
        if (!c) return;
        c->settings.patchClashConfigProvider.update([](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            next.tun.enable = true;
            return next;
        });
    }
    void updateStatus(bool start) override {
        AppContainer* c = appContainer();
        SetupAction* setup = setupAction();
        if (!c || !setup) return;
        spawn(setup->updateStatus(start, !c->app.initProvider()), QStringLiteral("update status"));
    }
    void showNotice(const QString& text) override {
        if (globalState().hasContainer()) globalState().showNotifier(text);
    }
    void importSubscription() override {
        // The lambda must stay without captures: the closure object dies at the end of this
        // statement, while the coroutine may still be suspended and would read captures through
        // it.
        spawn([]() -> QCoro::Task<> {
            auto importing = homeServices().importMarlowenSubscription();
            co_await std::move(importing);
        }(), QStringLiteral("service subscription"));
    }
    void showOnboarding() override {
        if (m_model) emit m_model->onboardingRequested();
    }

private:
    QPointer<ConnectButtonModel> m_model;
};

}  // namespace

std::unique_ptr<TimerHandle> QtTimerHost::start(Millis interval, bool repeat, std::function<void()> tick) {
    return std::make_unique<QtTimerHandle>(interval, repeat, std::move(tick));
}

void QtTimerHost::debounceUpdateStatus(Millis wait, std::function<void()> work) {
    debouncer().call(FunctionTag::updateStatus, std::move(work), wait);
}

ConnectButtonModel::ConnectButtonModel(QObject* parent)
    : QObject(parent), m_state(std::make_unique<ConnectButtonState>(m_timers, std::make_shared<AppConnectHooks>(this))) {
    // Set before the listeners below are added, so that a value they deliver already reaches QML
    // as changed().
    m_state->setOnChanged([this] { emit changed(); });
    AppContainer* c = appContainer();
    if (c) {
        m_subscriptions += c->profiles.listen(
            [this](const std::vector<Profile>&, const std::vector<Profile>& next) { m_state->setHasProfiles(!next.empty()); },
            true);
        m_subscriptions += c->derived.suspendProvider.listen([this](const bool&, const bool& v) { m_state->setSuspendRaw(v); }, true);
        m_subscriptions += c->app.realTunEnableProvider.listen([this](const bool&, const bool& v) { m_state->setRealTun(v); }, true);
        m_subscriptions += c->settings.networkSettingProvider.listen(
            [this](const NetworkProps&, const NetworkProps& v) { m_state->setSystemProxy(v.systemProxy); }, true);
        m_subscriptions += c->derived.isStartProvider.listen([this](const bool&, const bool& v) { m_state->setIsStart(v); }, true);
        m_subscriptions += c->app.trafficsProvider.listenChanges([this] { m_speedRefresh(); });
    }
    HomeServices& services = homeServices();
    m_subscriptions += services.marlowenImporting().listen([this](const bool&, const bool& v) { m_state->setImportingRaw(v); }, true);
    m_subscriptions += services.marlowenImportFailed().listen([this](const bool&, const bool& v) { m_state->setImportFailedRaw(v); }, true);
    refreshSpeed();
}

// The listeners dereference m_state, so they have to end before it is reset; the other order would
// leave them a null pointer for a moment.
ConnectButtonModel::~ConnectButtonModel() {
    m_subscriptions.clear();
    m_state.reset();
}

QString ConnectButtonModel::mainLabel() const { return lookup(m_state->mainLabelKey()); }

// An empty key and "TUN" are shown as they are; the remaining values are message keys and go
// through the lookup.
QString ConnectButtonModel::subLabel() const {
    const QString key = m_state->subLabel();
    return key.isEmpty() || key == QStringLiteral("TUN") ? key : lookup(key);
}

// Takes the last sample in the list, or a default Traffic when there is no container or no sample
// yet. Comparing the formatted text rather than the sample spares QML an update when two samples
// read the same.
void ConnectButtonModel::refreshSpeed() {
    Traffic newest;
    if (AppContainer* c = appContainer()) {
        const auto& list = c->app.trafficsProvider();
        if (list && !list->empty()) newest = (*list)[list->size() - 1];
    }
    const QString text = newest.speedText();
    if (text == m_speedText) return;
    m_speedText = text;
    emit speedTextChanged();
}

}  // namespace vantrel
