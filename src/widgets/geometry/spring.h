#pragma once

namespace vantrel {

struct SpringDescription {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;
};

struct Tolerance {
    double distance = 1e-3;
    double time = 1e-3;
    double velocity = 1e-3;
};

// The thumb of the segmented control: critically damped, no overshoot.
inline constexpr SpringDescription kThumbSpring{1, 503.551, 44.8799};
// A dropped grid item: damping ratio 0.5, it overshoots and settles.
inline constexpr SpringDescription kDropSpring{1, 100, 10};

// A damped spring moving a value from `start` to `end`, time in seconds.
class SpringSimulation {
public:
    SpringSimulation(SpringDescription spring, double start, double end, double velocity = 0,
                     Tolerance tolerance = {});

    double x(double time) const;
    double dx(double time) const;
    // Close enough to the end, and slow enough, at this moment.
    bool isDone(double time) const;
    // The time from which the spring stays done. An underdamped spring's
    // velocity passes zero at every turning point, so its end is taken from
    // the decay of its swing rather than from one quiet moment.
    double settleTime() const;

private:
    enum class Kind { critical, over, under };
    double offset(double time) const;  // position − end

    double m_end;
    Tolerance m_tolerance;
    Kind m_kind;
    double m_r1 = 0;
    double m_r2 = 0;
    double m_w = 0;
    double m_c1 = 0;
    double m_c2 = 0;
};

}  // namespace vantrel
