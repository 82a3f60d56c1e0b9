/*
 * Scales a spring's 0 to 1 progress onto the distance between the value at the last change of
 * target and the new target.
 */
#include "widgets/items/spring_value.h"

#include "widgets/geometry/curves.h"

namespace vantrel {

SpringValue::SpringValue(QObject* parent) : SpringValue(kThumbSpring, 0, parent) { m_hasTarget = false; }

SpringValue::SpringValue(SpringDescription spring, double initial, QObject* parent)
    : QObject(parent), m_driver(spring), m_hasTarget(true), m_from(initial), m_target(initial), m_value(initial) {
    connect(&m_driver, &SpringDriver::valueChanged, this, [this](double progress) {
        m_value = lerp(m_from, m_target, progress);
        emit valueChanged();
    });
}

void SpringValue::setTarget(double target) {
    // m_hasTarget lets a first target of 0 through, although m_target already holds 0.
    if (m_hasTarget && target == m_target) return;
    m_target = target;
    emit targetChanged();
    if (!m_hasTarget) {
        m_hasTarget = true;
        m_value = target;
        emit valueChanged();
        return;
    }
    // Changing the target from 2 to 5 at value 1.5 moves on from 1.5.
    m_from = m_value;
    m_driver.run();
}

}  // namespace vantrel
