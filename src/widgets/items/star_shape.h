#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// A filled rounded star with a (possibly fractional) number of points,
// filling the item's square.
class StarShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The outline's shape; the loading indicator's unless set.
    Q_PROPERTY(qreal innerRadiusRatio MEMBER m_innerRadiusRatio NOTIFY shapeChanged)
    Q_PROPERTY(qreal pointRounding MEMBER m_pointRounding NOTIFY shapeChanged)
    Q_PROPERTY(qreal valleyRounding MEMBER m_valleyRounding NOTIFY shapeChanged)
    // Degrees clockwise, and the stretch towards a rect that is not square.
    Q_PROPERTY(qreal starRotation MEMBER m_starRotation NOTIFY shapeChanged)
    Q_PROPERTY(qreal squash MEMBER m_squash NOTIFY shapeChanged)

public:
    explicit StarShape(QQuickItem* parent = nullptr);

    qreal points() const { return m_points; }
    void setPoints(qreal points);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void pointsChanged();
    void colorChanged();
    void shapeChanged();

private:
    qreal m_points = 3;
    QColor m_color = Qt::black;
    qreal m_innerRadiusRatio = 0.8;
    qreal m_pointRounding = 0.5;
    qreal m_valleyRounding = 0.1;
    qreal m_starRotation = 0;
    qreal m_squash = 0;
};

}  // namespace vantrel
