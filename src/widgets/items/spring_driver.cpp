/*
 * Plays a precomputed spring movement: an animation with linear progress supplies the elapsed
 * time, and its value handler looks up the spring's position for it.
 */
#include "widgets/items/spring_driver.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

SpringDriver::SpringDriver(SpringDescription spring, Tolerance tolerance, QObject* parent)
    : QObject(parent), m_simulation(spring, 0, 1, 0, tolerance) {
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(std::max(1, int(std::lround(m_simulation.settleTime() * 1000))));
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        // With a duration of 400 ms, progress 0.25 is 0.1 s into the simulation.
        const double seconds = progress.toDouble() * m_animation.duration() / 1000.0;
        m_value = m_animation.state() == QAbstractAnimation::Running ? m_simulation.x(seconds) : 1.0;
        emit valueChanged(m_value);
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        m_value = 1;
        emit valueChanged(m_value);
        emit finished();
    });
}

void SpringDriver::run() {
    // start() does nothing on an animation that is already running, so it is stopped first to
    // begin again from 0.
    m_animation.stop();
    m_value = 0;
    m_animation.start();
}

void SpringDriver::stop() { m_animation.stop(); }

bool SpringDriver::isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

}  // namespace vantrel
