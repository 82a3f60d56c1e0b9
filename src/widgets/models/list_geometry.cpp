/*
 * Lets QML call the list_layout functions and keeps no state of its own. A view gets a position
 * name from itemPosition and hands it back to roundsTop, roundsBottom or hasDivider, which parse
 * it again.
 */
#include "widgets/models/list_geometry.h"

#include "widgets/geometry/list_layout.h"

namespace vantrel {

namespace ll = list_layout;

QString ListGeometry::itemPosition(int index, int count) const {
    return ll::positionName(ll::itemPosition(index, count));
}

bool ListGeometry::roundsTop(const QString& position) const { return ll::roundsTop(ll::positionFromName(position)); }

bool ListGeometry::roundsBottom(const QString& position) const {
    return ll::roundsBottom(ll::positionFromName(position));
}

bool ListGeometry::hasDivider(const QString& position, bool isWarning, bool isDragProxy) const {
    return ll::hasDivider(ll::positionFromName(position), isWarning, isDragProxy);
}

// InputPageModel::reorder uses the same function, so a view passing the model's count gets the
// index the model will move to; there, a negative or unchanged index means no move.
int ListGeometry::reorderTarget(int from, int to, int count) const { return ll::reorderTarget(from, to, count); }

double ListGeometry::dialogContentWidth(double viewWidth) const { return ll::dialogContentWidth(viewWidth); }

double ListGeometry::dialogContentMaxHeight(double viewHeight) const {
    return ll::dialogContentMaxHeight(viewHeight);
}

double ListGeometry::revealOffset(double rowTop, double viewHeight, double contentHeight) const {
    return ll::revealOffset(rowTop, viewHeight, contentHeight);
}

}  // namespace vantrel
