/*
 * Feeds the dashboard's QML cards from the app's shared providers and sends their actions back.
 * The models subscribe in their constructors and emit a change signal when something they show may
 * differ, which makes QML read the properties again. The container, the session and the actions
 * can each be absent; the models then show defaults and do nothing on a tap that needs them. The
 * connect button's decisions sit in ConnectButtonState, which reaches the app through the hooks
 * and timers made here. Speed and usage updates pass through RefreshWhileDrawn, so a paused window
 * catches up once on resuming.
 */
#include "views/dashboard/dashboard_models.h"

#include <QDateTime>
#include <QFile>
#include <QPointF>

#include "common/debounce.h"
#include "errors/errors.h"
#include "common/log.h"
#include "common/num_ext.h"
#include "common/task.h"
#include "common/timings.h"
#include "core/actions/app_actions.h"
#include "core/actions/mode_change.h"
#include "core/core_controller.h"
#include "l10n/app_localizations.h"
#include "marlowen/session/marlowen_session.h"
#include "views/home/home_services.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "shell/render.h"
#include "views/account/account_models.h"

// Declared outside the namespace because Qt's build generates it as a global function named after
// the module's URI; inside vantrel the call below would refer to another function.
void qml_register_types_Vantrel_Dashboard();

namespace vantrel {

namespace {

// Null while no container is attached, so callers test the result on each use instead of keeping
// it.
AppContainer* appContainer() { return globalState().containerIfAttached(); }

// Null until the app's actions exist; asking here does not create them.
SetupAction* setupAction() {
    AppActions* actions = appActionsIfMade();
    return actions ? &actions->setupAction() : nullptr;
}

QString lookup(const QString& key) { return AppLocalizations::current().lookupKey(key); }

}  // namespace

// The connection has the owner as its context and so ends with it. That matters because the lambda
// holds a bare `this`, and the models keep this object as a member.
RefreshWhileDrawn::RefreshWhileDrawn(QObject* owner, std::function<void()> refresh) : m_refresh(std::move(refresh)) {
    QObject::connect(&render(), &Render::pausedChanged, owner, [this] {
        // Pausing itself needs no work, and resuming without a missed sample refreshes nothing.
        if (render().isPaused() || !m_stale) return;
        // Cleared before the refresh runs, so that a mark set during the refresh is kept for the
        // next resume.
        m_stale = false;
        m_refresh();
    });
}

void RefreshWhileDrawn::operator()() {
    if (render().isPaused()) {
        m_stale = true;
        return;
    }
    // Drawing may have resumed without the pausedChanged handler having run yet; clearing the mark
    // here spares a second refresh when it does.
    m_stale = false;
    m_refresh();
}

// ---- page ----

DashboardModel::DashboardModel(QObject* parent) : QObject(parent) {
    for (DashboardWidget w : dashboard::shownCards(currentPlatform())) m_cards << enumName(w);
    // Without a container the column count stays at its default of 8 and follows no width.
    if (AppContainer* c = container()) {
        m_columns = dashboard::columns(c->views.dashboardStateProvider().contentWidth);
        m_subscriptions += c->views.dashboardStateProvider.listenChanges([this, c] {
            const int columns = dashboard::columns(c->views.dashboardStateProvider().contentWidth);
            // The provider also reports width changes that leave the column count alone; stopping
            // here keeps a window drag from laying out the grid at each step.
            if (columns == m_columns) return;
            m_columns = columns;
            emit layoutChanged();
        });
    }
}

AppContainer* DashboardModel::container() const { return appContainer(); }

qreal DashboardModel::spacing() const { return dashboard::spacing(m_textScale); }

void DashboardModel::setTextScale(qreal scale) {
    // The page binds this value, so a write that differs only by rounding must not trigger a new
    // layout.
    if (qFuzzyCompare(scale, m_textScale)) return;
    m_textScale = scale;
    emit layoutChanged();
}

void DashboardModel::setEditing(bool editing) {
    if (editing == m_editing) return;
    m_editing = editing;
    emit editingChanged();
}

qreal DashboardModel::widgetHeight(qreal rows) const { return dashboard::widgetHeight(rows, m_textScale); }

int DashboardModel::crossAxisCellCount(const QString& card) const {
    // A name that matches no widget gets a width of 4 cells, so the grid can still place the card.
    const auto widget = enumFromName<DashboardWidget>(card);
    return widget ? dashboardWidgetItem(*widget).crossAxisCellCount : 4;
}

// Names that match no DashboardWidget are dropped and the others keep their order. The shown card
// list, m_cards, is filled in the constructor and does not change here.
void DashboardModel::save(const QStringList& order) {
    if (order.isEmpty()) return;
    AppContainer* c = container();
    if (!c) return;
    QList<DashboardWidget> widgets;
    for (const QString& name : order)
        if (const auto widget = enumFromName<DashboardWidget>(name)) widgets << *widget;
    // The update works on a copy of the current settings and replaces one field, so the other app
    // settings survive the save.
    c->settings.appSettingProvider.update([&](const AppSettingProps& props) {
        AppSettingProps next = props;
        next.dashboardWidgets = widgets;
        return next;
    });
}

// ---- connect button ----

namespace {

// Owns one running QTimer for ConnectButtonState: it starts on construction, and destroying the
// handle is the way to cancel it.
class QtTimerHandle : public TimerHandle {
public:
    QtTimerHandle(Millis interval, bool repeat, std::function<void()> tick) : m_timer(new QTimer) {
        m_timer->setInterval(interval);
        m_timer->setSingleShot(!repeat);
        // The timer is its own context object, so the tick's connection lives no longer than the
        // timer.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(tick));
        m_timer->start();
    }
    // The handle may go inside its own tick: the timer goes later.
    ~QtTimerHandle() override {
        m_timer->stop();
        // deleteLater leaves the timer alive until the event loop gets to it; stopping and
        // disconnecting first make sure no further tick starts once the handle is gone.
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
};

// The app side of the connect button: ConnectButtonState asks and commands through these hooks.
// With no container the questions answer false and the commands that need one do nothing.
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
        // Copies the config and changes only the tun switch; mode and the rest stay as they are.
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
        // The coroutine lambda captures nothing on purpose: the closure is a temporary that dies
        // at the end of this statement, while the coroutine may still be suspended and could not
        // reach a capture afterwards.
        spawn([]() -> QCoro::Task<> {
            auto importing = homeServices().importMarlowenSubscription();
            co_await std::move(importing);
        }(), QStringLiteral("service subscription"));
    }
    void showOnboarding() override {
        if (m_model) emit m_model->onboardingRequested();
    }

private:
    // The hooks are held by shared_ptr and could outlast the model, so the pointer clears itself
    // when the model is destroyed.
    QPointer<ConnectButtonModel> m_model;
};

}  // namespace

std::unique_ptr<TimerHandle> QtTimerHost::start(Millis interval, bool repeat, std::function<void()> tick) {
    return std::make_unique<QtTimerHandle>(interval, repeat, std::move(tick));
}

// The debounce key belongs to the whole app, not to one host, so hosts that exist side by side
// share it.
void QtTimerHost::debounceUpdateStatus(Millis wait, std::function<void()> work) {
    debouncer().call(FunctionTag::updateStatus, std::move(work), wait);
}

// Builds the state on m_timers, which is declared before m_state and so already exists. The
// subscriptions then translate provider values into setter calls on the state, which reports back
// through its changed callback.
ConnectButtonModel::ConnectButtonModel(QObject* parent)
    : QObject(parent), m_state(std::make_unique<ConnectButtonState>(m_timers, std::make_shared<AppConnectHooks>(this))) {
    // Set before the subscriptions, so a change they cause in the state already reaches QML.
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
    // These two cells come from the home services, not the container, so they are followed even
    // when there is none.
    HomeServices& services = homeServices();
    m_subscriptions += services.marlowenImporting().listen([this](const bool&, const bool& v) { m_state->setImportingRaw(v); }, true);
    m_subscriptions += services.marlowenImportFailed().listen([this](const bool&, const bool& v) { m_state->setImportFailedRaw(v); }, true);
    // Called directly rather than through m_speedRefresh, so the first text is ready even if
    // drawing is paused.
    refreshSpeed();
}

// The subscriptions go first because their callbacks dereference m_state. The state goes next,
// while the timer host it was given still exists.
ConnectButtonModel::~ConnectButtonModel() {
    m_subscriptions.clear();
    m_state.reset();
}

QString ConnectButtonModel::mainLabel() const { return lookup(m_state->mainLabelKey()); }

// An empty string and "TUN" are shown as they are; any other value from the state is a
// localization key.
QString ConnectButtonModel::subLabel() const {
    const QString key = m_state->subLabel();
    return key.isEmpty() || key == QStringLiteral("TUN") ? key : lookup(key);
}

void ConnectButtonModel::refreshSpeed() {
    Traffic newest;
    if (AppContainer* c = appContainer()) {
        const auto& list = c->app.trafficsProvider();
        // The newest sample is the last in the list. With no list or an empty one, a default
        // Traffic supplies the text.
        if (list && !list->empty()) newest = (*list)[list->size() - 1];
    }
    const QString text = newest.speedText();
    // Samples often give the same text again; the signal is sent only when the label differs.
    if (text == m_speedText) return;
    m_speedText = text;
    emit speedTextChanged();
}

// ---- account ----

MarlowenAccountModel::MarlowenAccountModel(QObject* parent) : QObject(parent) {
    if (MarlowenSession* session = marlowenSession()) {
        m_subscriptions += session->auth().state().listenChanges([this] { refresh(); });
        m_subscriptions += session->avatar().state().listenChanges([this] { emit avatarChanged(); });
    }
    refresh();
}

// Builds the whole look afresh from the session and the current time, so a plan can expire on
// screen without any change in the session. Without a session it is built from no user and signed
// out.
void MarlowenAccountModel::refresh() {
    std::optional<MarlowenUser> user;
    bool signedIn = false;
    if (MarlowenSession* session = marlowenSession()) {
        const MarlowenAuthState& state = session->auth().get();
        user = state.user;
        // Being signed in takes both the loggedIn status and auth data that is present and not
        // empty.
        signedIn = state.status == MarlowenAuthStatus::loggedIn && state.authData && !state.authData->isEmpty();
    }
    dashboard::AccountLook look = dashboard::accountLook(user, signedIn, QDateTime::currentMSecsSinceEpoch());
    if (look == m_look) return;
    m_look = std::move(look);
    emit changed();
}

QString MarlowenAccountModel::avatarId() const {
    MarlowenSession* session = marlowenSession();
    // Without a session the card falls back to the avatar id "a1".
    return session ? session->avatar().state().get() : QStringLiteral("a1");
}

QStringList MarlowenAccountModel::avatarIds() const { return MarlowenAvatarNotifier::ids(); }

bool MarlowenAccountModel::openUserCenter(qreal windowWidth) {
    // Returning true leaves the overlay untouched, and the caller opens the page: a width of 600
    // does so, while 640 sets the overlay and returns false. A width of 0 or less counts as wide.
    if (windowWidth > 0 && windowWidth < 640) return true;
    homeServices().contentOverlay().set(ContentOverlay::userCenter);
    return false;
}

void MarlowenAccountModel::openShop() { homeServices().contentOverlay().set(ContentOverlay::shop); }

void MarlowenAccountModel::selectAvatar(const QString& id) {
    if (MarlowenSession* session = marlowenSession()) session->avatar().select(id);
}

// ---- outbound mode ----

OutboundModeModel::OutboundModeModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer())
        m_subscriptions += c->settings.patchClashConfigProvider.listen([this](const PatchClashConfig& before, const PatchClashConfig& after) {
            // The same config also holds the tun switch, among others, so a change to that alone
            // must not announce a new mode.
            if (before.mode != after.mode) emit modeChanged();
        });
}

QString OutboundModeModel::mode() const {
    AppContainer* c = appContainer();
    // Reads as rule while there is no container.
    return enumName(c ? c->settings.patchClashConfigProvider().mode : Mode::rule);
}

void OutboundModeModel::changeMode(const QString& name) {
    // An unknown name is ignored. The model stores no mode of its own: mode() reads the config
    // each time.
    if (const auto next = enumFromName<Mode>(name)) handleChangeMode(*next);
}

// ---- traffic ----

TrafficUsageModel::TrafficUsageModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) {
        // The totals are stored even while drawing is paused; only the signal waits, so the
        // getters return the latest amounts at any time.
        auto take = [this](const Traffic&, const Traffic& total) {
            m_up = total.up;
            m_down = total.down;
            m_announce();
        };
        m_subscriptions += c->app.totalTrafficProvider.listen(take, true);
    }
}

QString TrafficUsageModel::upValue() const { return traffic(m_up).value; }
QString TrafficUsageModel::upUnit() const { return traffic(m_up).unit; }
QString TrafficUsageModel::downValue() const { return traffic(m_down).value; }
QString TrafficUsageModel::downUnit() const { return traffic(m_down).unit; }

NetworkSpeedModel::NetworkSpeedModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) m_subscriptions += c->app.trafficsProvider.listenChanges([this] { m_refresh(); });
    refresh();
}

void NetworkSpeedModel::refresh() {
    // Two zero points lead the line, so the chart has something to draw before the first sample.
    // Samples follow from x = 2: a first one with up 100 and down 50 becomes (2, 150).
    QVariantList points{QPointF(0, 0), QPointF(1, 0)};
    Traffic newest;
    if (AppContainer* c = appContainer()) {
        if (const auto& list = c->app.trafficsProvider(); list) {
            int i = 0;
            for (const Traffic& sample : list->items()) points << QPointF(i++ + 2, sample.up + sample.down);
            if (!list->empty()) newest = (*list)[list->size() - 1];
        }
    }
    m_points = points;
    m_speedText = newest.speedText();
    emit changed();
}

// ---- route ----

CurrentRouteModel::CurrentRouteModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) {
        m_subscriptions += c->views.proxiesTabStateProvider.listenChanges([this] { refresh(); });
        m_subscriptions += c->profiles.listenChanges([this] { refresh(); });
    }
    refresh();
}

// Runs when the tab state, the profiles or the selected proxy change, and moves the selection
// subscription to the current group each time.
void CurrentRouteModel::refresh() {
    QString name;
    bool hasProfiles = false;
    if (AppContainer* c = appContainer()) {
        hasProfiles = !c->profiles.get().empty();
        const std::optional<QString> group = c->views.proxiesTabStateProvider().currentGroupName;
        // Lets go of the former group's subscription first, so that none is left when there is no
        // current group.
        m_selection = {};
        if (group) {
            auto& selected = c->views.selectedProxyNameProvider(*group);
            name = selected().value_or(QString());
            m_selection = selected.listenChanges([this] { refresh(); });
        }
    }
    // No selection and an empty selected name are treated alike: the label then depends on whether
    // there are any profiles.
    if (name.isEmpty()) name = hasProfiles ? AppLocalizations::current().mwAutoSelecting() : AppLocalizations::current().mwNoRouteSelected();
    if (name == m_routeName) return;
    m_routeName = name;
    emit changed();
}

void CurrentRouteModel::open() {
    if (AppContainer* c = appContainer()) c->app.currentPageLabelProvider.set(PageLabel::proxies);
}

// ---- detection, intranet address, memory ----

NetworkDetectionModel::NetworkDetectionModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) m_subscriptions += c->app.networkDetectionProvider.listenChanges([this] { emit changed(); });
}

bool NetworkDetectionModel::loading() const {
    AppContainer* c = appContainer();
    return c ? c->app.networkDetectionProvider().isLoading : false;
}

bool NetworkDetectionModel::hasInfo() const {
    AppContainer* c = appContainer();
    return c && c->app.networkDetectionProvider().ipInfo.has_value();
}

QString NetworkDetectionModel::ip() const {
    AppContainer* c = appContainer();
    // hasInfo() is true only with a container and a value present, so neither c nor ipInfo is
    // empty in the first branch; flag() relies on the same.
    return hasInfo() ? c->app.networkDetectionProvider().ipInfo->ip : QString();
}

QString NetworkDetectionModel::flag() const {
    AppContainer* c = appContainer();
    return hasInfo() ? dashboard::countryCodeToEmoji(c->app.networkDetectionProvider().ipInfo->countryCode) : QString();
}

void NetworkDetectionModel::check() {
    if (SetupAction* setup = setupAction()) setup->tryCheckIp();
}

void NetworkDetectionModel::showTip() {
    if (!globalState().hasContainer()) return;
    const auto& l = AppLocalizations::current();
    MessageOptions options;
    options.title = l.tip();
    options.cancelable = false;
    // Text and options are passed as by-value parameters, which live in the coroutine's frame;
    // captures would die with the temporary closure.
    spawn([](QString text, MessageOptions opts) -> QCoro::Task<> {
        auto showing = globalState().showMessage(std::move(text), std::move(opts));
        co_await std::move(showing);
    }(l.detectionTip(), options), QStringLiteral("detection tip"));
}

IntranetIpModel::IntranetIpModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) m_subscriptions += c->app.localIpProvider.listenChanges([this] { emit changed(); });
}

bool IntranetIpModel::known() const {
    AppContainer* c = appContainer();
    return c && c->app.localIpProvider().has_value();
}

// Three outcomes: an empty string while nothing is known, the "no network" label for a known but
// empty address, otherwise the address.
QString IntranetIpModel::address() const {
    if (!known()) return {};
    const QString address = *appContainer()->app.localIpProvider();
    return address.isEmpty() ? AppLocalizations::current().noNetwork() : address;
}

namespace {

// One cell for the process, made on first use; a new card shows the last measured amount at once
// instead of starting from 0.
Cell<double>& memoryState() {
    static Cell<double> state{0};
    return state;
}

// Resident memory of this process; 0 where it cannot be read.
double ownResidentMemory() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    if (fields.size() < 2) return 0;
    // The second field of statm is the resident size in pages, counted here as 4096 bytes each:
    // 25600 pages give 104857600 bytes.
    return fields[1].toDouble() * 4096;
}

// One measurement and the start of the next wait. The parameters are copies, because the model may
// be destroyed while the core's answer is awaited. The single-shot timer starts only after the
// result is stored, so one card's timed measurements do not overlap, however slow the core is.
QCoro::Task<> measureMemory(std::shared_ptr<bool> alive, QPointer<QTimer> timer) {
    double total = ownResidentMemory();
    // Until the core is up, the total is this process's own memory alone.
    if (coreController().isCompleted()) {
        auto asking = coreController().getMemory();
        total += double(co_await std::move(asking));
    }
    // Stored even if the card that asked is gone, since other cards read the same cell.
    memoryState().set(total);
    // A card removed meanwhile starts no new timer: that ends the chain.
    if (*alive && timer) timer->start();
}

}  // namespace

MemoryInfoModel::MemoryInfoModel(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(timings().memoryRefresh);
    connect(&m_timer, &QTimer::timeout, this, &MemoryInfoModel::update);
    m_watch = memoryState().listenChanges([this] { emit changed(); });
    // The first measurement waits for the event loop, so it runs after construction is complete;
    // it is dropped if the model is destroyed before that.
    QTimer::singleShot(0, this, &MemoryInfoModel::update);
}

// A suspended measurement shares this flag and reads it on resuming, before it touches the timer.
MemoryInfoModel::~MemoryInfoModel() { *m_alive = false; }

void MemoryInfoModel::update() { spawn(measureMemory(m_alive, &m_timer), QStringLiteral("memory info")); }

QString MemoryInfoModel::value() const { return traffic(memoryState()()).value; }
QString MemoryInfoModel::unit() const { return traffic(memoryState()()).unit; }

void MemoryInfoModel::collectGarbage() {
    if (coreController().isCompleted()) spawn(coreController().requestGc(), QStringLiteral("core garbage collection"));
}

void registerDashboardQmlModule() {
    // The account page and the onboarding sheet open from the cards.
    registerAccountQmlModule();
    // The static initializer runs once, so repeated calls do not register the types again.
    static const bool registered = (qml_register_types_Vantrel_Dashboard(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
