/*
 * Paints the star's path in one colour over the item's whole size, and requests a repaint whenever
 * a value that shapes or colours it changes.
 */
#include "widgets/items/star_shape.h"

#include <QPainter>

#include "widgets/geometry/star.h"

namespace vantrel {

StarShape::StarShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The shape properties are written straight to their members, with no setter to call update(),
    // so the signal requests the repaint.
    connect(this, &StarShape::shapeChanged, this, [this] { update(); });
}

void StarShape::setPoints(qreal points) {
    if (points == m_points) return;
    m_points = points;
    emit pointsChanged();
    update();
}

void StarShape::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    emit colorChanged();
    update();
}

void StarShape::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(star::starPath(QRectF(QPointF(0, 0), size()), m_points, m_innerRadiusRatio, m_pointRounding,
                                         m_valleyRounding, m_starRotation, m_squash),
                       m_color);
}

}  // namespace vantrel
