#pragma once

#include <vector>

#include <QQuickItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "widgets/geometry/segmented_control.h"
#include "widgets/items/spring_driver.h"
#include "widgets/items/spring_value.h"

namespace vantrel {

// The segmented control's layout, thumb and gestures. The labels and the
// thumb's look are QML (CommonTabBar); this item measures the row from the
// labels' sizes, takes the pointer, and tells where the thumb is painted.
// Segment indexes are positions in the owner's list of values.
class SegmentedControl : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int groupIndex READ groupIndex WRITE setGroupIndex NOTIFY groupIndexChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)
    Q_PROPERTY(QVariantList segmentRects READ segmentRects NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList separatorRects READ separatorRects NOTIFY layoutChanged)
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY gestureStateChanged)
    Q_PROPERTY(int pressedIndex READ pressedIndex NOTIFY gestureStateChanged)
    Q_PROPERTY(bool thumbDragging READ thumbDragging NOTIFY gestureStateChanged)
    Q_PROPERTY(bool hasThumb READ hasThumb NOTIFY thumbChanged)
    Q_PROPERTY(QRectF thumbRect READ thumbRect NOTIFY thumbChanged)

public:
    explicit SegmentedControl(QQuickItem* parent = nullptr);

    int count() const { return int(m_labelSizes.size()); }
    void setCount(int count);
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index);
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool rightToLeft);

    QVariantList segmentRects() const;
    QVariantList separatorRects() const;
    int highlightedIndex() const { return m_gestures.highlighted().value_or(-1); }
    int pressedIndex() const { return m_gestures.pressed().value_or(-1); }
    bool thumbDragging() const { return m_gestures.isThumbDragging(); }
    bool hasThumb() const { return m_hasThumb; }
    QRectF thumbRect() const { return m_thumbRect; }
    double thumbScale() const { return m_thumbScale.value(); }
    bool isThumbMoving() const { return m_thumbDriver.isRunning(); }

    // The size of a label at its boldest, which every state of the segment fits.
    Q_INVOKABLE void setLabelSize(int index, qreal width, qreal height);
    // The accessibility action of a segment: reports it in every case.
    Q_INVOKABLE void activate(int index);

signals:
    void countChanged();
    void groupIndexChanged();
    void rightToLeftChanged();
    void layoutChanged();
    void gestureStateChanged();
    void thumbChanged();
    // The user chose this segment.
    void segmentChosen(int index);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void relayout();
    void updateThumb();

    std::vector<QSizeF> m_labelSizes;
    int m_groupIndex = -1;
    bool m_rightToLeft = false;
    std::vector<QRectF> m_segments;  // drawing order
    std::vector<QRectF> m_separators;

    segmented::SegmentedGestures m_gestures;
    segmented::ThumbPainter m_thumbPainter;
    SpringDriver m_thumbDriver;
    SpringValue m_thumbScale;
    bool m_hasThumb = false;
    QRectF m_thumbRect;
};

}  // namespace vantrel
