#pragma once

#include <vector>

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The donut chart's slices: a glide in logarithmic space between two data
// lists of one length, and the ring of round-capped arcs with equal gaps.

namespace vantrel {

struct DonutChartData {
    double value = 0;
    QColor color;

    QString toString() const;
    bool operator==(const DonutChartData&) const = default;
};

namespace donut_chart {

// log10(v) + 1, or 0 below 0.1.
double logTransform(double value);

// The slices at `progress` of the glide from `oldData` to `data`: each value
// moved in logarithmic space and raised by 1; `data` itself when the lengths
// differ or it is empty.
std::vector<DonutChartData> interpolatedData(const std::vector<DonutChartData>& oldData,
                                             const std::vector<DonutChartData>& data, double progress);

struct Arc {
    double startAngle = 0;  // radians, clockwise from the positive x axis (y points down)
    double sweepAngle = 0;
    QColor color;
};

struct Ring {
    QPointF center;
    double strokeWidth = 0;
    double diameter = 0;  // of the circle the arcs run on
    double gapAngle = 0;
    std::vector<Arc> arcs;
};

// The ring in a box of `size`. One slice or none, or a box too small for the stroke and its gap,
// draws nothing, and gaps never take more than half the ring, so every
// angle stays finite.
Ring ring(const std::vector<DonutChartData>& slices, QSizeF size, double strokeWidth);

}  // namespace donut_chart

}  // namespace vantrel
