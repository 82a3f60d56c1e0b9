#pragma once

#include <deque>
#include <optional>

#include <QCoroTask>
#include <QObject>

#include "models/proxy_view_states.h"
#include "platform/system_proxy.h"
#include "state/observable.h"

namespace vantrel {

// Keeps the system proxy in step with the app: pointed at the mixed port with
// the bypass list while the proxy runs (not suspended) and the system-proxy
// setting is on, cleared otherwise. It applies the current state at once, so
// a system proxy left behind by an earlier run is cleared at start, and then
// every change, one at a time and in order.
class ProxyManager : public QObject {
    Q_OBJECT
public:
    ProxyManager(const Readable<ProxyState>& proxyStateProvider, ProxyChannel& proxy, QObject* parent = nullptr);

    // No update is running or waiting.
    bool idle() const { return !m_running && m_pending.empty(); }

private:
    void enqueue(const ProxyState& state);
    QCoro::Task<> drain();
    QCoro::Task<> updateSystemProxy(ProxyState state);

    ProxyChannel& m_proxy;
    std::optional<ProxyState> m_last;
    std::deque<ProxyState> m_pending;
    bool m_running = false;
    Subscription m_subscription;
};

}  // namespace vantrel
