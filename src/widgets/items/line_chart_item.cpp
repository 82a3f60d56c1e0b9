/*
 * Draws a series as a line over an optional fill and blends from the old series to the new one.
 * Setting points normalises them into m_current, moves the former set to m_previous and runs
 * m_glide from 0 to 1; its ticks request paints that interpolate between the two. While drawing is
 * paused only the raw points are kept, and normalising waits for drawingResumed(), which paint()
 * also calls.
 */
#include "widgets/items/line_chart_item.h"

#include <utility>

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "common/color_ext.h"
#include "widgets/geometry/line_chart.h"

namespace vantrel {

LineChart::LineChart(QQuickItem* parent) : PausablePaintedItem(parent) {
    m_glide.setStartValue(0.0);
    m_glide.setEndValue(1.0);
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this] { requestPaint(); });
}

QVariantList LineChart::pointsVariant() const {
    QVariantList list;
    for (const QPointF& p : m_points) list << p;
    return list;
}

void LineChart::setPointsVariant(const QVariantList& points) {
    std::vector<QPointF> series;
    series.reserve(std::size_t(points.size()));
    for (const QVariant& value : points) {
        // Maps go to the other branch even if Qt reports them convertible to a point, so x and y
        // are read by key; a missing key gives 0.
        if (value.canConvert<QPointF>() && value.metaType().id() != QMetaType::QVariantMap) {
            series.push_back(value.toPointF());
        } else {
            const QVariantMap map = value.toMap();
            series.emplace_back(map.value(QStringLiteral("x")).toDouble(), map.value(QStringLiteral("y")).toDouble());
        }
    }
    setPoints(std::move(series));
}

void LineChart::setPoints(std::vector<QPointF> points) {
    m_points = std::move(points);
    m_glide.stop();
    if (isDrawingPaused()) {
        // Nobody sees it meanwhile: scaled once it shows, without a glide.
        m_seriesPending = true;
        requestPaint();
    } else {
        // The old target becomes the shape the glide starts from, and the new points the one it
        // ends at.
        m_previous = std::exchange(m_current, line_chart::getRenderPoints(m_points));
        if (m_duration > 0) {
            m_glide.setDuration(m_duration);
            m_glide.start();
        } else {
            requestPaint();
        }
    }
    emit pointsChanged();
}

void LineChart::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    emit colorChanged();
    requestPaint();
}

void LineChart::setDuration(int duration) {
    if (duration == m_duration) return;
    // A negative duration counts as 0. A glide already running keeps its length, since the
    // duration is read when a series arrives.
    m_duration = std::max(0, duration);
    emit durationChanged();
}

void LineChart::setGradient(bool gradient) {
    if (gradient == m_gradient) return;
    m_gradient = gradient;
    emit gradientChanged();
    requestPaint();
}

// Runs on every resume and at every paint, so it returns at once unless a series is waiting.
// Giving both sets the same points shows that series without a glide.
void LineChart::drawingResumed() {
    if (!m_seriesPending) return;
    m_seriesPending = false;
    m_current = line_chart::getRenderPoints(m_points);
    m_previous = m_current;
}

void LineChart::drawingPaused() {
    // Nobody sees the glide: end it, so nothing ticks while hidden.
    if (isGliding()) m_glide.stop();
}

// Outside a glide the series counts as arrived, whatever value the stopped animation still holds.
double LineChart::progress() const { return isGliding() ? m_glide.currentValue().toDouble() : 1.0; }

// Keeps the brush until the size or colour changes, so the frames of a glide share one gradient.
// Both ends have the same x, which makes it vertical; it ends kFillOverhang below the box.
const QBrush& LineChart::fillBrush(QSizeF size) {
    if (size != m_fillSize || m_color != m_fillColor) {
        const double bottom = size.height() + line_chart::kFillOverhang;
        QLinearGradient gradient(size.width() / 2, 0, size.width() / 2, bottom);
        gradient.setColorAt(0, opacity38(m_color));
        gradient.setColorAt(1, opacity10(m_color));
        m_fill = QBrush(gradient);
        m_fillSize = size;
        m_fillColor = m_color;
    }
    return m_fill;
}

void LineChart::paint(QPainter* painter) {
    drawingResumed();
    if (m_current.empty()) return;
    const QSizeF box = size();
    const auto points = line_chart::getInterpolatePoints(m_previous, m_current, progress());
    const QPainterPath line = line_chart::linePath(points, box);
    painter->setRenderHint(QPainter::Antialiasing);
    // The fill goes first, so the line lies on top of it.
    if (m_gradient) painter->fillPath(line_chart::fillPath(line, box), fillBrush(box));
    painter->strokePath(line, QPen(m_color, line_chart::kStrokeWidth));
}

}  // namespace vantrel
