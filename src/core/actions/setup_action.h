#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QTimer>

#include "common/result.h"
#include "enum/enums.h"
#include "models/core_protocol.h"
#include "models/group.h"
#include "platform/probe_watch.h"

class QEventLoop;

namespace vantrel {

class AppActions;
struct ActionContext;

// Turns the current profile and the settings into a running core
// configuration and keeps the proxy running: the apply, TUN authorisation and
// its fallback to the system proxy, start and stop with the running-state
// monitors, and the outbound mode. The apply and the TUN authorisation are in
// setup_action_apply.cpp, the rest in setup_action.cpp.
class SetupAction {
public:
    using Step = std::function<QCoro::Task<>()>;

    explicit SetupAction(AppActions& actions);
    SetupAction(const SetupAction&) = delete;
    SetupAction& operator=(const SetupAction&) = delete;
    ~SetupAction();

    // ---- apply ----
    // Generates the configuration and hands it to the core unless the same
    // one was applied already (`force` applies anyway). `preloadInvoke` runs
    // while the core loads it. Failures before the hand-over raise; failures
    // of the hand-over are shown as notices.
    QCoro::Task<> applyProfile(bool force = false, Step preloadInvoke = {}, bool silence = false);
    void applyProfileDebounce(bool force = false);
    void autoApplyProfile();
    // The configuration the profile would give the core, with TUN as stored;
    // "" after a notice when anything fails.
    QCoro::Task<QString> getProfileWithId(qint64 profileId);
    // A new current profile: the delays, logs and requests of the old one go.
    void fullSetup();
    // Pushes changed core parameters without a full apply.
    void updateConfigDebounce();
    // The external controller's secret, which every generated configuration
    // carries: the one in the protected store, else 128 random bits stored
    // there first. Kept for the process, so the secret shown is the one the
    // core got even when the store cannot keep it.
    QCoro::Task<QString> controllerSecret();

    // Settles the real TUN state before an apply (`auto`) or a push of core
    // parameters: success with that state, or an error when the core is being
    // restarted with TUN and the caller must not apply now.
    QCoro::Task<Result<bool>> _requestAdmin(bool enableTun, bool autoRequest = false);

    // ---- start and stop ----
    QCoro::Task<> updateStatus(bool isStart, bool isInit = false);
    QCoro::Task<> initStatus();
    // A start time is set and lies in the past.
    bool isStart() const;
    QCoro::Task<> handleStop();
    // The core went away while the proxy ran: ends the run without asking
    // the core, so the system proxy no longer points at a closed port.
    // True when a run was ended.
    bool handleCoreLost();

    // ---- outbound mode ----
    void changeMode(Mode mode);
    QCoro::Task<> repairGlobalBinding();
    void tryCheckIp();
    // The concrete proxy a group name leads to through the groups' choices;
    // none for built-in outbounds, dead ends and circles.
    static std::optional<QString> _resolveConcreteProxy(const std::vector<Group>& groups,
                                                        std::optional<QString> name);

    // ---- the end ----
    // What this action started resumes into it and its siblings, so the
    // actions call this before they go: nothing new starts from then on, and
    // the event loop runs until the started work has ended, at most the
    // exit's time limit.
    void finishStartedWork();

    // ---- state, for CommonAction and tests ----
    const std::optional<QDateTime>& startTime() const { return m_startTime; }
    const std::optional<QDateTime>& transportStartTime() const { return m_transportStartTime; }
    int tickCount() const { return m_tickCount; }
    int tunFailureCount() const { return m_tunProbe.failures(); }
    int systemProxyFailureCount() const { return m_systemProxyProbe.failures(); }
    bool tunProbeRunning() const { return m_tunProbe.inFlight(); }
    bool tunRecoveryAttempted() const { return m_tunRecoveryAttempted; }
    bool tunSuppressed() const { return m_tunSuppressed; }
    bool takeoverNoticeShown() const { return m_takeoverNoticeShown; }
    bool keepaliveProbeRunning() const { return m_keepaliveProbeRunning; }
    int keepaliveFailureCount() const { return m_keepaliveFailureCount; }
    bool failedThisSession() const { return m_failedThisSession; }
    bool statusTimerActive() const { return m_statusTimer != nullptr; }
    // Changes whenever a run ends: an answer asked for in an earlier run is dropped.
    quint64 runId() const { return m_run; }
    bool keepaliveTimerActive() const { return m_keepaliveTimer != nullptr; }

private:
    // The work spawnOwn started that has not ended yet. The work holds it
    // too, so it counts its end even after a wait gave up on it.
    struct StartedWork {
        int running = 0;
        QEventLoop* waiting = nullptr;  // quit when none is left
    };
    // Starts work that resumes into this object, counted for finishStartedWork.
    void spawnOwn(QCoro::Task<> task, const QString& title);
    static QCoro::Task<> countedIn(std::shared_ptr<StartedWork> work, QCoro::Task<> task);

    QCoro::Task<> _setupConfig(bool force, Step afterApply, Step preloadInvoke, bool silence);
    QCoro::Task<> writeConfig(QByteArray text, QString digest, Step afterApply, Step preloadInvoke);
    QCoro::Task<> afterApply();
    SetupParams _setupParams() const;
    QCoro::Task<> updateConfig();
    // updateConfig with a failure logged and told in a notice.
    QCoro::Task<> updateConfigSilently();
    void _ensureFallbackTransport(const QString& reason);
    // TUN cannot be had until the user does something about it: the setting
    // goes off, so the switch shows what is in effect and no later start or
    // sign-in asks (and tells) again. Turning it on again asks afresh.
    void turnTunOff();
    // A notice of the running state, shown once the home page is (not over
    // the sign-in page, where nobody reads it).
    void showRunNotice(const QString& text);

    QCoro::Task<> _handleStart();
    void tick();
    void endRun();
    void _startDesktopKeepalive();
    QCoro::Task<> _desktopKeepaliveTick();
    QCoro::Task<bool> _probeThroughProxy(int mixedPort);
    QCoro::Task<> _verifyDesktopTunConnected();
    QCoro::Task<> _verifyDesktopSystemProxyConnected();
    bool graceOver(bool logTunGrace);
    // Logs a diagnosis line only when it differs from the last one of its kind.
    static void logChange(QString& last, const QString& text);

    // Not connected, and not on its way either.
    bool coreGone() const;
    ActionContext& context() const;
    QDateTime now() const;

    AppActions& m_actions;
    std::unique_ptr<QTimer> m_statusTimer;
    std::optional<QDateTime> m_startTime;
    int m_tickCount = 0;
    std::optional<QDateTime> m_transportStartTime;
    // The failure counts and in-flight flags of the two probes; an answer
    // from an earlier run counts for nothing.
    ProbeWatch m_tunProbe{ProbeWatch::kTunFailureLimit};
    ProbeWatch m_systemProxyProbe{ProbeWatch::kSystemProxyFailureLimit};
    bool m_tunRecoveryAttempted = false;
    bool m_tunSuppressed = false;
    bool m_takeoverNoticeShown = false;
    std::unique_ptr<QTimer> m_keepaliveTimer;
    bool m_keepaliveProbeRunning = false;
    int m_keepaliveFailureCount = 0;
    quint64 m_run = 0;
    bool m_failedThisSession = false;
    // The TUN setting was turned off here: a TUN wish from now on is the user's new one.
    bool m_tunTurnedOff = false;
    // TUN is held off because another tunnel program held the routes while stopped.
    bool m_tunConflict = false;
    // The last diagnosis lines of the checks that run at every apply.
    QString m_lastAdminDiag;
    QString m_lastSetupDiag;
    // The start of the transport whose grace was logged.
    std::optional<QDateTime> m_graceLogged;
    std::optional<QString> m_controllerSecret;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    std::shared_ptr<StartedWork> m_startedWork = std::make_shared<StartedWork>();
};

}  // namespace vantrel
