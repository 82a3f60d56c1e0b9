#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Geometry and gesture rules of the segmented control: equal segments in a
// row with 1-pixel separators, a thumb behind the highlighted segment that
// moves on a spring, and a press that either taps a segment or drags the
// thumb along the row.

namespace vantrel::segmented {

inline constexpr double kMinHeight = 28;
inline constexpr double kSeparatorWidth = 1;
inline constexpr double kSegmentExtraWidth = 20;  // beyond the widest label
inline constexpr double kThumbInset = 1;          // the thumb overhangs its segment by this much
inline constexpr double kThumbRadius = 8;
inline constexpr double kMinThumbScale = 0.95;
inline constexpr double kDragTolerance = 50;  // pointer distance outside the control that still counts
inline constexpr qint64 kLongPressMs = 500;
inline constexpr double kSeparatorInset = 5;

// One width for every segment: at least each label plus 20 and the share of
// `minWidth`, at most the share of `maxWidth` (which may be infinite); never
// negative, even when the row cannot hold its separators.
double segmentWidth(const std::vector<double>& labelWidths, double minWidth, double maxWidth);
double rowHeight(const std::vector<double>& labelHeights);
double rowWidth(int count, double segmentWidth);

// The segments' rectangles left to right, separators between them.
std::vector<QRectF> segmentRects(int count, double segmentWidth, double height);
// The separators' rectangles, one between each two neighbours.
std::vector<QRectF> separatorRects(int count, double segmentWidth, double height);

// Position, from the left, of the first segment whose right edge reaches x;
// the last one for points right of the row.
int getClosestSegmentIndex(const std::vector<QRectF>& segments, double x);

// The rectangle kept within the row horizontally, with the row's vertical extent.
std::optional<QRectF> moveThumbRectInBound(const std::optional<QRectF>& rect, const QRectF& firstSegment,
                                           const QRectF& lastSegment);

// The painted thumb for a scale below 1: the first segment's thumb shrinks
// toward its left edge, the last one's toward its right edge, others about
// their centre.
QRectF scaledThumbRect(const QRectF& unscaled, double scale, int index, int lastIndex);

// More than 50 pixels outside a control of `size`.
bool hasDraggedTooFar(QSizeF size, QPointF position);

// Where the thumb is painted while its spring runs. The controller value is
// the spring's position, 0 to 1.
class ThumbPainter {
public:
    // The unscaled thumb rectangle for this frame; remembered as the current one.
    QRectF paint(const QRectF& target, bool animating, double controllerValue, const QRectF& firstSegment,
                 const QRectF& lastSegment);
    void clear() { m_current.reset(); }
    const std::optional<QRectF>& current() const { return m_current; }

private:
    struct Tween {
        QRectF begin;
        QRectF end;
        double intervalStart = 0;
    };
    std::optional<QRectF> m_current;
    std::optional<Tween> m_animatable;
};

// The control's gesture state. Segments are identified by their position in
// the owner's list (the logical index); with right-to-left text the first
// logical segment is drawn at the right end.
class SegmentedGestures {
public:
    struct Handlers {
        std::function<void(int)> valueChanged;  // the user chose a value other than the group value
        std::function<void()> moveThumb;        // start the thumb's spring toward the highlight
        std::function<void(bool shrink)> scaleThumb;
        std::function<void()> stateChanged;  // highlighted, pressed or dragging changed
    };

    explicit SegmentedGestures(Handlers handlers) : m_handlers(std::move(handlers)) {}

    // Row geometry in drawing order (left to right) and the text direction.
    void setLayout(std::vector<QRectF> segments, QSizeF size, bool rightToLeft);
    // A new group value from the owner; applied to the highlight at once
    // unless the thumb is being dragged.
    void setGroupValue(std::optional<int> value);

    // Raw pointer events in the control's coordinates, time in milliseconds.
    // A press that moves past `dragDistance`, or is held 500 ms, becomes a
    // drag; a shorter one is a tap. A press while the thumb is dragged is
    // ignored (false).
    bool pointerDown(QPointF position, qint64 time);
    void pointerMove(QPointF position, qint64 time, double dragDistance);
    void pointerUp(QPointF position, qint64 time);
    void pointerCancel();

    std::optional<int> groupValue() const { return m_groupValue; }
    std::optional<int> highlighted() const { return m_highlighted; }
    std::optional<int> pressed() const { return m_pressed; }
    bool isThumbDragging() const { return m_startedOnSelectedSegment.value_or(false); }
    // The press has become a drag (moved far enough, or held long enough).
    bool isDragging() const { return m_pointerActive && m_dragAccepted; }
    // The logical index of the segment under x.
    int segmentForXPosition(double x) const;
    // Drawing position of a logical index.
    int visualIndex(int logical) const;

private:
    void onTapUp(QPointF position);
    void onDown(QPointF position);
    void onUpdate(QPointF position);
    void onEnd();
    void onCancel();
    void onPressedChangedByGesture(std::optional<int> value);
    void onHighlightChangedByGesture(int value);
    void changed();

    Handlers m_handlers;
    std::vector<QRectF> m_segments;
    QSizeF m_size;
    bool m_rightToLeft = false;

    std::optional<int> m_groupValue;
    std::optional<int> m_highlighted;
    std::optional<int> m_pressed;
    std::optional<bool> m_startedOnSelectedSegment;

    bool m_pointerActive = false;
    bool m_dragAccepted = false;
    QPointF m_downPosition;
    qint64 m_downTime = 0;
};

}  // namespace vantrel::segmented
