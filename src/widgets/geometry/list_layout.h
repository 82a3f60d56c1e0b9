#pragma once

#include <QString>

// Where rows and dialogs go: a row's place in its section, the target of a
// drag in a reorderable list, the room a dialog's content gets, and the
// scroll offset that brings a row into view.

namespace vantrel::list_layout {

enum class ItemPosition { none, start, middle, end, startAndEnd };

// Row `index` of `count`: the only row is startAndEnd, the first start, the
// last end, any other middle; none outside 0..count−1.
ItemPosition itemPosition(int index, int count);
QString positionName(ItemPosition position);
ItemPosition positionFromName(const QString& name);  // unknown names give none

// The first and last card of a section round their outer corners (24).
inline constexpr double kSectionCornerRadius = 24;
bool roundsTop(ItemPosition position);
bool roundsBottom(ItemPosition position);
// A card row separates itself from the next one unless it is the section's
// last, a warning row or the dragged copy.
bool hasDivider(ItemPosition position, bool isWarning, bool isDragProxy);

// Where a row dragged from `from` lands when the list reports the drop at
// `to` (the gap before row `to`, counted with the dragged row still in
// place): to − 1 when moving down, else to. −1 when the move is out of range.
int reorderTarget(int from, int to, int count);

// The dialog's content box in a view of the given size: the view less 40
// but at most 300 wide, and at most min(height − 40, 500) high.
inline constexpr double kDialogMaxWidth = 300;
inline constexpr double kDialogMaxHeight = 500;
inline constexpr double kDialogInset = 40;
double dialogContentWidth(double viewWidth);
double dialogContentMaxHeight(double viewHeight);

// The scroll offset that brings a row (top and height in the content) into
// a view of `viewHeight` over content of `contentHeight`: the row's top at
// the view's top, as far as the content lets it scroll.
double revealOffset(double rowTop, double viewHeight, double contentHeight);

}  // namespace vantrel::list_layout
