#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Packing of the staggered grid: equal columns, each child spanning whole
// columns and going to the topmost place where its columns are free
// (leftmost among equals); and the skyline form of the same rule, which
// predicts where items land after a reorder from their measured sizes.

namespace vantrel::grid {

// Heights closer than this count as equal (about one pixel).
inline constexpr double kTolerance = 1.0000000001;

// What the grid knows of a child.
struct GridParentData {
    std::optional<int> crossAxisCellCount;  // nothing counts as 1
    std::optional<int> mainAxisCellCount;   // nothing: the child's own height

    QString toString() const;
    bool operator==(const GridParentData&) const = default;
};

struct Origin {
    int column = 0;
    double y = 0;
    bool operator==(const Origin&) const = default;
};

// Where a child of `span` columns goes, given the columns' current heights.
Origin getOrigin(const std::vector<double>& columnHeights, int span);

struct GridLayout {
    std::vector<QRectF> rects;  // per child, in the grid's coordinates
    QSizeF size;
};

// Lays the children out in a grid `width` wide. `naturalHeight(index, width)`
// gives the own height of a child without a main-axis cell count.
GridLayout computeSize(double width, int crossAxisCount, double mainAxisSpacing, double crossAxisSpacing,
                       const std::vector<GridParentData>& children,
                       const std::function<double(int index, double width)>& naturalHeight);

// The skyline: points ordered by x, each standing for the stretch from the
// previous point's x (0 for the first) to its own x, free from height y down.
using Skyline = std::vector<QPointF>;

// The topmost place, leftmost for that height, where an item of `size` fits
// without crossing the container's right edge.
QPointF getNextOffset(const Skyline& skyline, QSizeF size, double containerWidth);

// The positions of the slots when the items of `sizes` are packed in the
// order `indexList` (slot → item index) into a container of `containerSize`.
std::vector<QPointF> packPositions(const std::vector<int>& indexList, const std::vector<QSizeF>& sizes,
                                   QSizeF containerSize, double mainAxisSpacing, double crossAxisSpacing);

// The order after the dragged item moves from slot `from` to slot `to`; the
// items between shift by one toward `from`.
std::vector<int> moveSlot(const std::vector<int>& indexList, int from, int to);

}  // namespace vantrel::grid
