/*
 * Joins gesture handling, two springs and the segment geometry into one control. Changes of
 * labels, count, direction or size go through relayout(), which rebuilds the rectangles, hands
 * them to m_gestures and refreshes the thumb. Mouse events go to m_gestures, whose callbacks start
 * the springs or report a choice, and the springs' ticks come back to updateThumb(). A choice is
 * only announced: the group index changes when setGroupIndex() is called.
 */
#include "widgets/items/segmented_control_item.h"

#include <algorithm>
#include <limits>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace vantrel {

using namespace segmented;

SegmentedControl::SegmentedControl(QQuickItem* parent)
    : QQuickItem(parent),
      m_gestures({
          .valueChanged = [this](int index) { emit segmentChosen(index); },
          .moveThumb = [this] {
              // The first group value is where the thumb starts, not a movement.
              if (isComponentComplete()) m_thumbDriver.run();
          },
          .scaleThumb = [this](bool shrink) { m_thumbScale.setTarget(shrink ? kMinThumbScale : 1.0); },
          .stateChanged = [this] {
              emit gestureStateChanged();
              updateThumb();
          },
      }),
      m_thumbDriver(kThumbSpring),
      m_thumbScale(kThumbSpring, 1.0) {
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(&m_thumbDriver, &SpringDriver::valueChanged, this, &SegmentedControl::updateThumb);
    connect(&m_thumbScale, &SpringValue::valueChanged, this, [this] {
        // With nothing highlighted there is no thumb to scale.
        if (m_gestures.highlighted()) updateThumb();
    });
}

void SegmentedControl::setCount(int count) {
    // Clamped before the comparison, so a negative count on an empty control changes nothing.
    count = std::max(0, count);
    if (count == this->count()) return;
    m_labelSizes.resize(std::size_t(count));
    emit countChanged();
    relayout();
}

void SegmentedControl::setGroupIndex(int index) {
    if (index == m_groupIndex) return;
    m_groupIndex = index;
    emit groupIndexChanged();
    // A negative index means that no segment is selected.
    m_gestures.setGroupValue(index >= 0 ? std::optional<int>(index) : std::nullopt);
    // Clearing the selection has to take the thumb away, so it is refreshed here directly.
    if (index < 0) updateThumb();
}

void SegmentedControl::setRightToLeft(bool rightToLeft) {
    if (rightToLeft == m_rightToLeft) return;
    m_rightToLeft = rightToLeft;
    emit rightToLeftChanged();
    relayout();
}

void SegmentedControl::setLabelSize(int index, qreal width, qreal height) {
    if (index < 0 || index >= count()) return;
    const QSizeF size(width, height);
    // A label reporting the same size again must not start another layout.
    if (m_labelSizes[std::size_t(index)] == size) return;
    m_labelSizes[std::size_t(index)] = size;
    relayout();
}

// Announces a choice without a pointer. Like a gesture, it leaves the group index alone; an index
// out of range is ignored.
void SegmentedControl::activate(int index) {
    if (index >= 0 && index < count()) emit segmentChosen(index);
}

QVariantList SegmentedControl::segmentRects() const {
    QVariantList rects;
    // Entry i belongs to segment i in either reading direction, as its visual place is looked up.
    // The second bound matters while countChanged is handled: going from 2 to 3 segments, the
    // count is already 3 but only 2 rectangles exist until relayout().
    for (int i = 0; i < count() && i < int(m_segments.size()); ++i)
        rects << m_segments[std::size_t(m_gestures.visualIndex(i))];
    return rects;
}

QVariantList SegmentedControl::separatorRects() const {
    QVariantList rects;
    for (const QRectF& rect : m_separators) rects << rect;
    return rects;
}

void SegmentedControl::relayout() {
    std::vector<double> widths, heights;
    for (const QSizeF& size : m_labelSizes) {
        widths.push_back(size.width());
        heights.push_back(size.height());
    }
    // The width the labels ask for, with no upper limit, sets the implicit size; the item's real
    // width is used further down.
    const double naturalWidth = segmentWidth(widths, 0, std::numeric_limits<double>::infinity());
    // If the item has no explicit size, this resizes it and enters relayout() again through
    // geometryChange(). The width and height are therefore read only after this call, so both runs
    // use the final size.
    setImplicitSize(rowWidth(count(), naturalWidth), rowHeight(heights));
    // The row fills the width it is given, shared equally.
    const double segment = segmentWidth(widths, width(), width());
    m_segments = segmented::segmentRects(count(), segment, height());
    m_separators = segmented::separatorRects(count(), segment, height());
    // The gestures need the new rectangles and direction before updateThumb() asks them for a
    // visual index.
    m_gestures.setLayout(m_segments, size(), m_rightToLeft);
    emit layoutChanged();
    updateThumb();
}

void SegmentedControl::updateThumb() {
    const std::optional<int> highlighted = m_gestures.highlighted();
    // The highlighted index can lie beyond the row, such as 3 in a row of 3 segments; then there
    // is no thumb.
    const bool hasThumb = highlighted && *highlighted < int(m_segments.size());
    QRectF rect;
    if (hasThumb) {
        const int index = m_gestures.visualIndex(*highlighted);
        // The thumb is wider than its segment by kThumbInset on each side and keeps its height.
        const QRectF target = m_segments[std::size_t(index)].adjusted(-kThumbInset, 0, kThumbInset, 0);
        const QRectF unscaled = m_thumbPainter.paint(target, m_thumbDriver.isRunning(), m_thumbDriver.value(),
                                                     m_segments.front(), m_segments.back());
        rect = scaledThumbRect(unscaled, m_thumbScale.value(), index, int(m_segments.size()) - 1);
    } else {
        m_thumbPainter.clear();
    }
    // Many paths lead here, so listeners hear only of a real difference. Without a thumb the
    // rectangle is the default one, and repeated calls compare equal.
    if (hasThumb == m_hasThumb && rect == m_thumbRect) return;
    m_hasThumb = hasThumb;
    m_thumbRect = rect;
    emit thumbChanged();
}

void SegmentedControl::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) relayout();
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    if (!m_gestures.pointerDown(event->position(), qint64(event->timestamp()))) {
        // A press the gestures decline goes on to the items below, and its moves and release do
        // not come here.
        event->ignore();
        return;
    }
    event->accept();
}

void SegmentedControl::mouseMoveEvent(QMouseEvent* event) {
    // The platform's own threshold tells a drag from a press that wavers a little.
    const double dragDistance = QGuiApplication::styleHints()->startDragDistance();
    m_gestures.pointerMove(event->position(), qint64(event->timestamp()), dragDistance);
    // A drag along the row must not be taken over by an enclosing flickable.
    if (m_gestures.isDragging()) setKeepMouseGrab(true);
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared at the end of each gesture, so that the next press starts without the hold.
    setKeepMouseGrab(false);
    m_gestures.pointerUp(event->position(), qint64(event->timestamp()));
}

void SegmentedControl::mouseUngrabEvent() {
    setKeepMouseGrab(false);
    // A lost grab has no release position, so the gesture is cancelled rather than completed.
    m_gestures.pointerCancel();
}

}  // namespace vantrel
