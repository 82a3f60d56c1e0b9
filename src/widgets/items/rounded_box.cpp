/*
 * Draws a filled box with a separate radius for each corner and an optional border. The setters go
 * through assign(), which emits one shared signal on a real change, and the constructor ties that
 * signal to a repaint. paint() shrinks the rectangle and the radii by half the border before
 * asking for the outline.
 */
#include "widgets/items/rounded_box.h"

#include <algorithm>

#include <QPainter>

namespace vantrel {

QPainterPath roundedBoxPath(const QRectF& rect, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft) {
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    // In a box of 100 by 40 the limit is 20, so a radius of 50 becomes 20 and a negative one 0.
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // border wider than the box gives such a negative size.
    const auto clampRadius = [limit](qreal r) { return std::clamp(r, 0.0, std::max(limit, 0.0)); };
    const qreal tl = clampRadius(topLeft), tr = clampRadius(topRight), br = clampRadius(bottomRight),
                bl = clampRadius(bottomLeft);
    QPainterPath path;
    // The outline runs clockwise from the end of the top left corner. Each arc lies in a square of
    // twice its radius, and -90 is a clockwise quarter turn in Qt. With a right edge at 100, a top
    // at 0 and a radius of 10, the first arc goes from (90, 0) to (100, 10). A radius of 0 needs
    // no arc, as the lines meet in the corner.
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    if (tr > 0) path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0) path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0) path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0) path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

RoundedBox::RoundedBox(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &RoundedBox::changed, this, [this] { update(); });
}

template <typename T>
void RoundedBox::assign(T& field, const T& value) {
    // An equal value emits nothing, so it causes no repaint.
    if (field == value) return;
    field = value;
    emit changed();
}

void RoundedBox::setColor(const QColor& c) { assign(m_color, c); }
void RoundedBox::setBorderColor(const QColor& c) { assign(m_borderColor, c); }
void RoundedBox::setBorderWidth(qreal w) { assign(m_borderWidth, w); }
void RoundedBox::setTopLeftRadius(qreal r) { assign(m_topLeft, r); }
void RoundedBox::setTopRightRadius(qreal r) { assign(m_topRight, r); }
void RoundedBox::setBottomRightRadius(qreal r) { assign(m_bottomRight, r); }
void RoundedBox::setBottomLeftRadius(qreal r) { assign(m_bottomLeft, r); }

void RoundedBox::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // The border is drawn inside the box, as Rectangle draws it.
    const qreal inset = m_borderWidth / 2;
    const QRectF rect = QRectF(0, 0, width(), height()).adjusted(inset, inset, -inset, -inset);
    // The path is the middle of the border, so its radii shrink too: with a border of 4 and a
    // radius of 10, it curves at 8 and the outer edge at 10.
    const QPainterPath path = roundedBoxPath(rect, m_topLeft - inset, m_topRight - inset, m_bottomRight - inset,
                                             m_bottomLeft - inset);
    painter->setBrush(m_color);
    // A pen of width 0 would still draw a hairline in Qt, so no border means no pen.
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) painter->setPen(QPen(m_borderColor, m_borderWidth));
    else painter->setPen(Qt::NoPen);
    painter->drawPath(path);
}

}  // namespace vantrel
