/*
 * Blends two slice lists through a logarithmic scale and turns a slice list into arc angles. Both
 * jobs are pure functions over DonutChartData, so a blended list can be passed on to ring like any
 * other. In ring the gaps are set aside first, and the slices then share the remaining angle by
 * value.
 */
#include "widgets/geometry/donut_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/text_form.h"

namespace vantrel {

QString DonutChartData::toString() const {
    return QStringLiteral("DonutChartData{_value: ") + textOfDouble(value) + QLatin1Char('}');
}

namespace donut_chart {

namespace {
const double kLogBaseInv = 1 / std::log(10.0);
}

double logTransform(double value) {
    // The cut at 0.1 makes no jump, since log10(0.1) + 1 is 0; a value of 10 gives 2.
    if (!(value >= 0.1)) return 0;  // NaN included
    return std::log(value) * kLogBaseInv + 1;
}

std::vector<DonutChartData> interpolatedData(const std::vector<DonutChartData>& oldData,
                                             const std::vector<DonutChartData>& data, double progress) {
    if (data.empty() || data.size() != oldData.size()) return data;
    std::vector<DonutChartData> out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double from = logTransform(oldData[i].value);
        const double to = logTransform(data[i].value);
        const double level = from + (to - from) * progress;
        // Undoes logTransform: level 2 gives 10 back, and the line below pushes 11. Even a zero
        // slice therefore comes out as 1.
        const double value = level <= 0 ? 0 : std::pow(10.0, level - 1);
        out.push_back({value + 1, data[i].color});
    }
    return out;
}

Ring ring(const std::vector<DonutChartData>& slices, QSizeF size, double strokeWidth) {
    Ring ring;
    ring.center = QPointF(size.width() / 2, size.height() / 2);
    const double side = std::min(size.width(), size.height());
    // One slice is no comparison: a lone full ring would say nothing.
    if (slices.size() < 2 || !(side > 0)) return ring;
    double sum = 0;
    for (const DonutChartData& slice : slices)
        if (std::isfinite(slice.value)) sum += slice.value;
    if (!(sum > 0)) return ring;

    constexpr double pi = std::numbers::pi;
    const int count = int(slices.size());
    ring.strokeWidth = strokeWidth;
    ring.diameter = side - ring.strokeWidth;  // (r − s / 2) × 2 with r = side / 2
    // A ring no wider than its stroke has no gap angle: nothing is drawn.
    if (!(ring.strokeWidth > 0) || !(ring.diameter > ring.strokeWidth)) return ring;
    // Neighbouring round caps just touch when the gap spans a chord of one stroke width, which is
    // 2 · asin(stroke / diameter); the factor 1.2 leaves space between them. Stroke 10 on diameter
    // 100 gives about 0.24 radians.
    ring.gapAngle = std::min(std::asin(ring.strokeWidth / ring.diameter) * 2 * 1.2, pi / count);
    const double available = 2 * pi - count * ring.gapAngle;
    // Angle −π/2 is the top of the ring; starting half a gap after it centres the closing gap
    // there when every slice is drawn.
    double start = ring.gapAngle / 2 - pi / 2;
    for (const DonutChartData& slice : slices) {
        const double sweep = std::isfinite(slice.value) ? slice.value / sum * available : 0;
        if (!(sweep > 0)) continue;
        ring.arcs.push_back({start, sweep, slice.color});
        start += sweep + ring.gapAngle;
    }
    return ring;
}

}  // namespace donut_chart

}  // namespace vantrel
