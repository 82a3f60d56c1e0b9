#pragma once

#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

// The line chart's series: scaled into the unit square, glided from the
// previous series, and turned into a smooth path through the midpoints
// between samples.

namespace vantrel::line_chart {

// The share of the box the line uses from the top; the rest holds the fill.
inline constexpr double kLineHeightShare = 0.7;
// The fill runs this far below the box, so no edge of it shows.
inline constexpr double kFillOverhang = 4;
inline constexpr double kStrokeWidth = 2;

// Every coordinate mapped from its minimum..maximum to 0..1; a coordinate
// without a range (or not finite) becomes 0.
std::vector<QPointF> getRenderPoints(const std::vector<QPointF>& points);

// Each current point moved from the previous series' point at the same
// index; points without one are taken as they are.
std::vector<QPointF> getInterpolatePoints(const std::vector<QPointF>& previous, const std::vector<QPointF>& current,
                                          double progress);

// Through the midpoints of neighbours with the samples as control points.
QPainterPath getPath(const std::vector<QPointF>& points, double width, double height);

// The line path for a box of `size` and the area under it.
QPainterPath linePath(const std::vector<QPointF>& points, QSizeF size);
QPainterPath fillPath(const QPainterPath& line, QSizeF size);

}  // namespace vantrel::line_chart
