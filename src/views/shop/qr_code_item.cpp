/*
 * Paints a QR code as black squares: setContent encodes the text once into a grid, and paint
 * scales that grid to the item's size.
 */
#include "views/shop/qr_code_item.h"

#include <QPainter>

#include "views/shop/shop_logic.h"

namespace vantrel {

MarlowenQrCode::MarlowenQrCode(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(false); }

void MarlowenQrCode::setContent(const QString& content) {
    if (m_content == content) return;
    m_content = content;
    // Made before the signal, which announces the new module count as well.
    m_modules = shop::qrModules(content);
    emit contentChanged();
    update();
}

void MarlowenQrCode::paint(QPainter* painter) {
    const int n = modules();
    if (n == 0) return;
    const qreal side = std::min(width(), height());
    const qreal cell = side / n;
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    // Each square is drawn half a unit larger than its cell, so neighbours overlap and no light
    // seams show at fractional sizes such as 200 / 29 = 6.9.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (m_modules[size_t(y)][size_t(x)]) painter->drawRect(QRectF(x * cell, y * cell, cell + 0.5, cell + 0.5));
}

}  // namespace vantrel
