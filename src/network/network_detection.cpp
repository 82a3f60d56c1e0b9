/*
 * Runs address checks one at a time and writes their progress to a shared state cell. startCheck
 * debounces, check opens a numbered session with its own token, and an answer counts only while
 * that session is still the current one. A found address is written at once; a check without one
 * leaves the state as it was set at the start until a timer fires.
 */
#include "network/network_detection.h"

#include <QPointer>

#include "common/debounce.h"
#include "common/log.h"
#include "common/task.h"
#include "common/timings.h"

namespace vantrel {

NetworkDetection::NetworkDetection(Cell<NetworkDetectionState>& networkDetectionProvider, const Readable<bool>& initProvider,
                                   const Readable<bool>& isStartProvider, Lookup lookup, QObject* parent)
    : QObject(parent),
      m_state(networkDetectionProvider),
      m_init(initProvider),
      m_isStart(isStartProvider),
      m_lookup(std::move(lookup)) {
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        // Only the latest check may declare that no address came.
        if (m_checkNumber == m_timeoutCheckNumber && !m_state.get().ipInfo)
            m_state.set(NetworkDetectionState{false, std::nullopt});
    });
}

// Cancels the debounced call and the lookup's token; a check still waiting then finds its QPointer
// null.
NetworkDetection::~NetworkDetection() {
    debouncer().cancel(FunctionTag::checkIp);
    resetCheckSession(std::nullopt);
}

void NetworkDetection::startCheck() {
    QPointer<NetworkDetection> self(this);
    debouncer().call(
        FunctionTag::checkIp,
        [self] {
            if (self) spawn(self->check(), QStringLiteral("checkIp"));
        },
        timings().checkIpDebounce);
}

int NetworkDetection::resetCheckSession(std::optional<CancelToken> token) {
    m_timeout.stop();
    ++m_checkNumber;
    // The new token is in place before the old one is cancelled, so whatever the cancel sets off
    // already sees the new session.
    std::optional<CancelToken> previous = std::exchange(m_cancelToken, std::move(token));
    if (previous) previous->cancel();
    return m_checkNumber;
}

QCoro::Task<> NetworkDetection::check() {
    if (!m_init.get()) co_return;
    const bool isStart = m_isStart.get();
    // Stopped before and still stopped: the address known is still the machine's own.
    if (!isStart && m_lastCheckStarted == false && m_state.get().ipInfo) co_return;

    const CancelToken token;
    const int number = resetCheckSession(token);
    appLog(QStringLiteral("checkIp start"));
    m_state.set(NetworkDetectionState{true, std::nullopt});
    m_lastCheckStarted = isStart;

    QPointer<NetworkDetection> self(this);
    auto looking = m_lookup(token);
    const Result<IpInfo> result = co_await std::move(looking);
    appLog(QStringLiteral("checkIp res: ") + result.toString());
    // `self` is tested first, as the members are gone with the object. If check 1 answers after
    // check 2 began, its number 1 no longer equals 2 and the answer is dropped.
    if (!self || m_checkNumber != number || m_cancelToken != token) co_return;

    if (result.data) {
        m_state.set(NetworkDetectionState{false, result.data});
        co_return;
    }
    m_timeoutCheckNumber = number;
    m_timeout.start(timings().checkIpTimeoutDisplay);
}

}  // namespace vantrel
