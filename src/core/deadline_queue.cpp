/*
 * Keeps callbacks sorted by due time under one single-shot timer: runAfter() re-arms it just for a
 * new earliest entry, and fire() runs what is due, then re-arms for the rest.
 */
#include "core/deadline_queue.h"

#include <algorithm>
#include <limits>

namespace vantrel {

DeadlineQueue::DeadlineQueue(QObject* parent) : QObject(parent) {
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DeadlineQueue::fire);
}

void DeadlineQueue::runAfter(Millis delay, std::function<void()> callback) {
    const qint64 due = m_clock.elapsed() + delay.count();
    const bool earliest = m_entries.empty() || due < m_entries.begin()->first;
    m_entries.emplace(due, std::move(callback));
    if (earliest) arm();
}

void DeadlineQueue::arm() {
    if (m_entries.empty()) {
        m_timer.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, m_entries.begin()->first - m_clock.elapsed());
    // Precise below a second; a coarse timer may be early, which fire() allows for.
    m_timer.setTimerType(wait < 1000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    // A wait beyond int's range is cut; fire() then finds nothing due and arms again.
    m_timer.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void DeadlineQueue::fire() {
    const qint64 now = m_clock.elapsed();
    while (!m_entries.empty() && m_entries.begin()->first <= now) {
        // Taken out before the call, so a callback may add entries with runAfter() while the loop
        // goes on.
        auto callback = std::move(m_entries.begin()->second);
        m_entries.erase(m_entries.begin());
        callback();
    }
    arm();
}

}  // namespace vantrel
