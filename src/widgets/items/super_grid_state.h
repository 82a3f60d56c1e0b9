#pragma once

#include <memory>
#include <set>
#include <vector>

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QQuickItem>
#include <QTimer>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "widgets/items/spring_driver.h"

namespace vantrel {

// The editable grid's state: the items in their order, the drag under way,
// the reflow of the others around it and the drop's flight. Sizes and
// positions are measured once when a drag or a deletion begins; the reflow
// predicts from them where the grid will put every item, and animates
// displacements of the items as they were laid out.
class SuperGridState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The items given by the owner; each a map with `crossAxisCellCount` and,
    // for cells of fixed height, `mainAxisCellCount`.
    Q_PROPERTY(QVariantList children READ children WRITE setChildren NOTIFY childrenChanged)
    // The items shown (the grid builds one cell per entry).
    Q_PROPERTY(QVariantList shownItems READ shownItems NOTIFY shownItemsChanged)
    // The items in their current order, for the owner to save.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int crossAxisCount READ crossAxisCount WRITE setCrossAxisCount NOTIFY layoutParametersChanged)
    Q_PROPERTY(qreal mainAxisSpacing READ mainAxisSpacing WRITE setMainAxisSpacing NOTIFY layoutParametersChanged)
    Q_PROPERTY(qreal crossAxisSpacing READ crossAxisSpacing WRITE setCrossAxisSpacing NOTIFY layoutParametersChanged)
    Q_PROPERTY(int dragIndex READ dragIndex NOTIFY dragChanged)
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY dragChanged)
    Q_PROPERTY(QSizeF dragSize READ dragSize NOTIFY dragChanged)
    Q_PROPERTY(bool dropAnimating READ dropAnimating NOTIFY dropAnimatingChanged)
    Q_PROPERTY(QPointF flightOffset READ flightOffset NOTIFY flightOffsetChanged)
    // Per item index, its displacement from where it was laid out.
    Q_PROPERTY(QVariantList displacements READ displacements NOTIFY displacementsChanged)
    // The enclosing flickable, scrolled while the dragged item is held at its edge.
    Q_PROPERTY(QQuickItem* scrollable READ scrollable WRITE setScrollable NOTIFY scrollableChanged)

public:
    explicit SuperGridState(QObject* parent = nullptr);
    ~SuperGridState() override;

    QVariantList children() const { return m_children; }
    void setChildren(const QVariantList& children);
    QVariantList shownItems() const { return m_shown; }
    QVariantList items() const { return m_items; }
    int crossAxisCount() const { return m_crossAxisCount; }
    void setCrossAxisCount(int count);
    qreal mainAxisSpacing() const { return m_mainAxisSpacing; }
    void setMainAxisSpacing(qreal spacing);
    qreal crossAxisSpacing() const { return m_crossAxisSpacing; }
    void setCrossAxisSpacing(qreal spacing);
    int dragIndex() const { return m_dragIndex; }
    int targetIndex() const { return m_targetIndex; }
    QSizeF dragSize() const { return m_dragSize; }
    bool dropAnimating() const { return m_dropAnimating; }
    QPointF flightOffset() const { return m_flightOffset; }
    QVariantList displacements() const;
    QPointF displacement(int index) const;
    const std::vector<int>& indexList() const { return m_indexList; }
    QPointF targetOffset() const { return m_targetOffset; }
    QQuickItem* scrollable() const { return m_scrollable; }
    void setScrollable(QQuickItem* scrollable);

    // Completes with true when the last drop's flight ends; at once when there was none.
    QFuture<bool> isTransformCompleter() const;

    // A drag of item `index` begins. `rects` are the items' rectangles in the
    // grid, `gridOrigin` the grid's top-left corner in the scene.
    Q_INVOKABLE void dragStarted(int index, const QVariantList& rects, QSizeF containerSize, QPointF gridOrigin);
    // The pointer moved, in the grid's and in the scene's coordinates.
    Q_INVOKABLE void dragMoved(QPointF pointerInGrid, QPointF pointerInScene);
    // The drag ended with the dragged item's top-left corner here in the scene.
    Q_INVOKABLE void dragEnded(QPointF itemTopLeftInScene);
    // Item `index` has finished its delete animation.
    Q_INVOKABLE void deleteItem(int index, const QVariantList& rects, QSizeF containerSize, QPointF gridOrigin);

    // The hover step: the dragged item has rested over item `hovered`.
    void handleWill(int hovered);

signals:
    void childrenChanged();
    void shownItemsChanged();
    void itemsChanged();
    void layoutParametersChanged();
    void dragChanged();
    void dropAnimatingChanged();
    void flightOffsetChanged();
    void displacementsChanged();
    void scrollableChanged();
    // The list of items changed (the owner saves here).
    void updated();

private:
    void setShown(const QVariantList& shown);
    void resetDrag();
    void measure(const QVariantList& rects, QSizeF containerSize, QPointF gridOrigin);
    void transform();
    void finishReflow();
    void publishDeletions();
    void checkEdges();

    QVariantList m_children;
    QVariantList m_shown;
    QVariantList m_items;
    int m_crossAxisCount = 1;
    qreal m_mainAxisSpacing = 0;
    qreal m_crossAxisSpacing = 0;

    std::vector<int> m_indexList;
    std::vector<QSizeF> m_sizes;
    std::vector<QPointF> m_offsets;
    QSizeF m_containerSize;
    QPointF m_parentOffset;
    int m_dragIndex = -1;
    int m_targetIndex = -1;
    QPointF m_targetOffset;
    QSizeF m_dragSize;
    QRectF m_dragRect;  // in the scene, for the auto-scroller
    double m_lastPointerY = 0;
    int m_hovered = -1;

    std::vector<QPointF> m_displacement;  // by item index
    std::vector<QPointF> m_reflowFrom;
    std::vector<QPointF> m_reflowTo;
    QVariantAnimation m_reflow;
    std::set<int> m_pendingDeletions;

    bool m_dropAnimating = false;
    QPointF m_flightFrom;
    QPointF m_flightOffset;
    SpringDriver m_flight;
    std::shared_ptr<QPromise<bool>> m_transformCompleter;

    QPointer<QQuickItem> m_scrollable;
    QTimer m_scrollTimer;
};

}  // namespace vantrel
