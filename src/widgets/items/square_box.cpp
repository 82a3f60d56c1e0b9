/*
 * Recomputes a square's side whenever the item's geometry changes or its component completes, and
 * offers it as the implicit size.
 */
#include "widgets/items/square_box.h"

#include <limits>

#include "widgets/geometry/star.h"

namespace vantrel {

SquareBox::SquareBox(QQuickItem* parent) : QQuickItem(parent) { updateSide(); }

void SquareBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    updateSide();
}

void SquareBox::componentComplete() {
    QQuickItem::componentComplete();
    updateSide();
}

void SquareBox::updateSide() {
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    // Validity is tested because an unset side still reports its implicit size, which would feed
    // the previous result back in.
    const qreal side = star::loadingSide(widthValid() ? width() : unbounded, heightValid() ? height() : unbounded);
    setImplicitSize(side, side);
    if (side == m_side) return;
    m_side = side;
    emit sideChanged();
}

}  // namespace vantrel
