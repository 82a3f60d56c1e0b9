#pragma once

#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "widgets/geometry/grid_packing.h"

namespace vantrel {

// The cell counts of one child of a Grid, attached as
// `GridItem.crossAxisCellCount: 2` and `GridItem.mainAxisCellCount: 1`
// (leave the latter unset, or set it to undefined, for the child's own height).
class GridItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("GridItem holds the attached cell counts of a Grid's children")
    QML_ATTACHED(GridItem)
    Q_PROPERTY(int crossAxisCellCount READ crossAxisCellCount WRITE setCrossAxisCellCount NOTIFY cellCountsChanged)
    Q_PROPERTY(QVariant mainAxisCellCount READ mainAxisCellCount WRITE setMainAxisCellCount RESET
                   resetMainAxisCellCount NOTIFY cellCountsChanged)

public:
    explicit GridItem(QObject* parent = nullptr) : QObject(parent) {}
    static GridItem* qmlAttachedProperties(QObject* object) { return new GridItem(object); }

    int crossAxisCellCount() const { return m_data.crossAxisCellCount.value_or(1); }
    void setCrossAxisCellCount(int count);
    QVariant mainAxisCellCount() const;
    void setMainAxisCellCount(const QVariant& count);
    void resetMainAxisCellCount() { setMainAxisCellCount(QVariant()); }

    const grid::GridParentData& parentData() const { return m_data; }
    Q_INVOKABLE QString toString() const { return m_data.toString(); }

signals:
    void cellCountsChanged();

private:
    void setData(const grid::GridParentData& data);

    grid::GridParentData m_data;
};

// Lays its children out in `crossAxisCount` equal columns, each child at the
// topmost place its columns are free (leftmost among equals). A child spans
// GridItem.crossAxisCellCount columns and GridItem.mainAxisCellCount square
// cells in height, or its own implicit height. The grid's implicit height
// holds them all; given less, it clips them.
class Grid : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int crossAxisCount READ crossAxisCount WRITE setCrossAxisCount NOTIFY crossAxisCountChanged)
    Q_PROPERTY(qreal mainAxisSpacing READ mainAxisSpacing WRITE setMainAxisSpacing NOTIFY mainAxisSpacingChanged)
    Q_PROPERTY(qreal crossAxisSpacing READ crossAxisSpacing WRITE setCrossAxisSpacing NOTIFY crossAxisSpacingChanged)
    Q_PROPERTY(bool overflow READ overflow NOTIFY overflowChanged)

public:
    explicit Grid(QQuickItem* parent = nullptr);

    int crossAxisCount() const { return m_crossAxisCount; }
    void setCrossAxisCount(int count);
    qreal mainAxisSpacing() const { return m_mainAxisSpacing; }
    void setMainAxisSpacing(qreal spacing);
    qreal crossAxisSpacing() const { return m_crossAxisSpacing; }
    void setCrossAxisSpacing(qreal spacing);
    bool overflow() const { return m_overflow; }

    // The children the grid places, in order.
    QList<QQuickItem*> gridChildren() const;

signals:
    void crossAxisCountChanged();
    void mainAxisSpacingChanged();
    void crossAxisSpacingChanged();
    void overflowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    void watch(QQuickItem* child);
    void setOverflow(bool overflow);

    int m_crossAxisCount = 1;
    qreal m_mainAxisSpacing = 0;
    qreal m_crossAxisSpacing = 0;
    bool m_overflow = false;
    bool m_layingOut = false;
};

}  // namespace vantrel
