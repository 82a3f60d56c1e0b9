#include "widgets/geometry/curves.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

double bezier(double p1, double p2, double m) {
    const double n = 1 - m;
    return 3 * p1 * n * n * m + 3 * p2 * n * m * m + m * m * m;
}

// One coordinate of the cubic from p0 to p3 with the control values p1 and p2.
double bezier4(double p0, double p1, double p2, double p3, double m) {
    const double n = 1 - m;
    return p0 * n * n * n + 3 * p1 * n * n * m + 3 * p2 * n * m * m + p3 * m * m * m;
}

// The y of the piece at x, found by bisection on its monotonic x.
double solvePiece(double x0, double y0, double a, double b, double c, double d, double x1, double y1, double x) {
    double low = 0;
    double high = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        if (bezier4(x0, a, c, x1, mid) < x) low = mid;
        else high = mid;
    }
    return bezier4(y0, b, d, y1, (low + high) / 2);
}

}  // namespace

double Cubic::transform(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0) return t;
    // x(m) rises monotonically for control points inside the unit square, so
    // bisection finds the parameter of t.
    double low = 0;
    double high = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        if (bezier(a, c, mid) < t) low = mid;
        else high = mid;
    }
    return bezier(b, d, (low + high) / 2);
}

double TwoPieceCubic::transform(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0) return t;
    if (t < x) return solvePiece(0, 0, a1, b1, c1, d1, x, y, t);
    return solvePiece(x, y, a2, b2, c2, d2, 1, 1, t);
}

QEasingCurve easingCurve(const Cubic& curve, bool flipped) {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    if (flipped) easing.addCubicBezierSegment({1 - curve.c, 1 - curve.d}, {1 - curve.a, 1 - curve.b}, {1, 1});
    else easing.addCubicBezierSegment({curve.a, curve.b}, {curve.c, curve.d}, {1, 1});
    return easing;
}

QEasingCurve easingCurve(const TwoPieceCubic& curve, bool flipped) {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    if (flipped) {
        // Played backwards: the pieces swap places and each is mirrored through (0.5, 0.5).
        easing.addCubicBezierSegment({1 - curve.c2, 1 - curve.d2}, {1 - curve.a2, 1 - curve.b2}, {1 - curve.x, 1 - curve.y});
        easing.addCubicBezierSegment({1 - curve.c1, 1 - curve.d1}, {1 - curve.a1, 1 - curve.b1}, {1, 1});
    } else {
        easing.addCubicBezierSegment({curve.a1, curve.b1}, {curve.c1, curve.d1}, {curve.x, curve.y});
        easing.addCubicBezierSegment({curve.a2, curve.b2}, {curve.c2, curve.d2}, {1, 1});
    }
    return easing;
}

std::vector<double> bezierCurveList(const QEasingCurve& curve) {
    std::vector<double> list;
    for (const QPointF& point : curve.toCubicSpline()) {
        list.push_back(point.x());
        list.push_back(point.y());
    }
    return list;
}

PageTransitionOffsets pageTransitionOffsets(double animation, bool forward, double secondaryAnimation,
                                            bool secondaryForward) {
    const auto& enter = curves::fastEaseInToSlowEaseOut;
    const double primary = forward ? enter.transform(animation) : enter.flippedTransform(animation);
    const double secondary = secondaryForward ? curves::linearToEaseOut.transform(secondaryAnimation)
                                              : curves::easeInToLinear.transform(secondaryAnimation);
    PageTransitionOffsets offsets;
    offsets.primary = 1 - primary;
    offsets.secondary = -secondary / 3.0;
    // The decoration cannot blend, so it switches at the halfway point of its curve.
    offsets.shadow = curves::linearToEaseOut.transform(animation) >= 0.5;
    return offsets;
}

double interval(double begin, double end, double t) {
    if (end <= begin) return t < begin ? 0.0 : 1.0;
    return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

double lerp(double from, double to, double t) { return from + (to - from) * t; }

}  // namespace vantrel
