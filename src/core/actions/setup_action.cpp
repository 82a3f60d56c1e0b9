// The run: the start-up steps, start and stop, the watchdogs of a running
// proxy and the outbound mode. The apply is in setup_action_apply.cpp.
#include "core/actions/setup_action.h"

#include <QEventLoop>
#include <QScopeGuard>

#include "common/log.h"
#include "common/task.h"
#include "common/text_form.h"
#include "core/actions/app_actions.h"
#include "core/actions/keepalive_probe.h"
#include "core/core_controller.h"
#include "errors/errors.h"
#include "l10n/app_localizations.h"
#include "platform/system_ops.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");

// Stops a timer and lets it go once the event loop is back: a probe can end
// the run from inside that timer's own tick.
void retire(std::unique_ptr<QTimer>& timer) {
    if (!timer) return;
    timer->stop();
    timer.release()->deleteLater();
}

}  // namespace

SetupAction::SetupAction(AppActions& actions) : m_actions(actions) {}

SetupAction::~SetupAction() = default;

ActionContext& SetupAction::context() const { return m_actions.context(); }

QDateTime SetupAction::now() const { return context().now(); }

// ---- started work -------------------------------------------------------------------

void SetupAction::spawnOwn(QCoro::Task<> task, const QString& title) {
    spawn(countedIn(m_startedWork, std::move(task)), title);
}

QCoro::Task<> SetupAction::countedIn(std::shared_ptr<StartedWork> work, QCoro::Task<> task) {
    ++work->running;
    const auto ended = qScopeGuard([work] {
        if (--work->running == 0 && work->waiting) work->waiting->quit();
    });
    co_await std::move(task);
}

void SetupAction::finishStartedWork() {
    // Debounced and after-frame calls find the action gone, and the run's
    // timers tick no more.
    m_lifetime.reset();
    if (m_statusTimer) m_statusTimer->stop();
    if (m_keepaliveTimer) m_keepaliveTimer->stop();
    const std::shared_ptr<StartedWork> work = m_startedWork;
    if (work->running == 0) return;
    // Like the exit's own wait: the event loop runs until the work has ended,
    // at most as long as the exit may take.
    QEventLoop loop;
    work->waiting = &loop;
    QTimer::singleShot(timings().exitFallback, &loop, &QEventLoop::quit);
    loop.exec();
    work->waiting = nullptr;
    if (work->running > 0)
        appLog(QStringLiteral("the setup action ends with %1 of its tasks still running").arg(work->running),
               LogLevel::warning);
}

// ---- start and stop -----------------------------------------------------------------

bool SetupAction::isStart() const { return m_startTime && *m_startTime <= now(); }

bool SetupAction::coreGone() const {
    const ActionContext& c = context();
    return !c.core.isCompleted() && c.container.app.coreStatusProvider() != CoreStatus::connecting;
}

QCoro::Task<> SetupAction::initStatus() {
    ActionContext& c = context();
    if (!c.globalState.needInitStatus) {
        appLog(QStringLiteral("init status cancel"));
        co_return;
    }
    appLog(QStringLiteral("init status"));
    // Every request would wait for a core that is not there; the connect
    // button restarts it instead.
    if (!c.core.isCompleted()) {
        appLog(QStringLiteral("init status skipped: the core is not connected"), LogLevel::warning);
        co_return;
    }
    if (isStart() || c.container.settings.appSettingProvider().autoRun) {
        auto starting = updateStatus(true, true);
        co_await std::move(starting);
        co_return;
    }
    auto applying = applyProfile(true);
    co_await std::move(applying);
}

QCoro::Task<> SetupAction::updateStatus(bool isStart, bool isInit) {
    ActionContext& c = context();
    AppContainer& container = c.container;
    if (!isStart) {
        auto stopping = handleStop();
        co_await std::move(stopping);
        c.core.resetTraffic();
        container.app.clearTraffics();
        container.app.totalTrafficProvider.set(Traffic{});
        container.app.runTimeProvider.set(std::nullopt);
        container.app.addCheckIpNum();
        co_return;
    }
    if (container.settings.patchClashConfigProvider().tun.enable) {
        auto detecting = c.system.detectThirdPartyTunnel();
        const std::optional<QString> program = co_await std::move(detecting);
        if (program) {
            appLog(QStringLiteral("[TUN-DIAG] third-party tunnel conflict=") + *program, LogLevel::warning);
            c.globalState.showNotifier(AppLocalizations::current().mwOtherProxyRunningCloseFirst(*program));
            co_return;
        }
        // The program that held TUN off while stopped is gone: this run may have TUN.
        if (m_tunConflict && !SetupAction::isStart()) {
            m_tunConflict = false;
            m_tunSuppressed = false;
        }
    }
    if (isInit) {
        // A core that did not come back (a restart whose core never
        // connected) has no ports to open: nothing starts, and a run shown
        // from before ends with it. One still connecting is waited for by
        // the apply.
        if (coreGone()) {
            appLog(QStringLiteral("start skipped: the core is not connected"), LogLevel::warning);
            handleCoreLost();
            co_return;
        }
        c.globalState.needInitStatus = false;
        container.app.startPendingProvider.set(true);
        container.app.runTimeProvider.set(0);
        Step preload = [this] { return _handleStart(); };
        try {
            auto applying = applyProfile(true, std::move(preload));
            co_await std::move(applying);
        } catch (const std::exception& e) {
            appLog(QStringLiteral("start failed: ") + errorText(e), LogLevel::warning);
            container.app.runTimeProvider.set(std::nullopt);
        }
        // A core that went at any point of the start takes the run with it.
        if (!c.core.isCompleted()) handleCoreLost();
        co_return;
    }
    auto trying = m_actions.coreAction().tryStartCore();
    const bool restarted = co_await std::move(trying);
    if (restarted) co_return;  // the restart started the proxy itself
    if (!container.app.initProvider()) co_return;
    auto starting = _handleStart();
    co_await std::move(starting);
    applyProfileDebounce(true);
}

QCoro::Task<> SetupAction::_handleStart() {
    ActionContext& c = context();
    Cell<bool>& pending = c.container.app.startPendingProvider;
    // A core that has gone opens no ports: a run begun now would count as
    // started, with the system proxy on a closed port.
    if (coreGone()) {
        appLog(QStringLiteral("start skipped: the core is not connected"), LogLevel::warning);
        co_return;
    }
    if (!m_startTime) {
        m_startTime = now();
        pending.set(true);
    }
    CommonAction& common = m_actions.commonAction();
    common.updateRunTime();
    spawnOwn(common.updateTraffic(), QStringLiteral("update traffic"));
    if (c.container.derived.suspendProvider()) {
        pending.set(false);  // nothing to wait for: the ports open when the suspension ends
    } else {
        auto listening = c.core.startListener();
        const bool open = co_await std::move(listening);
        // A stop while the core opened its ports ended this run: no timers
        // may tick for it.
        if (!m_startTime) co_return;
        if (!c.core.isCompleted()) {
            handleCoreLost();
            co_return;
        }
        // Only a port the core opened may carry the system proxy.
        if (open) pending.set(false);
        else appLog(QStringLiteral("the core did not open its ports; the system proxy stays off"), LogLevel::warning);
    }
    if (!m_transportStartTime) m_transportStartTime = now();
    m_tickCount = 0;
    m_tunProbe.startRun();
    m_systemProxyProbe.startRun();
    retire(m_statusTimer);
    m_statusTimer = std::make_unique<QTimer>();
    m_statusTimer->setInterval(timings().statusTick);
    QObject::connect(m_statusTimer.get(), &QTimer::timeout, [this] { tick(); });
    m_statusTimer->start();
    _startDesktopKeepalive();
}

void SetupAction::tick() {
    CommonAction& common = m_actions.commonAction();
    common.updateRunTime();
    spawnOwn(common.updateTraffic(), QStringLiteral("update traffic"));
    ++m_tickCount;
    if (m_tickCount % 3 != 0) return;
    spawnOwn(_verifyDesktopTunConnected(), QStringLiteral("TUN probe"));
    spawnOwn(_verifyDesktopSystemProxyConnected(), QStringLiteral("system proxy probe"));
}

void SetupAction::endRun() {
    m_startTime.reset();
    retire(m_statusTimer);
    retire(m_keepaliveTimer);
    m_keepaliveProbeRunning = false;
    ++m_run;
    m_tunRecoveryAttempted = false;
    m_tunProbe.stopRun();
    m_tunSuppressed = false;
    m_tunConflict = false;
    m_failedThisSession = false;
    m_keepaliveFailureCount = 0;
    m_systemProxyProbe.stopRun();
    m_transportStartTime.reset();
}

QCoro::Task<> SetupAction::handleStop() {
    endRun();
    // A core that is not connected has no ports open, and the request would
    // wait the whole request limit for it.
    if (!context().core.isCompleted()) co_return;
    auto stopping = context().core.stopListener();
    co_await std::move(stopping);
}

bool SetupAction::handleCoreLost() {
    AppContainer& container = context().container;
    if (!m_startTime && !container.app.runTimeProvider().has_value()) return false;
    appLog(QStringLiteral("the core ended while the proxy ran; the proxy stops"), LogLevel::warning);
    endRun();
    container.app.clearTraffics();
    container.app.totalTrafficProvider.set(Traffic{});
    container.app.runTimeProvider.set(std::nullopt);
    container.app.addCheckIpNum();
    return true;
}

// ---- watchdogs ----------------------------------------------------------------------

void SetupAction::_startDesktopKeepalive() {
    retire(m_keepaliveTimer);
    m_keepaliveTimer = std::make_unique<QTimer>();
    m_keepaliveFailureCount = 0;
    m_keepaliveTimer->setInterval(timings().keepaliveInterval);
    QObject::connect(m_keepaliveTimer.get(), &QTimer::timeout,
                     [this] { spawnOwn(_desktopKeepaliveTick(), QStringLiteral("keepalive")); });
    m_keepaliveTimer->start();
}

bool SetupAction::graceOver(bool logTunGrace) {
    if (!m_transportStartTime) return true;
    const qint64 age = m_transportStartTime->msecsTo(now());
    if (age >= timings().transportGrace.count()) return true;
    // Once per (re)start: every probe of the grace would say the same.
    if (logTunGrace && m_graceLogged != m_transportStartTime) {
        m_graceLogged = m_transportStartTime;
        appLog(QStringLiteral("[TUN-DIAG] desktop transport startup grace age=") + QString::number(age / 1000) +
               QLatin1Char('s'));
    }
    return false;
}

void SetupAction::logChange(QString& last, const QString& text) {
    if (text == last) return;
    last = text;
    appLog(text);
}

QCoro::Task<> SetupAction::_desktopKeepaliveTick() {
    ActionContext& c = context();
    if (!m_startTime || m_keepaliveProbeRunning) co_return;
    if (!graceOver(false)) co_return;
    const int port = c.container.settings.patchClashConfigProvider().mixedPort;
    if (port <= 0) co_return;
    m_keepaliveProbeRunning = true;
    const quint64 run = m_run;
    auto probing = _probeThroughProxy(port);
    const bool ok = co_await std::move(probing);
    if (run != m_run) co_return;  // the run ended meanwhile
    m_keepaliveProbeRunning = false;
    if (!m_startTime) co_return;
    if (ok) {
        if (m_keepaliveFailureCount > 0) appLog(QStringLiteral("[KEEPALIVE] 隧道探活恢复正常"));
        m_keepaliveFailureCount = 0;
        co_return;
    }
    ++m_keepaliveFailureCount;
    // Only logged: the keepalive never restarts or stops anything.
    if (m_keepaliveFailureCount == 3)
        appLog(QStringLiteral("[KEEPALIVE] 探活连续失败(只记录,唔会重启核心)"), LogLevel::warning);
}

QCoro::Task<bool> SetupAction::_probeThroughProxy(int mixedPort) {
    auto probing = probeThroughProxy(context().keepaliveUrl, mixedPort);
    const bool ok = co_await std::move(probing);
    co_return ok;
}

QCoro::Task<> SetupAction::_verifyDesktopTunConnected() {
    ActionContext& c = context();
    Cell<bool>& realTun = c.container.app.realTunEnableProvider;
    if (!m_startTime || !realTun() || m_tunProbe.inFlight() || !m_transportStartTime) co_return;
    if (!graceOver(true)) co_return;
    System& system = c.system;
    std::function<QCoro::Task<bool>()> check = [&system] { return system.verifyDesktopTunTransport(); };
    std::function<bool()> relevant = [this, &realTun] { return m_startTime.has_value() && realTun(); };
    auto probing = m_tunProbe.probe(std::move(check), std::move(relevant));
    const ProbeWatch::Outcome outcome = co_await std::move(probing);
    if (outcome == ProbeWatch::Outcome::skipped || outcome == ProbeWatch::Outcome::ignored) co_return;
    const bool ok = outcome == ProbeWatch::Outcome::passed;
    // Checked every few seconds: only a change is worth a line.
    if (m_tunProbe.changed())
        appLog(QStringLiteral("[TUN-DIAG] desktop transport ok=") + textOf(ok), ok ? LogLevel::info : LogLevel::warning);
    if (outcome != ProbeWatch::Outcome::limitHit) co_return;

    if (!m_tunRecoveryAttempted) {
        m_tunRecoveryAttempted = true;
        appLog(QStringLiteral("[TUN-DIAG] desktop transport failed repeatedly; performing one controlled core/TUN recovery"),
               LogLevel::warning);
        m_startTime.reset();
        m_transportStartTime.reset();
        retire(m_statusTimer);
        m_tunProbe.stopRun();
        m_systemProxyProbe.stopRun();
        c.container.app.runTimeProvider.set(std::nullopt);
        try {
            auto restarting = m_actions.coreAction().restartCore(true);
            co_await std::move(restarting);
        } catch (const std::exception& e) {
            appLog(QStringLiteral("[TUN-DIAG] controlled recovery failed: ") + errorText(e), LogLevel::error);
        }
        co_return;
    }
    m_tunSuppressed = true;
    realTun.set(false);
    turnTunOff();
    _ensureFallbackTransport(AppLocalizations::current().mwTunTwiceNoTakeover());
    try {
        auto restarting = m_actions.coreAction().restartCore(true);
        co_await std::move(restarting);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("[TUN-DIAG] fallback restart failed: ") + errorText(e), LogLevel::error);
    }
}

QCoro::Task<> SetupAction::_verifyDesktopSystemProxyConnected() {
    ActionContext& c = context();
    AppContainer& container = c.container;
    if (!m_startTime || !container.settings.networkSettingProvider().systemProxy) co_return;
    // While suspended the system proxy is cleared on purpose.
    if (container.derived.suspendProvider()) co_return;
    System& system = c.system;
    const int port = container.settings.patchClashConfigProvider().mixedPort;
    std::function<QCoro::Task<bool>()> check = [&system, port] { return system.verifyDesktopSystemProxy(port); };
    std::function<bool()> relevant = [this] { return m_startTime.has_value(); };
    auto probing = m_systemProxyProbe.probe(std::move(check), std::move(relevant));
    const ProbeWatch::Outcome outcome = co_await std::move(probing);
    if (outcome == ProbeWatch::Outcome::skipped || outcome == ProbeWatch::Outcome::ignored) co_return;
    const bool ok = outcome == ProbeWatch::Outcome::passed;
    // Checked every few seconds: only a change is worth a line.
    if (m_systemProxyProbe.changed())
        appLog(QStringLiteral("[PROXY-DIAG] desktop system proxy ok=") + textOf(ok), ok ? LogLevel::info : LogLevel::warning);
    if (ok) {
        m_takeoverNoticeShown = false;
        co_return;
    }
    if (outcome != ProbeWatch::Outcome::limitHit) co_return;
    const auto& l = AppLocalizations::current();
    if (!container.app.realTunEnableProvider()) {
        // The system proxy was the only way out: the proxy stops.
        auto stopping = handleStop();
        co_await std::move(stopping);
        container.app.runTimeProvider.set(std::nullopt);
        c.globalState.showNotifier(l.mwSystemProxyOccupied());
        co_return;
    }
    if (m_takeoverNoticeShown) co_return;
    m_takeoverNoticeShown = true;
    c.globalState.showNotifier(l.mwCompatModeTakenOver() + l.mwTrafficStillOnTun() + l.mwQuitOtherProxyToTakeOver());
}

// ---- outbound mode ------------------------------------------------------------------

void SetupAction::changeMode(Mode mode) {
    ActionContext& c = context();
    // The mode in force chosen again (a checked tray item, a card) changes
    // nothing: binding GLOBAL anew would drop the proxy the user chose there.
    if (c.container.settings.patchClashConfigProvider().mode == mode) return;
    c.container.settings.patchClashConfigProvider.update([mode](PatchClashConfig patch) {
        patch.mode = mode;
        return patch;
    });
    if (mode == Mode::global) {
        m_actions.proxiesAction().updateCurrentGroupName(kGlobal);
        spawnOwn(repairGlobalBinding(), QStringLiteral("global binding"));
    }
    c.container.app.addCheckIpNum();
}

std::optional<QString> SetupAction::_resolveConcreteProxy(const std::vector<Group>& groups,
                                                          std::optional<QString> name) {
    for (int step = 0; step < 8; ++step) {
        if (!name || name->isEmpty() || *name == u"DIRECT" || *name == u"REJECT" || *name == u"COMPATIBLE")
            return std::nullopt;
        const Group* group = findGroup(groups, *name);
        if (!group) return name;
        const std::optional<QString>& next = group->now;
        if (!next || next->isEmpty() || *next == *name) return std::nullopt;
        name = next;
    }
    return std::nullopt;
}

QCoro::Task<> SetupAction::repairGlobalBinding() {
    ActionContext& c = context();
    if (c.container.settings.patchClashConfigProvider().mode != Mode::global) co_return;
    const std::vector<Group> groups = c.container.app.groupsProvider();
    const std::optional<Group> global = getGroup(groups, kGlobal);
    if (!global) co_return;
    std::optional<QString> master;
    for (const Group& group : groups) {
        if (group.name != kGlobal && group.type == GroupType::Selector) {
            master = group.name;
            break;
        }
    }
    std::optional<QString> concrete = _resolveConcreteProxy(groups, master);
    if (!concrete) concrete = _resolveConcreteProxy(groups, global->now);
    if (!concrete) {
        appLog(QStringLiteral("[MODE-DIAG] global repair failed reason=no-available-proxy"));
        co_return;
    }
    if (global->now == concrete) {
        appLog(QStringLiteral("[MODE-DIAG] global now=") + *concrete + QStringLiteral(" (already bound)"));
        co_return;
    }
    appLog(QStringLiteral("[MODE-DIAG] mode=global master=") + master.value_or(QStringLiteral("null")) +
           QStringLiteral(" resolved=") + *concrete + QStringLiteral(" was=") + global->now.value_or(QStringLiteral("null")));
    auto changing = m_actions.proxiesAction().changeProxy(kGlobal, *concrete);
    co_await std::move(changing);
    m_actions.profilesAction().updateCurrentSelectedMap(kGlobal, *concrete);
}

void SetupAction::tryCheckIp() {
    AppContainer& container = context().container;
    const NetworkDetectionState& detection = container.app.networkDetectionProvider();
    if (!detection.ipInfo && !detection.isLoading) container.app.addCheckIpNum();
}

}  // namespace vantrel
