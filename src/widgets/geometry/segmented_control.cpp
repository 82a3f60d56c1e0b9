/*
 * Computes the control's row layout, the thumb's animated rectangle and the outcome of a press.
 * SegmentedGestures takes raw pointer events: pointerDown fixes whether the press began on the
 * highlighted segment, later moves decide between tap and drag, and the release goes to onTapUp
 * with onCancel, or to onEnd. Results leave through the handlers, and the owner answers a choice
 * with setGroupValue. ThumbPainter is separate and carries the last painted rectangle from frame
 * to frame.
 */
#include "widgets/geometry/segmented_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "widgets/geometry/curves.h"

namespace vantrel::segmented {

namespace {

double separatorsWidth(int count) { return kSeparatorWidth * std::max(0, count - 1); }

QRectF lerpRect(const QRectF& from, const QRectF& to, double t) {
    return QRectF(QPointF(lerp(from.left(), to.left(), t), lerp(from.top(), to.top(), t)),
                  QPointF(lerp(from.right(), to.right(), t), lerp(from.bottom(), to.bottom(), t)));
}

}  // namespace

double segmentWidth(const std::vector<double>& labelWidths, double minWidth, double maxWidth) {
    const int count = int(labelWidths.size());
    if (count == 0) return 0;
    const double separators = separatorsWidth(count);
    double width = (minWidth - separators) / count;
    for (double label : labelWidths) width = std::max(width, label + kSegmentExtraWidth);
    // Applied last, so the maximum wins over the labels. Labels 40 and 60 with a minimum of 200
    // give (200 − 1) / 2 = 99.5; a maximum of 150 cuts that to 74.5, less than the 80 the wider
    // label asks for.
    if (std::isfinite(maxWidth)) width = std::min(width, (maxWidth - separators) / count);
    return std::max(0.0, width);
}

double rowHeight(const std::vector<double>& labelHeights) {
    double height = kMinHeight;
    for (double label : labelHeights) height = std::max(height, label);
    return height;
}

double rowWidth(int count, double segmentWidth) { return count * segmentWidth + separatorsWidth(count); }

std::vector<QRectF> segmentRects(int count, double segmentWidth, double height) {
    std::vector<QRectF> rects;
    // Segments 50 wide start at 0, 51 and 102; the gaps at 50 and 101 are where separatorRects
    // puts its lines.
    for (int i = 0; i < count; ++i)
        rects.emplace_back(i * (segmentWidth + kSeparatorWidth), 0, segmentWidth, height);
    return rects;
}

std::vector<QRectF> separatorRects(int count, double segmentWidth, double height) {
    std::vector<QRectF> rects;
    for (int i = 1; i < count; ++i)
        rects.emplace_back(i * segmentWidth + (i - 1) * kSeparatorWidth, kSeparatorInset, kSeparatorWidth,
                           std::max(0.0, height - 2 * kSeparatorInset));
    return rects;
}

int getClosestSegmentIndex(const std::vector<QRectF>& segments, double x) {
    if (segments.empty()) return 0;
    int index = 0;
    for (const QRectF& segment : segments) {
        // A point in a separator's gap counts for the segment to its right: with a right edge at
        // 50, x = 50.5 gives the second.
        if (segment.right() >= x) break;
        ++index;
    }
    return std::min(index, int(segments.size()) - 1);
}

std::optional<QRectF> moveThumbRectInBound(const std::optional<QRectF>& rect, const QRectF& firstSegment,
                                           const QRectF& lastSegment) {
    if (!rect) return std::nullopt;
    // The thumb may overhang the row's ends by its inset, as it does when resting on an outer
    // segment.
    return QRectF(QPointF(std::max(rect->left(), firstSegment.left() - kThumbInset), firstSegment.top()),
                  QPointF(std::min(rect->right(), lastSegment.right() + kThumbInset), firstSegment.bottom()));
}

QRectF scaledThumbRect(const QRectF& unscaled, double scale, int index, int lastIndex) {
    const double width = unscaled.width();
    double shift = 0;
    if (index == 0) shift = width - width * scale;
    else if (index == lastIndex) shift = width * scale - width;
    // Moving the centre by half the lost width holds one edge still. Width 100 at scale 0.95 on
    // the first segment gives a shift of 5: the centre moves 2.5 left and the left edge stays put.
    // A lone segment matches index 0 first and keeps its left edge too.
    const QPointF centre = unscaled.center() - QPointF(shift / 2, 0);
    const QSizeF size(width * scale, unscaled.height() * scale);
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

bool hasDraggedTooFar(QSizeF size, QPointF position) {
    const QPointF d = position - QPointF(size.width() / 2, size.height() / 2);
    const double outsideX = std::max(0.0, std::abs(d.x()) - size.width() / 2);
    const double outsideY = std::max(0.0, std::abs(d.y()) - size.height() / 2);
    // Compares squares, which saves a root. 30 outside one way and 40 the other is exactly 50,
    // still within tolerance.
    return outsideX * outsideX + outsideY * outsideY > kDragTolerance * kDragTolerance;
}

// Call it once per painted frame, since the result becomes the starting point of the next
// movement.
QRectF ThumbPainter::paint(const QRectF& target, bool animating, double controllerValue, const QRectF& firstSegment,
                           const QRectF& lastSegment) {
    if (animating) {
        // Starts from the last painted rectangle, pulled into the present row in case the layout
        // changed; with none painted yet it starts at the target, so nothing moves.
        const auto from = [&] { return moveThumbRectInBound(m_current, firstSegment, lastSegment).value_or(target); };
        if (!m_animatable) {
            m_animatable = Tween{from(), target, 0};
        } else if (m_animatable->end != target) {
            // A new target mid-way bends the running movement instead of restarting it.
            m_animatable = Tween{from(), target, controllerValue};
        }
    } else {
        m_animatable.reset();
    }
    // The tween covers what is left of the controller's range: one created at 0.4 is halfway at
    // 0.7.
    const QRectF rect = m_animatable ? lerpRect(m_animatable->begin, m_animatable->end,
                                                interval(m_animatable->intervalStart, 1, controllerValue))
                                     : target;
    m_current = rect;
    return rect;
}

void SegmentedGestures::setLayout(std::vector<QRectF> segments, QSizeF size, bool rightToLeft) {
    m_segments = std::move(segments);
    m_size = size;
    m_rightToLeft = rightToLeft;
}

void SegmentedGestures::setGroupValue(std::optional<int> value) {
    m_groupValue = value;
    // During a thumb drag the new value is only stored; onEnd compares the highlight with it on
    // release.
    if (isThumbDragging() || m_highlighted == value) return;
    m_highlighted = value;
    if (m_handlers.moveThumb) m_handlers.moveThumb();
    changed();
}

// The mirroring is its own inverse, so segmentForXPosition uses it to go from drawing position to
// logical index: of three segments, 0 and 2 swap.
int SegmentedGestures::visualIndex(int logical) const {
    const int count = int(m_segments.size());
    return m_rightToLeft ? count - 1 - logical : logical;
}

int SegmentedGestures::segmentForXPosition(double x) const {
    return visualIndex(getClosestSegmentIndex(m_segments, x));
}

bool SegmentedGestures::pointerDown(QPointF position, qint64 time) {
    // An empty row has no valid index to press, so setLayout must have supplied segments first.
    if (isThumbDragging() || m_segments.empty()) return false;
    m_pointerActive = true;
    m_dragAccepted = false;
    m_downPosition = position;
    m_downTime = time;
    onDown(position);
    return true;
}

void SegmentedGestures::pointerMove(QPointF position, qint64 time, double dragDistance) {
    if (!m_pointerActive) return;
    if (!m_dragAccepted) {
        const QPointF moved = position - m_downPosition;
        // Undecided while the pointer is both near and early. Once either limit is passed the
        // press stays a drag, even if the pointer returns.
        if (std::hypot(moved.x(), moved.y()) <= dragDistance && time - m_downTime < kLongPressMs) return;
        m_dragAccepted = true;
    }
    onUpdate(position);
}

void SegmentedGestures::pointerUp(QPointF position, qint64 time) {
    if (!m_pointerActive) return;
    // Cleared before the handlers run, so isDragging already reads false inside them.
    m_pointerActive = false;
    // The time is checked again because a pointer held still may send no move event to accept the
    // drag.
    if (m_dragAccepted || time - m_downTime >= kLongPressMs) {
        onEnd();
    } else {
        // The tap wins; the drag that saw the press is cancelled after it.
        onTapUp(position);
        onCancel();
    }
}

void SegmentedGestures::pointerCancel() {
    if (!m_pointerActive) return;
    m_pointerActive = false;
    onCancel();
}

void SegmentedGestures::onTapUp(QPointF position) {
    // A tap that began on the highlighted segment selects nothing; the onCancel that follows
    // restores the thumb's scale.
    if (isThumbDragging()) return;
    const int value = segmentForXPosition(position.x());
    onPressedChangedByGesture(std::nullopt);
    // The highlight is left alone here: it moves when the owner passes the new value to
    // setGroupValue.
    if (value != m_groupValue && m_handlers.valueChanged) m_handlers.valueChanged(value);
}

void SegmentedGestures::onDown(QPointF position) {
    const int value = segmentForXPosition(position.x());
    // Decides the kind of gesture up to onEnd or onCancel: true drags the thumb, false only tracks
    // the pressed segment. With nothing highlighted it is false.
    m_startedOnSelectedSegment = (m_highlighted == value);
    m_pressed = value;
    changed();
    if (isThumbDragging() && m_handlers.scaleThumb) m_handlers.scaleThumb(true);
}

void SegmentedGestures::onUpdate(QPointF position) {
    const int value = segmentForXPosition(position.x());
    if (isThumbDragging()) {
        onPressedChangedByGesture(value);
        onHighlightChangedByGesture(value);
    } else {
        // Straying too far drops the press but not the gesture; coming back within range presses a
        // segment again.
        onPressedChangedByGesture(hasDraggedTooFar(m_size, position) ? std::nullopt : std::optional<int>(value));
    }
}

void SegmentedGestures::onEnd() {
    if (isThumbDragging()) {
        if (m_handlers.scaleThumb) m_handlers.scaleThumb(false);
        // The choice is reported on release, so segments crossed on the way change the highlight
        // but not the value.
        if (m_highlighted != m_groupValue && m_highlighted && m_handlers.valueChanged)
            m_handlers.valueChanged(*m_highlighted);
    } else if (m_pressed) {
        // Sets m_highlighted, which makes the dereference below valid. A release too far outside
        // has no pressed segment and does not get here.
        onHighlightChangedByGesture(*m_pressed);
        if (m_highlighted != m_groupValue && m_handlers.valueChanged) m_handlers.valueChanged(*m_highlighted);
    }
    m_pressed.reset();
    m_startedOnSelectedSegment.reset();
    changed();
}

void SegmentedGestures::onCancel() {
    // Must precede the reset below, which makes isThumbDragging false and would leave the thumb
    // shrunk.
    if (isThumbDragging() && m_handlers.scaleThumb) m_handlers.scaleThumb(false);
    m_pressed.reset();
    m_startedOnSelectedSegment.reset();
    changed();
}

void SegmentedGestures::onPressedChangedByGesture(std::optional<int> value) {
    if (m_pressed == value) return;
    m_pressed = value;
    changed();
}

void SegmentedGestures::onHighlightChangedByGesture(int value) {
    // Moves within one segment stop here, so the spring is started once per segment entered.
    if (m_highlighted == value) return;
    m_highlighted = value;
    changed();
    if (m_handlers.moveThumb) m_handlers.moveThumb();
}

void SegmentedGestures::changed() {
    if (m_handlers.stateChanged) m_handlers.stateChanged();
}

}  // namespace vantrel::segmented
