#pragma once

#include <QPainterPath>
#include <QRectF>

// The loading indicator's star: a rounded star whose number of points may be
// fractional, the last point then only partly formed.

namespace vantrel::star {

inline constexpr double kInnerRadiusRatio = 0.8;
inline constexpr double kPointRounding = 0.5;
inline constexpr double kValleyRounding = 0.1;
inline constexpr double kDefaultSide = 32;  // with no bound on either side

// The outline, its points touching the circle inscribed in `rect`, the first
// point straight up, then turned clockwise by `rotation` degrees. `squash`
// (0..1) stretches it from that circle towards the whole of a rect that is
// not square.
QPainterPath starPath(const QRectF& rect, double points, double innerRadiusRatio = kInnerRadiusRatio,
                      double pointRounding = kPointRounding, double valleyRounding = kValleyRounding,
                      double rotation = 0, double squash = 0);

// The side of the indicator for the room it gets: the smaller side when both
// are bounded (finite), the bounded one when only one is, 32 otherwise.
double loadingSide(double maxWidth, double maxHeight);

}  // namespace vantrel::star
