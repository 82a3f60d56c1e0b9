/*
 * Passes proxy states through a queue to the platform's proxy channel. The listener calls
 * `enqueue`, which drops repeats and starts `drain` when none is running; `drain` awaits one
 * update before it takes the next, so a start and a stop do not overlap. A state that arrives
 * during an await joins the queue, and the running loop picks it up.
 */
#include "manager/proxy_manager.h"

#include <QPointer>
#include <QStringList>

#include "errors/errors.h"
#include "common/log.h"
#include "common/task.h"

namespace vantrel {

ProxyManager::ProxyManager(const Readable<ProxyState>& proxyStateProvider, ProxyChannel& proxy, QObject* parent)
    : QObject(parent), m_proxy(proxy) {
    m_subscription = proxyStateProvider.listen([this](const ProxyState&, const ProxyState& next) { enqueue(next); },
                                               /*fireImmediately=*/true);
}

void ProxyManager::enqueue(const ProxyState& state) {
    if (m_last == state) return;
    // This is the newest state queued, not the newest applied: A, B, A in quick succession queues
    // all three and ends on A.
    m_last = state;
    m_pending.push_back(state);
    if (!m_running) spawn(drain(), QStringLiteral("update system proxy"));
}

QCoro::Task<> ProxyManager::drain() {
    QPointer<ProxyManager> self(this);
    m_running = true;
    // Tested again after each await, because the object may be destroyed while an update runs; the
    // members must not be touched then.
    while (self && !m_pending.empty()) {
        const ProxyState state = m_pending.front();
        m_pending.pop_front();
        // A failure is logged and the loop goes on. If it escaped, `m_running` would stay true and
        // later states would queue without a drain to take them.
        try {
            auto updating = updateSystemProxy(state);
            co_await std::move(updating);
        } catch (const std::exception& e) {
            appLog(QStringLiteral("update system proxy failed: ") + errorText(e), LogLevel::warning);
        }
    }
    if (self) m_running = false;
}

QCoro::Task<> ProxyManager::updateSystemProxy(ProxyState state) {
    std::optional<bool> answer;
    if (state.isStart && state.systemProxy) {
        QStringList bypass;
        for (const QString& domain : state.bassDomain) bypass << domain;
        auto starting = m_proxy.startProxy(state.port, bypass);
        answer = co_await std::move(starting);
    } else {
        auto stopping = m_proxy.stopProxy();
        answer = co_await std::move(stopping);
    }
    // Only an explicit false is logged; an empty answer does not equal false.
    if (answer == false) appLog(QStringLiteral("update system proxy failed"), LogLevel::warning);
}

}  // namespace vantrel
