/*
 * Turns samples into a drawable line and the closed area beneath it. getRenderPoints produces the
 * unit-square coordinates that getPath expects, with y pointing up, and getInterpolatePoints
 * blends two such series. linePath scales the result to the box, and fillPath extends that
 * finished path instead of computing the curve again.
 */
#include "widgets/geometry/line_chart.h"

#include <algorithm>
#include <cmath>

#include "widgets/geometry/curves.h"

namespace vantrel::line_chart {

namespace {

double unit(double value, double low, double high) {
    const double scaled = (value - low) / (high - low);
    // Equal bounds give 0 / 0, which is NaN and must not reach the path.
    return std::isfinite(scaled) ? scaled : 0.0;
}

}  // namespace

std::vector<QPointF> getRenderPoints(const std::vector<QPointF>& points) {
    // One point makes no curve: nothing is drawn until a second one comes.
    if (points.size() < 2) return {};
    const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                  [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                  [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    const double lowX = minX->x(), highX = maxX->x(), lowY = minY->y(), highY = maxY->y();
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const QPointF& p : points) out.emplace_back(unit(p.x(), lowX, highX), unit(p.y(), lowY, highY));
    return out;
}

// The result has the length of `current`, so surplus previous points vanish at once. `progress` is
// not clamped; values outside 0 to 1 extrapolate.
std::vector<QPointF> getInterpolatePoints(const std::vector<QPointF>& previous, const std::vector<QPointF>& current,
                                          double progress) {
    std::vector<QPointF> out;
    out.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (i < previous.size())
            out.emplace_back(lerp(previous[i].x(), current[i].x(), progress),
                             lerp(previous[i].y(), current[i].y(), progress));
        else
            out.push_back(current[i]);
    }
    return out;
}

QPainterPath getPath(const std::vector<QPointF>& points, double width, double height) {
    QPainterPath path;
    if (points.empty()) return path;
    // Painter coordinates grow downward, so y is flipped: 1 lands at the top and 0 at `height`.
    const auto at = [&](double x, double y) { return QPointF(x * width, (1 - y) * height); };
    path.moveTo(at(points.front().x(), points.front().y()));
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const QPointF& p = points[i];
        const QPointF& next = points[i + 1];
        // Each curve ends where the next begins, halfway between two samples, which keeps the
        // joins smooth; the line passes near inner samples, not through them.
        path.quadTo(at(p.x(), p.y()), at((p.x() + next.x()) / 2, (p.y() + next.y()) / 2));
    }
    // The loop stops at the midpoint before the last sample, so this straight piece finishes the
    // line. With two points it is the whole line.
    path.lineTo(at(points.back().x(), points.back().y()));
    return path;
}

QPainterPath linePath(const std::vector<QPointF>& points, QSizeF size) {
    return getPath(points, size.width(), size.height() * kLineHeightShare);
}

QPainterPath fillPath(const QPainterPath& line, QSizeF size) {
    QPainterPath fill = line;
    if (fill.elementCount() == 0) return fill;  // (a lone point is a path with just its start)
    // Continues from the line's end to the lower right corner, then the lower left; closing
    // returns to the line's start. The sides are vertical only if the line spans the full width.
    fill.lineTo(size.width(), size.height() + kFillOverhang);
    fill.lineTo(0, size.height() + kFillOverhang);
    fill.closeSubpath();
    return fill;
}

}  // namespace vantrel::line_chart
