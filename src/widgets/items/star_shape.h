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

private:
    qreal m_points = 3;
    QColor m_color = Qt::black;
};

}  // namespace vantrel
