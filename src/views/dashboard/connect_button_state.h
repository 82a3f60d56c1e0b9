#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "common/timings.h"

namespace vantrel {

// A started timer; destroying the handle cancels it.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
};

// Where the connect button's timers run: QTimer in the app, a fake clock in tests.
class TimerHost {
public:
    virtual ~TimerHost() = default;
    virtual std::unique_ptr<TimerHandle> start(Millis interval, bool repeat, std::function<void()> tick) = 0;
    // Runs `work` once the updateStatus tag has been quiet for `wait`; it
    // outlives the button, as the app's debouncer does.
    virtual void debounceUpdateStatus(Millis wait, std::function<void()> work) = 0;
};

// What the button reads and calls outside itself.
class ConnectButtonHooks {
public:
    virtual ~ConnectButtonHooks() = default;
    virtual bool tunEnabled() const = 0;
    virtual bool systemProxyEnabled() const = 0;
    virtual void enableTun() = 0;
    // SetupAction.updateStatus with isInit read at the call.
    virtual void updateStatus(bool start) = 0;
    virtual void showNotice(const QString& text) = 0;
    virtual void importSubscription() = 0;
    virtual void showOnboarding() = 0;
};

// The seven looks a user sees.
enum class ConnectLook { idle, starting, connected, suspended, importing, importFailed, activate };
QString connectLookName(ConnectLook look);

enum class ConnectIndicator { countdown, spinner, refresh, power };
QString connectIndicatorName(ConnectIndicator indicator);

// The connect button's own state and the looks derived from it and from the
// watched values. Everything runs on the UI thread.
class ConnectButtonState {
public:
    ConnectButtonState(TimerHost& timers, std::shared_ptr<ConnectButtonHooks> hooks);
    ~ConnectButtonState();
    ConnectButtonState(const ConnectButtonState&) = delete;
    ConnectButtonState& operator=(const ConnectButtonState&) = delete;

    // Called whenever anything shown may have changed.
    void setOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

    // ---- watched values ----
    void setIsStart(bool isStart);  // the running-state listener
    void setHasProfiles(bool value);
    void setImportingRaw(bool value);
    void setImportFailedRaw(bool value);
    void setSuspendRaw(bool value);
    void setRealTun(bool value);
    void setSystemProxy(bool value);

    void tap();

    // ---- derived ----
    bool isStart() const { return m_isStart; }
    bool starting() const { return m_starting; }
    bool awaitingConnect() const { return m_awaitingConnect; }
    int countdown() const { return m_countdown; }
    bool hasProfiles() const { return m_hasProfiles; }
    bool importing() const { return m_importingRaw && !m_hasProfiles; }
    bool importFailed() const { return m_importFailedRaw && !m_hasProfiles && !importing(); }
    bool suspended() const { return m_suspendRaw && m_isStart; }
    ConnectLook look() const;
    ConnectIndicator indicator() const;
    // The message key of the main label.
    QString mainLabelKey() const;
    // "", "TUN", "mwSystemProxy" or "mwTunPlusSystemProxy": "TUN" is shown as it is, the others are keys.
    QString subLabel() const;
    bool pulse() const { return !m_isStart && !m_starting && !importing() && !importFailed(); }
    // "", "suspended" or "speed".
    QString statusKind() const;

private:
    struct PendingCheck;
    void toggleCore(bool start);
    void countdownTick();
    void connectCheck(PendingCheck* check);
    void changed();

    TimerHost& m_timers;
    std::shared_ptr<ConnectButtonHooks> m_hooks;
    std::function<void()> m_onChanged;

    bool m_isStart = false;
    bool m_starting = false;
    bool m_awaitingConnect = false;
    int m_countdown = 0;
    std::unique_ptr<TimerHandle> m_countdownTimer;
    struct PendingCheck {
        std::unique_ptr<TimerHandle> timer;
        bool fired = false;
    };

    std::vector<std::unique_ptr<PendingCheck>> m_checks;

    bool m_hasProfiles = false;
    bool m_importingRaw = false;
    bool m_importFailedRaw = false;
    bool m_suspendRaw = false;
    bool m_realTun = false;
    bool m_systemProxy = false;
};

}  // namespace vantrel
