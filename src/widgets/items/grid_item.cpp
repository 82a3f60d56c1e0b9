/*
 * Places a grid's children through Qt's polish step: property, child and width changes only
 * request a layout, and updatePolish() then does it once for all of them. Cell counts live in an
 * attached GridItem on each child, whose signal the grid listens to. The packing itself is done by
 * grid::computeSize(), which calls back to measure children; the grid then applies the rects and
 * updates its implicit height and overflow.
 */
#include "widgets/items/grid_item.h"

#include <QQmlEngine>

namespace vantrel {

void GridItem::setCrossAxisCellCount(int count) {
    grid::GridParentData data = m_data;
    data.crossAxisCellCount = count;
    setData(data);
}

QVariant GridItem::mainAxisCellCount() const {
    return m_data.mainAxisCellCount ? QVariant(*m_data.mainAxisCellCount) : QVariant();
}

void GridItem::setMainAxisCellCount(const QVariant& count) {
    grid::GridParentData data = m_data;
    bool ok = false;
    const int value = count.toInt(&ok);
    // Undefined, null and text that is not a number all clear the count, which returns the child
    // to its own height; "2" is taken as 2.
    data.mainAxisCellCount = (count.isValid() && !count.isNull() && ok) ? std::optional<int>(value) : std::nullopt;
    setData(data);
}

// Both setters change a copy and pass it here, so an equal value causes neither a signal nor a new
// layout.
void GridItem::setData(const grid::GridParentData& data) {
    if (data == m_data) return;
    m_data = data;
    emit cellCountsChanged();
}

Grid::Grid(QQuickItem* parent) : QQuickItem(parent) {}

void Grid::setCrossAxisCount(int count) {
    if (count == m_crossAxisCount) return;
    m_crossAxisCount = count;
    emit crossAxisCountChanged();
    polish();
}

void Grid::setMainAxisSpacing(qreal spacing) {
    if (spacing == m_mainAxisSpacing) return;
    m_mainAxisSpacing = spacing;
    emit mainAxisSpacingChanged();
    polish();
}

void Grid::setCrossAxisSpacing(qreal spacing) {
    if (spacing == m_crossAxisSpacing) return;
    m_crossAxisSpacing = spacing;
    emit crossAxisSpacingChanged();
    polish();
}

// Hidden children leave no hole. isVisible() is also false while an ancestor is hidden, so watch()
// needs visibleChanged to lay them out once they show.
QList<QQuickItem*> Grid::gridChildren() const {
    QList<QQuickItem*> children;
    for (QQuickItem* child : childItems()) {
        // A Repeater is an item of the grid's but holds no place in it.
        if (!child->isVisible() || child->inherits("QQuickRepeater")) continue;
        children << child;
    }
    return children;
}

void Grid::watch(QQuickItem* child) {
    const auto relayout = [this] {
        // Setting a child's width during layout can change its implicit height; without this check
        // each layout could request another.
        if (!m_layingOut) polish();
    };
    connect(child, &QQuickItem::implicitHeightChanged, this, relayout);
    connect(child, &QQuickItem::visibleChanged, this, relayout);
    // Creates the attached object if the child has none, so that counts set later are noticed too.
    if (auto* cells = qobject_cast<GridItem*>(qmlAttachedPropertiesObject<GridItem>(child, true)))
        connect(cells, &GridItem::cellCountsChanged, this, relayout);
}

void Grid::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A child moved to another parent would otherwise go on triggering layouts here.
        disconnect(value.item, nullptr, this, nullptr);
        if (auto* cells = qobject_cast<GridItem*>(qmlAttachedPropertiesObject<GridItem>(value.item, false)))
            disconnect(cells, nullptr, this, nullptr);
        polish();
    }
}

void Grid::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Column widths depend on the grid's width, so only that needs a new layout; a change of
    // height alone can only alter whether the content fits.
    if (newGeometry.width() != oldGeometry.width()) polish();
    else if (newGeometry.height() != oldGeometry.height()) setOverflow(implicitHeight() > height() + grid::kTolerance);
}

void Grid::componentComplete() {
    QQuickItem::componentComplete();
    polish();
}

void Grid::updatePolish() {
    const QList<QQuickItem*> children = gridChildren();
    std::vector<grid::GridParentData> data;
    // `data`, `children` and `layout.rects` share one index, so an entry is added even for a child
    // without cell counts.
    for (QQuickItem* child : children) {
        auto* cells = qobject_cast<GridItem*>(qmlAttachedPropertiesObject<GridItem>(child, false));
        data.push_back(cells ? cells->parentData() : grid::GridParentData{});
    }
    m_layingOut = true;
    const grid::GridLayout layout = grid::computeSize(
        width(), m_crossAxisCount, m_mainAxisSpacing, m_crossAxisSpacing, data, [&](int index, double childWidth) {
            QQuickItem* child = children[index];
            child->setWidth(childWidth);  // a wrapping child knows its height for this width only
            return child->implicitHeight();
        });
    for (int i = 0; i < children.size(); ++i) {
        const QRectF& rect = layout.rects[std::size_t(i)];
        children[i]->setPosition(rect.topLeft());
        children[i]->setSize(rect.size());
    }
    m_layingOut = false;
    // Must come before the overflow check: without an explicit height, height() follows the
    // implicit one, and the old value could report a false overflow.
    setImplicitHeight(layout.size.height());
    setOverflow(layout.size.height() > height() + grid::kTolerance);
}

// Clipping is on only while content overflows, so children may otherwise paint past the grid's
// edges.
void Grid::setOverflow(bool overflow) {
    if (overflow == m_overflow) return;
    m_overflow = overflow;
    setClip(overflow);
    emit overflowChanged();
}

}  // namespace vantrel
