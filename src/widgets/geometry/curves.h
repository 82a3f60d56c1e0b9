#pragma once

#include <array>
#include <vector>

#include <QEasingCurve>
#include <QPointF>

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

// Two cubic pieces joined at (x, y): the first from (0, 0) with the control
// points (a1, b1) and (c1, d1), the second on to (1, 1) with (a2, b2) and (c2, d2).
struct TwoPieceCubic {
    double a1, b1, c1, d1;
    double x, y;
    double a2, b2, c2, d2;

    double transform(double t) const;
    double flippedTransform(double t) const { return 1 - transform(1 - t); }
};

namespace curves {
inline constexpr Cubic ease{0.25, 0.1, 0.25, 1.0};
inline constexpr Cubic easeIn{0.42, 0.0, 1.0, 1.0};
inline constexpr Cubic easeOut{0.0, 0.0, 0.58, 1.0};
inline constexpr Cubic easeInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr Cubic easeOutBack{0.175, 0.885, 0.32, 1.275};
inline constexpr Cubic easeInBack{0.6, -0.28, 0.735, 0.045};
inline constexpr Cubic easeInExpo{0.95, 0.05, 0.795, 0.035};
inline constexpr Cubic easeOutExpo{0.19, 1.0, 0.22, 1.0};
inline constexpr Cubic legacy{0.4, 0.0, 0.2, 1.0};
inline constexpr Cubic legacyDecelerate{0.0, 0.0, 0.2, 1.0};
inline constexpr Cubic legacyAccelerate{0.4, 0.0, 1.0, 1.0};
inline constexpr Cubic standardDecelerate{0.0, 0.0, 0.0, 1.0};
inline constexpr Cubic linearToEaseOut{0.35, 0.91, 0.33, 0.97};
inline constexpr Cubic easeInToLinear{0.67, 0.03, 0.65, 0.09};
inline constexpr TwoPieceCubic fastEaseInToSlowEaseOut{0.056, 0.024, 0.108, 0.3085, 0.198, 0.541,
                                                       0.3655, 1.0, 0.5465, 0.989};
}  // namespace curves

// The same curves for Qt's animations; a flipped curve plays the motion backwards in time.
QEasingCurve easingCurve(const Cubic& curve, bool flipped = false);
QEasingCurve easingCurve(const TwoPieceCubic& curve, bool flipped = false);
// Qt Quick's `easing.bezierCurve` list of a curve (control points and end of each piece).
std::vector<double> bezierCurveList(const QEasingCurve& curve);

// Where the pages of the slide-over page transition stand, in fractions of their width.
struct PageTransitionOffsets {
    double primary = 0;    // the page itself: 1 is one width to the right
    double secondary = 0;  // the page below: −1/3 when covered
    bool shadow = false;   // the edge shadow is drawn from the halfway point on
};
// `animation` runs 0 → 1 while the page enters (`forward`) and back while it
// leaves; `secondaryAnimation` 0 → 1 while another page covers it.
PageTransitionOffsets pageTransitionOffsets(double animation, bool forward, double secondaryAnimation,
                                            bool secondaryForward);

// t mapped so that [begin, end] becomes [0, 1], clamped; an empty interval
// counts as already passed.
double interval(double begin, double end, double t);

double lerp(double from, double to, double t);

}  // namespace vantrel
