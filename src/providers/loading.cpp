/*
 * Raises the flag at once but may lower it late: stop() measures the time since the latest start()
 * and leaves an early drop to a single-shot timer, which start() cancels.
 */
#include "providers/loading.h"

#include "common/timings.h"

namespace vantrel {

void Loading::start() {
    m_pendingStop.reset();
    if (!m_clock.isValid()) m_clock.start();
    m_startedAt = m_clock.elapsed();
    ++m_startCount;
    m_state.set(true);
}

void Loading::stop() {
    const qint64 minimum = timings().loadingMinimum.count();
    if (m_startedAt) {
        const qint64 elapsed = m_clock.elapsed() - *m_startedAt;
        // With a minimum of 500 ms and a stop 120 ms after the start, the timer runs for 380 ms.
        if (elapsed < minimum) {
            const quint64 startOfThisStop = m_startCount;
            m_pendingStop = std::make_unique<QTimer>();
            m_pendingStop->setSingleShot(true);
            QObject::connect(m_pendingStop.get(), &QTimer::timeout, [this, startOfThisStop] {
                if (m_startCount == startOfThisStop) m_state.set(false);  // no start came in between
            });
            m_pendingStop->start(int(minimum - elapsed));
            return;
        }
    }
    m_state.set(false);
}

}  // namespace vantrel
