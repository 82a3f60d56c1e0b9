#include "widgets/geometry/popup.h"

#include <algorithm>

namespace vantrel {

namespace {

// Between 0 and `high`; a negative `high` (no room) gives 0.
double clampIntoRoom(double value, double high) { return std::max(0.0, std::min(value, high)); }

}  // namespace

QPointF popupContentOrigin(QPointF anchor, QSizeF content, QSizeF available) {
    const QPointF moved = anchor + QPointF(48, -8);
    return QPointF(clampIntoRoom(moved.x() - content.width(), available.width() - kPopupEdgeMargin - content.width()),
                   clampIntoRoom(moved.y(), available.height() - kPopupEdgeMargin - content.height()));
}

}  // namespace vantrel
