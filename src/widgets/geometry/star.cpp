/*
 * Builds the star outline in three passes: tips and valleys are placed as vertices round a circle,
 * each corner is replaced by a quadratic curve, and the finished path is stretched towards the
 * rect. A fractional count adds one shorter, narrower tip at the end, so the shape changes
 * smoothly from one whole count to the next. loadingSide() stands apart and only picks a size.
 */
#include "widgets/geometry/star.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QTransform>

namespace vantrel::star {

namespace {

struct Vertex {
    QPointF position;
    double rounding;
};

// With y growing downwards, a larger angle goes clockwise and -pi/2 is straight up.
QPointF polar(QPointF center, double radius, double angle) {
    return center + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

}  // namespace

QPainterPath starPath(const QRectF& rect, double points, double innerRadiusRatio, double pointRounding,
                      double valleyRounding, double rotation, double squash) {
    QPainterPath path;
    const double outer = std::min(rect.width(), rect.height()) / 2;
    // Written as negations so that a NaN count also gives an empty path, as do an empty rect and
    // fewer than two points.
    if (!(outer > 0) || !(points >= 2)) return path;
    const double inner = outer * std::clamp(innerRadiusRatio, 0.0, 1.0);
    const QPointF center = rect.center();
    constexpr double pi = std::numbers::pi;
    const double step = 2 * pi / points;  // the angle one whole point covers
    const int whole = int(std::floor(points));
    const double fraction = points - whole;

    // Tips and valleys alternate round the circle from the top, clockwise.
    std::vector<Vertex> vertices;
    double angle = -pi / 2 + rotation * pi / 180;
    for (int i = 0; i < whole; ++i) {
        vertices.push_back({polar(center, outer, angle), pointRounding});
        vertices.push_back({polar(center, inner, angle + step / 2), valleyRounding});
        angle += step;
    }
    if (fraction > 1e-9) {
        // What is left of the circle holds a point that grows with the fraction.
        const double left = 2 * pi - whole * step;
        // The loop has moved one step past the last tip, so half a step back is the last valley.
        // With 5.5 points a step is 65.45° and 32.73° is left; the extra tip stands in the middle
        // of that, at 0.9 of the outer radius when the inner ratio is 0.8.
        const double valley = angle - step / 2;
        const double tipRadius = inner + (outer - inner) * fraction;
        vertices.push_back({polar(center, tipRadius, valley + left / 2), pointRounding});
        vertices.push_back({polar(center, inner, valley + left), valleyRounding});
    }

    // Each corner cut by a quadratic curve reaching `rounding` of the way to
    // the middle of each neighbouring edge.
    const std::size_t count = vertices.size();
    const auto cornerStart = [&](std::size_t i) {
        const Vertex& v = vertices[i];
        // Adding count first keeps the unsigned index from wrapping below 0 at the first vertex.
        const QPointF& previous = vertices[(i + count - 1) % count].position;
        // A rounding of 0.5 starts the curve a quarter of the way along the edge. At 1 it starts
        // at the middle, so larger values could make neighbouring curves overlap.
        return v.position + (previous - v.position) * (v.rounding / 2);
    };
    const auto cornerEnd = [&](std::size_t i) {
        const Vertex& v = vertices[i];
        const QPointF& next = vertices[(i + 1) % count].position;
        return v.position + (next - v.position) * (v.rounding / 2);
    };
    path.moveTo(cornerStart(0));
    for (std::size_t i = 0; i < count; ++i) {
        path.quadTo(vertices[i].position, cornerEnd(i));
        path.lineTo(cornerStart((i + 1) % count));
    }
    path.closeSubpath();
    const double s = std::clamp(squash, 0.0, 1.0);
    if (s > 0) {
        // `outer` is half the shorter side, so neither scale falls below 1: a 200 x 100 rect gets
        // sx 2 at full squash and 1.5 at half, with sy 1.
        const double sx = 1 + (rect.width() / (2 * outer) - 1) * s;
        const double sy = 1 + (rect.height() / (2 * outer) - 1) * s;
        QTransform stretch;
        // Points pass through these calls last to first: centre to the origin, scale, then back.
        stretch.translate(center.x(), center.y());
        stretch.scale(sx, sy);
        stretch.translate(-center.x(), -center.y());
        path = stretch.map(path);
    }
    return path;
}

double loadingSide(double maxWidth, double maxHeight) {
    const bool width = std::isfinite(maxWidth);
    const bool height = std::isfinite(maxHeight);
    if (width && height) return std::min(maxWidth, maxHeight);
    if (width) return maxWidth;
    if (height) return maxHeight;
    return kDefaultSide;
}

}  // namespace vantrel::star
