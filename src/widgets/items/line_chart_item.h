#pragma once

#include <vector>

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "widgets/items/pausable_painted_item.h"

namespace vantrel {

// A series as a smooth line over a soft fill, scaled to fill the box; a new
// series glides from the previous one over `duration` (0: it is shown at once).
// Every assignment of `points` is a new series. It paints only when the series,
// the colour or the size changes, and not at all while the window is hidden.
class LineChart : public PausablePaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList points READ pointsVariant WRITE setPointsVariant NOTIFY pointsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool gradient READ gradient WRITE setGradient NOTIFY gradientChanged)

public:
    explicit LineChart(QQuickItem* parent = nullptr);

    // Points as Qt.point(x, y) or {x, y}.
    QVariantList pointsVariant() const;
    void setPointsVariant(const QVariantList& points);
    void setPoints(std::vector<QPointF> points);
    const std::vector<QPointF>& points() const { return m_points; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    int duration() const { return m_duration; }
    void setDuration(int duration);
    bool gradient() const { return m_gradient; }
    void setGradient(bool gradient);

    bool isGliding() const { return m_glide.state() == QAbstractAnimation::Running; }

    void paint(QPainter* painter) override;

signals:
    void pointsChanged();
    void colorChanged();
    void durationChanged();
    void gradientChanged();

protected:
    void drawingResumed() override;
    void drawingPaused() override;

private:
    double progress() const;
    const QBrush& fillBrush(QSizeF size);

    std::vector<QPointF> m_points;
    std::vector<QPointF> m_previous;  // normalised
    std::vector<QPointF> m_current;   // normalised
    bool m_seriesPending = false;     // arrived while hidden, not yet normalised
    QColor m_color = Qt::black;
    int m_duration = 0;
    bool m_gradient = true;
    QVariantAnimation m_glide;

    QBrush m_fill;
    QSizeF m_fillSize;
    QColor m_fillColor;
};

}  // namespace vantrel
