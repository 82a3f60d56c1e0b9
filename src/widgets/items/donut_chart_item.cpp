#include "widgets/items/donut_chart_item.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QQuickWindow>

#include "common/num_ext.h"

namespace vantrel {

namespace {
constexpr double kStrokeWidth = 10;  // before the layout scale
// A glide whose arc ends all move less than this (in device pixels) looks
// like no motion at all: the new ring is drawn at once instead.
constexpr double kVisibleMove = 0.5;
}

DonutChart::DonutChart(QQuickItem* parent) : PausablePaintedItem(parent) {
    m_glide.setStartValue(0.0);
    m_glide.setEndValue(1.0);
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this] { requestPaint(); });
}

QVariantList DonutChart::dataVariant() const {
    QVariantList list;
    for (const DonutChartData& slice : m_data)
        list << QVariantMap{{QStringLiteral("value"), slice.value}, {QStringLiteral("color"), slice.color}};
    return list;
}

void DonutChart::setDataVariant(const QVariantList& data) {
    std::vector<DonutChartData> slices;
    for (const QVariant& value : data) {
        const QVariantMap map = value.toMap();
        slices.push_back({map.value(QStringLiteral("value")).toDouble(),
                          map.value(QStringLiteral("color")).value<QColor>()});
    }
    setData(std::move(slices));
}

void DonutChart::setData(std::vector<DonutChartData> data) {
    m_cachedProgress.reset();
    // A glide cut short would jump from where it is: the next one runs in any case.
    const bool wasGliding = isGliding();
    m_glide.stop();
    if (!isComponentComplete()) {
        // The data the chart starts with is where it rests, not a change.
        m_data = std::move(data);
        m_oldData = m_data;
        m_settledProgress = 0;
        emit dataChanged();
        return;
    }
    m_oldData = std::move(m_data);
    m_data = std::move(data);
    m_settledProgress = 1;
    // Steady traffic moves the ring by a fraction of a pixel a second; gliding
    // that would redraw the window for the whole duration to show nothing.
    if (m_duration > 0 && !isDrawingPaused() && (wasGliding || glideMovesVisibly())) {
        m_glide.setDuration(m_duration);
        m_glide.start();
    } else {
        requestPaint();
    }
    emit dataChanged();
}

void DonutChart::setDuration(int duration) {
    if (duration == m_duration) return;
    m_duration = std::max(0, duration);
    emit durationChanged();
}

void DonutChart::drawingPaused() {
    if (!isGliding()) return;
    m_glide.stop();
    m_settledProgress = 1;
    m_cachedProgress.reset();
}

bool DonutChart::glideMovesVisibly() const {
    const double stroke = ap(kStrokeWidth);
    const donut_chart::Ring from = donut_chart::ring(donut_chart::interpolatedData(m_oldData, m_data, 0), size(), stroke);
    const donut_chart::Ring to = donut_chart::ring(donut_chart::interpolatedData(m_oldData, m_data, 1), size(), stroke);
    if (from.arcs.size() != to.arcs.size() || from.diameter != to.diameter) return true;
    const double pixelsPerRadian = to.diameter / 2 * (window() ? window()->effectiveDevicePixelRatio() : 1.0);
    for (std::size_t i = 0; i < to.arcs.size(); ++i) {
        const donut_chart::Arc& a = from.arcs[i];
        const donut_chart::Arc& b = to.arcs[i];
        const double startMove = std::abs(a.startAngle - b.startAngle);
        const double endMove = std::abs(a.startAngle + a.sweepAngle - b.startAngle - b.sweepAngle);
        if (std::max(startMove, endMove) * pixelsPerRadian >= kVisibleMove) return true;
    }
    return false;
}

double DonutChart::progress() const { return isGliding() ? m_glide.currentValue().toDouble() : m_settledProgress; }

const std::vector<DonutChartData>& DonutChart::interpolatedData() {
    const double now = progress();
    if (m_cachedProgress != now) {
        m_cached = donut_chart::interpolatedData(m_oldData, m_data, now);
        m_cachedProgress = now;
    }
    return m_cached;
}

void DonutChart::paint(QPainter* painter) {
    const donut_chart::Ring ring = donut_chart::ring(interpolatedData(), size(), ap(kStrokeWidth));
    if (ring.arcs.empty()) return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF square(ring.center - QPointF(ring.diameter / 2, ring.diameter / 2),
                        QSizeF(ring.diameter, ring.diameter));
    constexpr double kDegrees = 180 / std::numbers::pi;
    for (const donut_chart::Arc& arc : ring.arcs) {
        // Qt counts angles anticlockwise; the ring runs clockwise on screen.
        QPainterPath path;
        path.arcMoveTo(square, -arc.startAngle * kDegrees);
        path.arcTo(square, -arc.startAngle * kDegrees, -arc.sweepAngle * kDegrees);
        QPen pen(arc.color, ring.strokeWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter->strokePath(path, pen);
    }
}

}  // namespace vantrel
