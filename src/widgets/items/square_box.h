#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// Gives its content a square side from the room it gets: the smaller side
// when both sides are set (by size, anchors or a layout), the set one when
// only one is, 32 when neither is; unset sides take that side too.
class SquareBox : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal side READ side NOTIFY sideChanged)

public:
    explicit SquareBox(QQuickItem* parent = nullptr);
    qreal side() const { return m_side; }

signals:
    void sideChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    void updateSide();

    qreal m_side = 0;
};

}  // namespace vantrel
