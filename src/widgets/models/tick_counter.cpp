#include "widgets/models/tick_counter.h"

namespace vantrel {

TickCounter::TickCounter(QObject* parent) : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_count;
        emit countChanged();
    });
    // Started once the interval set in QML is known.
    QTimer::singleShot(0, this, [this] { m_timer.start(m_interval); });
}

void TickCounter::setInterval(int interval) {
    if (interval == m_interval) return;
    m_interval = interval;
    if (!m_timer.isActive()) m_timer.setInterval(interval);
    emit intervalChanged();
}

}  // namespace vantrel
