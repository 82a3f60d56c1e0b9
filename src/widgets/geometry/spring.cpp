/*
 * Solves the damped spring equation in closed form, so a position or velocity comes straight from
 * a formula, with no stepping from earlier moments. The constructor picks one of three solution
 * forms by the sign of the discriminant and fixes its constants; the other methods only read them.
 * The motion is worked out as an offset from the end, so rest lies at 0, and x() adds the end
 * back.
 */
#include "widgets/geometry/spring.h"

#include <cmath>

namespace vantrel {

SpringSimulation::SpringSimulation(SpringDescription spring, double start, double end, double velocity,
                                   Tolerance tolerance)
    : m_end(end), m_tolerance(tolerance) {
    const double distance = start - end;
    // kDropSpring gives 100 - 400 = -300 and swings; kThumbSpring gives about 0.0014, so it takes
    // the `over` branch with two nearly equal rates. Mass must not be 0, since the rates below
    // divide by it.
    const double cmk = spring.damping * spring.damping - 4 * spring.mass * spring.stiffness;
    if (cmk == 0) {
        m_kind = Kind::critical;
        m_r1 = -spring.damping / (2 * spring.mass);
        m_c1 = distance;
        m_c2 = velocity - m_r1 * distance;
    } else if (cmk > 0) {
        m_kind = Kind::over;
        m_r1 = (-spring.damping - std::sqrt(cmk)) / (2 * spring.mass);
        m_r2 = (-spring.damping + std::sqrt(cmk)) / (2 * spring.mass);
        // At time 0, c1 + c2 must equal the distance and c1 * r1 + c2 * r2 the velocity. m_c1 is
        // derived from m_c2, so this comes first.
        m_c2 = (velocity - m_r1 * distance) / (m_r2 - m_r1);
        m_c1 = distance - m_c2;
    } else {
        m_kind = Kind::under;
        m_w = std::sqrt(4 * spring.mass * spring.stiffness - spring.damping * spring.damping) / (2 * spring.mass);
        m_r1 = -spring.damping / (2 * spring.mass);
        m_c1 = distance;
        m_c2 = (velocity - m_r1 * distance) / m_w;
    }
}

double SpringSimulation::offset(double t) const {
    switch (m_kind) {
    case Kind::critical: return (m_c1 + m_c2 * t) * std::exp(m_r1 * t);
    case Kind::over: return m_c1 * std::exp(m_r1 * t) + m_c2 * std::exp(m_r2 * t);
    case Kind::under: return std::exp(m_r1 * t) * (m_c1 * std::cos(m_w * t) + m_c2 * std::sin(m_w * t));
    }
    return 0;
}

double SpringSimulation::x(double t) const { return m_end + offset(t); }

double SpringSimulation::dx(double t) const {
    switch (m_kind) {
    case Kind::critical: {
        const double power = std::exp(m_r1 * t);
        return m_r1 * (m_c1 + m_c2 * t) * power + m_c2 * power;
    }
    case Kind::over: return m_c1 * m_r1 * std::exp(m_r1 * t) + m_c2 * m_r2 * std::exp(m_r2 * t);
    case Kind::under: {
        const double power = std::exp(m_r1 * t);
        const double cosine = std::cos(m_w * t);
        const double sine = std::sin(m_w * t);
        return power * (m_c2 * m_w * cosine - m_c1 * m_w * sine) + m_r1 * power * (m_c2 * sine + m_c1 * cosine);
    }
    }
    return 0;
}

// Both tests are needed: a swinging spring crosses its end at speed and stands still at its
// turning points.
bool SpringSimulation::isDone(double t) const {
    return std::abs(offset(t)) < m_tolerance.distance && std::abs(dx(t)) < m_tolerance.velocity;
}

double SpringSimulation::settleTime() const {
    constexpr double kStep = 0.001;
    constexpr double kLimit = 10;
    if (m_kind == Kind::under) {
        // |offset| and |velocity| stay below these envelopes for good.
        const double amplitude = std::hypot(m_c1, m_c2);
        // Bounds |dx|. For kDropSpring going from 0 to 1 from rest, amplitude is 1.155 and speed
        // 11.55, which decays below 0.001 at about 1.871 s.
        const double speed = amplitude * std::hypot(m_r1, m_w);
        for (double t = 0; t < kLimit; t += kStep)
            if (amplitude * std::exp(m_r1 * t) < m_tolerance.distance && speed * std::exp(m_r1 * t) < m_tolerance.velocity)
                return t;
        return kLimit;
    }
    // Released from rest, a critically or over-damped spring only approaches.
    for (double t = 0; t < kLimit; t += kStep)
        if (isDone(t)) return t;
    // A spring still moving after 10 s also reports 10.
    return kLimit;
}

}  // namespace vantrel
