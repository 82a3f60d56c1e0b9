/*
 * Pure functions with no shared state that turn row indices, drop gaps and view sizes into layout
 * values. itemPosition classifies a row; roundsTop, roundsBottom and hasDivider then work from
 * that class, so they need neither index nor count. The size and scroll functions clamp, giving 0
 * instead of a negative length when the view is too small.
 */
#include "widgets/geometry/list_layout.h"

#include <algorithm>

namespace vantrel::list_layout {

ItemPosition itemPosition(int index, int count) {
    if (index < 0 || index >= count) return ItemPosition::none;
    // Tested before the two edges because index 0 of 1 is both first and last.
    if (count == 1) return ItemPosition::startAndEnd;
    if (index == count - 1) return ItemPosition::end;
    if (index == 0) return ItemPosition::start;
    return ItemPosition::middle;
}

QString positionName(ItemPosition position) {
    switch (position) {
        case ItemPosition::start: return QStringLiteral("start");
        case ItemPosition::middle: return QStringLiteral("middle");
        case ItemPosition::end: return QStringLiteral("end");
        case ItemPosition::startAndEnd: return QStringLiteral("startAndEnd");
        case ItemPosition::none: break;
    }
    return {};
}

ItemPosition positionFromName(const QString& name) {
    for (ItemPosition p : {ItemPosition::start, ItemPosition::middle, ItemPosition::end, ItemPosition::startAndEnd})
        if (positionName(p) == name) return p;
    return ItemPosition::none;
}

bool roundsTop(ItemPosition position) {
    return position == ItemPosition::start || position == ItemPosition::startAndEnd;
}

bool roundsBottom(ItemPosition position) {
    return position == ItemPosition::end || position == ItemPosition::startAndEnd;
}

bool hasDivider(ItemPosition position, bool isWarning, bool isDragProxy) {
    return !isWarning && !isDragProxy && !roundsBottom(position);
}

int reorderTarget(int from, int to, int count) {
    // `to` may equal count: that is the gap after the last row.
    if (from < 0 || from >= count || to < 0 || to > count) return -1;
    // Moving down, the gap shifts once the row is taken out: 1 to gap 4 lands at 3.
    return from < to ? to - 1 : to;
}

double dialogContentWidth(double viewWidth) {
    return std::clamp(viewWidth - kDialogInset, 0.0, kDialogMaxWidth);
}

double dialogContentMaxHeight(double viewHeight) {
    return std::clamp(viewHeight - kDialogInset, 0.0, kDialogMaxHeight);
}

double revealOffset(double rowTop, double viewHeight, double contentHeight) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. Content
    // 1000 in a view of 400 scrolls to 600 at most, so a row at 800 gives 600.
    return std::clamp(rowTop, 0.0, std::max(0.0, contentHeight - viewHeight));
}

}  // namespace vantrel::list_layout
