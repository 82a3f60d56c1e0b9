#include "widgets/items/curves_singleton.h"

#include "widgets/geometry/curves.h"

namespace vantrel {

namespace {

QList<qreal> bezier(const Cubic& curve) {
    const auto points = curve.bezierCurve();
    return QList<qreal>(points.begin(), points.end());
}

}  // namespace

QList<qreal> Curves::ease() const { return bezier(curves::ease); }
QList<qreal> Curves::easeIn() const { return bezier(curves::easeIn); }
QList<qreal> Curves::easeInOut() const { return bezier(curves::easeInOut); }
QList<qreal> Curves::legacy() const { return bezier(curves::legacy); }

}  // namespace vantrel
