#pragma once

#include <array>

namespace vantrel {

// An easing curve: the unit cubic Bézier from (0, 0) to (1, 1) with the
// control points (a, b) and (c, d).
struct Cubic {
    double a = 0;
    double b = 0;
    double c = 1;
    double d = 1;

    double transform(double t) const;
    // 1 − curve(1 − t): the same motion played backwards in time.
    double flippedTransform(double t) const { return 1 - transform(1 - t); }
    // The control points as Qt Quick's `easing.bezierCurve` takes them.
    std::array<double, 6> bezierCurve() const { return {a, b, c, d, 1, 1}; }
};

namespace curves {
inline constexpr Cubic ease{0.25, 0.1, 0.25, 1.0};
inline constexpr Cubic easeIn{0.42, 0.0, 1.0, 1.0};
inline constexpr Cubic easeInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr Cubic legacy{0.4, 0.0, 0.2, 1.0};
}  // namespace curves

// t mapped so that [begin, end] becomes [0, 1], clamped; an empty interval
// counts as already passed.
double interval(double begin, double end, double t);

double lerp(double from, double to, double t);

}  // namespace vantrel
