/*
 * Places rectangles as far up as they fit, in two separate ways. computeSize keeps one height per
 * column, asks getOrigin for a place and then raises the covered columns. packPositions works from
 * measured sizes without columns: it asks getNextOffset for a place and then rewrites the skyline
 * under the item. In both, each placement depends on the ones before it, so the order of the
 * children or slots decides the result.
 */
#include "widgets/geometry/grid_packing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel::grid {

namespace {

bool nearlyEqual(double a, double b) { return std::abs(a - b) < kTolerance; }

QString countText(const std::optional<int>& count) { return count ? QString::number(*count) : QStringLiteral("null"); }

}  // namespace

QString GridParentData::toString() const {
    return QStringLiteral("crossAxisCellCount=") + countText(crossAxisCellCount) +
           QStringLiteral("; mainAxisCellCount=") + countText(mainAxisCellCount) + QLatin1Char(';');
}

// Tries each column's height as a level and looks for `span` adjacent columns that reach no lower.
// Heights {100, 0, 50} with span 2: level 100 fits at column 0, level 0 has no run of two, level
// 50 fits at column 1, so the result is {1, 50}.
Origin getOrigin(const std::vector<double>& columnHeights, int span) {
    const int count = int(columnHeights.size());
    Origin best{0, std::numeric_limits<double>::infinity()};
    for (int i = 0; i < count; ++i) {
        const double height = columnHeights[i];
        // A nearly equal level cannot replace the best one, so rounding differences don't pull a
        // child away from an earlier match.
        if (height > best.y || nearlyEqual(height, best.y)) continue;
        int runStart = 0;
        int run = 0;
        for (int j = 0; j < count; ++j) {
            if (count - j + run < span) break;  // too few columns left to complete a run
            if (columnHeights[j] - height >= kTolerance) {
                runStart = j + 1;
                run = 0;
            } else if (++run == span) {
                best = {runStart, height};
                break;
            }
        }
    }
    // A span wider than the column count ends here too; computeSize clamps its span beforehand.
    if (!std::isfinite(best.y)) best.y = 0;  // no columns at all
    return best;
}

GridLayout computeSize(double width, int crossAxisCount, double mainAxisSpacing, double crossAxisSpacing,
                       const std::vector<GridParentData>& children,
                       const std::function<double(int index, double width)>& naturalHeight) {
    const int columns = std::max(1, crossAxisCount);
    std::vector<double> heights(std::size_t(columns), 0.0);
    // A cell is a column plus one spacing, hence the extra spacing added to the width. Width 320
    // with spacing 10 and 3 columns gives 110: one column is 100 wide, two are 210.
    const double cell = (width + crossAxisSpacing) / columns;
    GridLayout layout;
    for (int index = 0; index < int(children.size()); ++index) {
        const GridParentData& child = children[std::size_t(index)];
        const int span = std::clamp(child.crossAxisCellCount.value_or(1), 1, columns);
        const double childWidth = std::max(0.0, span * cell - crossAxisSpacing);
        const double childHeight = child.mainAxisCellCount
                                       ? std::max(0.0, *child.mainAxisCellCount * cell - mainAxisSpacing)
                                       : std::max(0.0, naturalHeight(index, childWidth));
        const Origin origin = getOrigin(heights, span);
        layout.rects.emplace_back(origin.column * cell, origin.y, childWidth, childHeight);
        // Every covered column takes the child's bottom, even one that was shorter, so a hole left
        // above the child is never filled later.
        for (int column = origin.column; column < origin.column + span; ++column)
            heights[std::size_t(column)] = origin.y + childHeight + mainAxisSpacing;
    }
    // Each height ends with a spacing after its last child, which must not count towards the
    // grid's size.
    const double tallest = children.empty() ? 0 : *std::max_element(heights.begin(), heights.end()) - mainAxisSpacing;
    layout.size = QSizeF(width, std::max(0.0, tallest));
    return layout;
}

QPointF getNextOffset(const Skyline& skyline, QSizeF size, double containerWidth) {
    const double w = size.width();
    QPointF best(0, std::numeric_limits<double>::infinity());
    for (const QPointF& candidate : skyline) {
        const double y = candidate.y();
        if (y > best.y() || nearlyEqual(y, best.y())) continue;
        double start = 0;
        for (const QPointF& point : skyline) {
            // `start` is the left edge of the current free run; once the item would pass the right
            // edge from there, moving further right cannot help.
            if (start + w - containerWidth >= kTolerance) break;
            if (point.y() - y >= kTolerance) {
                start = point.x();
                continue;
            }
            const double available = point.x() - start;
            if (available >= w || nearlyEqual(available, w)) {
                // The first fit is the leftmost one; the grid stops there too.
                best = QPointF(start, y);
                break;
            }
        }
    }
    // No level fits an item wider than the container, so it lands at (0, 0).
    if (!std::isfinite(best.y())) best.setY(0);
    return best;
}

std::vector<QPointF> packPositions(const std::vector<int>& indexList, const std::vector<QSizeF>& sizes,
                                   QSizeF containerSize, double mainAxisSpacing, double crossAxisSpacing) {
    Skyline skyline{QPointF(containerSize.width(), 0)};
    std::vector<QPointF> positions;
    for (int index : indexList) {
        const QSizeF size = sizes[std::size_t(index)];
        const QPointF origin = getNextOffset(skyline, size, containerSize.width());
        positions.push_back(origin);
        // The spacing is blocked along with the item, but cut at the container's edge so that no
        // skyline point lies beyond it.
        const double right = std::min(origin.x() + size.width() + crossAxisSpacing, containerSize.width());
        // Not held to the container's height: a new order may make the grid
        // taller, and the grid places the items below it then too.
        const double bottom = origin.y() + size.height() + mainAxisSpacing;
        const auto firstAtOrBeyond = [&](double x) {
            return int(std::find_if(skyline.begin(), skyline.end(), [x](const QPointF& p) { return p.x() >= x; }) -
                       skyline.begin());
        };
        const int a = firstAtOrBeyond(origin.x());
        int b = firstAtOrBeyond(right);
        if (a >= int(skyline.size())) continue;  // zero-width container: nothing to cover
        // An origin is either 0 or the x of a skyline point, so this acts only for an item
        // starting at 0: the first stretch shrinks to no width and stops describing covered space.
        if (a != b && skyline[std::size_t(a)].x() != origin.x()) skyline[std::size_t(a)].setX(origin.x());
        if (b < int(skyline.size()) && skyline[std::size_t(b)].x() == right) {
            skyline[std::size_t(b)] = QPointF(right, bottom);
        } else {
            // The point after the new one keeps its height for what remains of its stretch. In a
            // container 300 wide, a first item of 100 × 50 with spacings of 10 turns (300, 0) into
            // (110, 60), (300, 0).
            skyline.insert(skyline.begin() + b, QPointF(right, bottom));
        }
        // Points strictly between the item's edges describe stretches it now covers.
        if (b > a + 1) skyline.erase(skyline.begin() + a + 1, skyline.begin() + b);
    }
    return positions;
}

std::vector<int> moveSlot(const std::vector<int>& indexList, int from, int to) {
    std::vector<int> moved = indexList;
    const int count = int(indexList.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return moved;
    moved[std::size_t(to)] = indexList[std::size_t(from)];
    // Reads from the untouched `indexList`, so no entry is overwritten before it is copied. Moving
    // slot 0 to 2 in {5, 6, 7, 8} gives {6, 7, 5, 8}.
    for (int k = 0; k < count; ++k) {
        if (to < k && k <= from) moved[std::size_t(k)] = indexList[std::size_t(k - 1)];
        else if (from <= k && k < to) moved[std::size_t(k)] = indexList[std::size_t(k + 1)];
    }
    return moved;
}

}  // namespace vantrel::grid
