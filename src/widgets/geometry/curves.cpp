#include "widgets/geometry/curves.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

double bezier(double p1, double p2, double m) {
    const double n = 1 - m;
    return 3 * p1 * n * n * m + 3 * p2 * n * m * m + m * m * m;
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

double interval(double begin, double end, double t) {
    if (end <= begin) return t < begin ? 0.0 : 1.0;
    return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

double lerp(double from, double to, double t) { return from + (to - from) * t; }

}  // namespace vantrel
