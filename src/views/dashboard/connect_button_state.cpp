/*
 * Decides what the connect button shows and what a tap does, from a few watched flags and its own
 * start attempt. The setters and tap() change fields and then call changed(); look(), indicator()
 * and the labels are worked out from those fields on demand. A start attempt has two independent
 * timers: a repeating countdown for display, and a one-shot check that shows a notice if the
 * running state hasn't arrived. The core itself is switched through a debounced call to the hooks,
 * and success is learned only through setIsStart().
 */
#include "views/dashboard/connect_button_state.h"

#include <algorithm>

#include "l10n/app_localizations.h"

namespace vantrel {

// There is no default case, so a compiler can warn when an enumerator is added without a name. The
// empty result covers values outside the enumeration.
QString connectLookName(ConnectLook look) {
    switch (look) {
        case ConnectLook::idle: return QStringLiteral("idle");
        case ConnectLook::starting: return QStringLiteral("starting");
        case ConnectLook::connected: return QStringLiteral("connected");
        case ConnectLook::suspended: return QStringLiteral("suspended");
        case ConnectLook::importing: return QStringLiteral("importing");
        case ConnectLook::importFailed: return QStringLiteral("importFailed");
        case ConnectLook::activate: return QStringLiteral("activate");
    }
    return {};
}

QString connectIndicatorName(ConnectIndicator indicator) {
    switch (indicator) {
        case ConnectIndicator::countdown: return QStringLiteral("countdown");
        case ConnectIndicator::spinner: return QStringLiteral("spinner");
        case ConnectIndicator::refresh: return QStringLiteral("refresh");
        case ConnectIndicator::power: return QStringLiteral("power");
    }
    return {};
}

ConnectButtonState::ConnectButtonState(TimerHost& timers, std::shared_ptr<ConnectButtonHooks> hooks)
    : m_timers(timers), m_hooks(std::move(hooks)) {}

// Timers go with the button: a countdown or check left behind would touch a removed view.
ConnectButtonState::~ConnectButtonState() = default;

void ConnectButtonState::changed() {
    if (m_onChanged) m_onChanged();
}

// The wait for a connection ends even if the value is unchanged, hence the order of the first two
// lines. A running countdown is left alone, so m_isStart and m_starting can both be true for a
// while; look() then answers connected, while indicator() still answers countdown.
void ConnectButtonState::setIsStart(bool isStart) {
    if (isStart) m_awaitingConnect = false;
    if (m_isStart == isStart) return;
    m_isStart = isStart;
    changed();
}

// Each setter returns early on an equal value, so changed() fires only for a real change.
#define VANTREL_SETTER(name, member) \
    void ConnectButtonState::name(bool value) { \
        if (member == value) return;             \
        member = value;                          \
        changed();                               \
    }
VANTREL_SETTER(setHasProfiles, m_hasProfiles)
VANTREL_SETTER(setImportingRaw, m_importingRaw)
VANTREL_SETTER(setImportFailedRaw, m_importFailedRaw)
VANTREL_SETTER(setSuspendRaw, m_suspendRaw)
VANTREL_SETTER(setRealTun, m_realTun)
VANTREL_SETTER(setSystemProxy, m_systemProxy)
#undef VANTREL_SETTER

ConnectLook ConnectButtonState::look() const {
    // Without a profile, the running state is not consulted at all. Below this block the order
    // matters: suspended() implies m_isStart, so testing m_isStart first would hide it, and
    // connected has to win over a countdown still in progress.
    if (!m_hasProfiles) {
        if (importing()) return ConnectLook::importing;
        if (importFailed()) return ConnectLook::importFailed;
        return ConnectLook::activate;
    }
    if (suspended()) return ConnectLook::suspended;
    if (m_isStart) return ConnectLook::connected;
    if (m_starting) return ConnectLook::starting;
    return ConnectLook::idle;
}

ConnectIndicator ConnectButtonState::indicator() const {
    if (m_starting && m_countdown > 0) return ConnectIndicator::countdown;
    if (m_starting || importing()) return ConnectIndicator::spinner;
    if (importFailed()) return ConnectIndicator::refresh;
    return ConnectIndicator::power;
}

QString ConnectButtonState::mainLabelKey() const {
    switch (look()) {
        case ConnectLook::suspended: return QStringLiteral("mwAccelerationSkipped");
        case ConnectLook::connected: return QStringLiteral("mwConnected");
        case ConnectLook::starting: return QStringLiteral("mwStarting");
        case ConnectLook::idle: return QStringLiteral("mwTurnOnMarlowen");
        case ConnectLook::importing: return QStringLiteral("mwLoadingSubscription");
        case ConnectLook::importFailed: return QStringLiteral("mwLoadFailedTapRetry");
        case ConnectLook::activate: return QStringLiteral("mwTapToActivate");
    }
    return {};
}

QString ConnectButtonState::subLabel() const {
    if (!m_isStart || suspended()) return {};
    if (m_realTun && m_systemProxy) return QStringLiteral("mwTunPlusSystemProxy");
    if (m_realTun) return QStringLiteral("TUN");
    return QStringLiteral("mwSystemProxy");
}

QString ConnectButtonState::statusKind() const {
    if (!m_isStart) return {};
    return suspended() ? QStringLiteral("suspended") : QStringLiteral("speed");
}

// With no profile, a tap retries a failed import or opens the onboarding, and is ignored during an
// import. Otherwise it stops a running core or begins a start attempt. A tap during an attempt,
// before the running state arrives, begins the attempt again from 3.
void ConnectButtonState::tap() {
    if (!m_hasProfiles) {
        if (m_importingRaw) return;
        if (m_importFailedRaw) {
            m_hooks->importSubscription();
            return;
        }
        m_hooks->showOnboarding();
        return;
    }
    if (m_isStart) {
        // Clearing m_awaitingConnect is what silences checks that are still pending; their timers
        // are not cancelled here.
        m_countdownTimer.reset();
        m_awaitingConnect = false;
        if (m_starting) {
            m_starting = false;
            m_countdown = 0;
            changed();
        }
        toggleCore(false);
        return;
    }
    m_awaitingConnect = true;
    m_starting = true;
    m_countdown = 3;
    changed();
    toggleCore(true);
    // Assigning over an earlier handle destroys it and so cancels the old countdown, which keeps
    // two of them from decrementing the same number.
    m_countdownTimer = m_timers.start(timings().connectCountdownStep, true, [this] { countdownTick(); });
    // Spent checks are swept at the next start rather than in connectCheck(), which would
    // otherwise destroy its own record and timer while running.
    std::erase_if(m_checks, [](const auto& check) { return check->fired; });
    auto check = std::make_unique<PendingCheck>();
    // The raw pointer stays valid when the vector grows, since only the unique_ptr moves and not
    // the record it owns. The record also owns the timer, so erasing it cancels the callback that
    // uses the pointer.
    PendingCheck* raw = check.get();
    check->timer = m_timers.start(timings().connectCheck, false, [this, raw] { connectCheck(raw); });
    m_checks.push_back(std::move(check));
}

// The first number shows at once, so 3 takes three ticks: to 2, to 1, then the end of the
// countdown. The end says nothing about the connection; that is left to connectCheck().
void ConnectButtonState::countdownTick() {
    if (m_countdown > 1) {
        --m_countdown;
        changed();
        return;
    }
    // This destroys the handle from inside its own tick, so any TimerHost has to allow that.
    m_countdownTimer.reset();
    m_starting = false;
    m_countdown = 0;
    changed();
}

// Marked as fired before the early return, so that a check with nothing to report is swept too.
// The notice appears only if a start is still awaited and the core isn't running.
void ConnectButtonState::connectCheck(PendingCheck* check) {
    check->fired = true;
    if (!m_awaitingConnect || m_isStart) return;
    m_awaitingConnect = false;
    if (m_starting) {
        m_starting = false;
        m_countdown = 0;
        m_countdownTimer.reset();
        changed();
    }
    m_hooks->showNotice(AppLocalizations::current().mwConnectTimeoutTryAnotherRoute());
}

void ConnectButtonState::toggleCore(bool start) {
    // A start never runs without a way of carrying traffic; an existing choice stays.
    if (start && !m_hooks->tunEnabled() && !m_hooks->systemProxyEnabled()) m_hooks->enableTun();
    // The work captures the hooks and not `this`, because it may run after the button has been
    // destroyed. TUN is enabled at once, above, while the status update waits for the debounce.
    std::shared_ptr<ConnectButtonHooks> hooks = m_hooks;
    m_timers.debounceUpdateStatus(timings().connectStatusDebounce, [hooks, start] { hooks->updateStatus(start); });
}

}  // namespace vantrel
