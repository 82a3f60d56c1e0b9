#pragma once

#include <QPointF>
#include <QSizeF>

namespace vantrel {

// Keep-away from the right and bottom edges of the available area.
inline constexpr double kPopupEdgeMargin = 16;

// Top-left corner of popup content of `content` size shown at `anchor`
// (moved 48 right and 8 up): its right edge at the anchor, kept inside the
// area. Content that does not fit is pinned to the left or top edge, so its
// start stays in view.
QPointF popupContentOrigin(QPointF anchor, QSizeF content, QSizeF available);

}  // namespace vantrel
