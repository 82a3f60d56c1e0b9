#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// The outline of a box with its own radius per corner, each clamped to half
// the shorter side.
QPainterPath roundedBoxPath(const QRectF& rect, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft);

// A filled box with a 1-pixel-or-wider border and a radius per corner
// (Rectangle in Qt 6.4 has one radius for all four).
class RoundedBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor WRITE setBorderColor NOTIFY changed)
    Q_PROPERTY(qreal borderWidth MEMBER m_borderWidth WRITE setBorderWidth NOTIFY changed)
    Q_PROPERTY(qreal topLeftRadius MEMBER m_topLeft WRITE setTopLeftRadius NOTIFY changed)
    Q_PROPERTY(qreal topRightRadius MEMBER m_topRight WRITE setTopRightRadius NOTIFY changed)
    Q_PROPERTY(qreal bottomRightRadius MEMBER m_bottomRight WRITE setBottomRightRadius NOTIFY changed)
    Q_PROPERTY(qreal bottomLeftRadius MEMBER m_bottomLeft WRITE setBottomLeftRadius NOTIFY changed)

public:
    explicit RoundedBox(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    void setColor(const QColor& c);
    void setBorderColor(const QColor& c);
    void setBorderWidth(qreal w);
    void setTopLeftRadius(qreal r);
    void setTopRightRadius(qreal r);
    void setBottomRightRadius(qreal r);
    void setBottomLeftRadius(qreal r);

signals:
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value);

    QColor m_color = Qt::transparent;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 0;
    qreal m_topLeft = 0;
    qreal m_topRight = 0;
    qreal m_bottomRight = 0;
    qreal m_bottomLeft = 0;
};

}  // namespace vantrel
