/*
 * Maps the route animation's raw value to the container's rectangle and the opacity of its two
 * layers. The getters hold no progress of their own: they combine t with the stored rectangles and
 * the last two statuses. Through useFlipped those statuses choose between the normal and the
 * flipped timing, so statusChanged has to run before the getters are read for a new phase.
 */
#include "widgets/geometry/open_container.h"

#include <algorithm>

#include "widgets/geometry/curves.h"

namespace vantrel {

FlippableTweenSequence::FlippableTweenSequence(std::vector<Item> items) : m_items(std::move(items)) {
    m_flippedItems = m_items;
    const std::size_t count = m_items.size();
    // Begin and end stay in place and the weights alone are mirrored: 0.2, 0.2, 0.6 becomes 0.6,
    // 0.2, 0.2.
    for (std::size_t i = 0; i < count; ++i) m_flippedItems[i].weight = m_items[count - 1 - i].weight;
}

double FlippableTweenSequence::transform(double t, bool flipped) const {
    return evaluate(flipped ? m_flippedItems : m_items, t);
}

double FlippableTweenSequence::evaluate(const std::vector<Item>& items, double t) {
    if (items.empty()) return 0;
    double total = 0;
    for (const Item& item : items) total += item.weight;
    t = std::clamp(t, 0.0, 1.0);
    double start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // The last tween ends at exactly 1, so rounding in the summed shares cannot leave t = 1
        // unmatched.
        const double end = (i + 1 == items.size()) ? 1.0 : start + item.weight / total;
        if (t <= end) return lerp(item.begin, item.end, interval(start, end, t));
        start = end;
    }
    return items.back().end;
}

// The open layer fades in between t = 0.2 and 0.4; with flipped weights the same fade lies between
// 0.6 and 0.8. The closed layer stays at 1 either way.
OpenContainerTransition::OpenContainerTransition()
    : m_closedOpacity({{1, 1, 1}}),
      m_openOpacity({{0, 0, 0.2}, {0, 1, 0.2}, {1, 1, 0.6}}) {}

void OpenContainerTransition::setRects(const QRectF& closed, const QRectF& open) {
    m_closedRect = closed;
    m_openRect = open;
}

void OpenContainerTransition::statusChanged(RouteStatus status) {
    // Pass real changes only: reverse reported twice would read as an interruption and switch the
    // timing.
    m_last = m_current;
    m_current = status;
}

bool OpenContainerTransition::transitionWasInterrupted() const {
    const auto running = [](const std::optional<RouteStatus>& s) {
        return s == RouteStatus::forward || s == RouteStatus::reverse;
    };
    return running(m_last) && running(m_current);
}

bool OpenContainerTransition::useFlipped() const {
    // An opening turned around midway keeps the normal timing, so the values at the turning point
    // do not jump.
    return status() == RouteStatus::reverse && !transitionWasInterrupted();
}

double OpenContainerTransition::curved(double t) const {
    return useFlipped() ? curves::legacy.flippedTransform(t) : curves::legacy.transform(t);
}

QRectF OpenContainerTransition::rect(double t) const {
    const double c = curved(t);
    return QRectF(QPointF(lerp(m_closedRect.left(), m_openRect.left(), c), lerp(m_closedRect.top(), m_openRect.top(), c)),
                  QPointF(lerp(m_closedRect.right(), m_openRect.right(), c),
                          lerp(m_closedRect.bottom(), m_openRect.bottom(), c)));
}

double OpenContainerTransition::closedOpacity(double t) const { return m_closedOpacity.transform(t, useFlipped()); }

double OpenContainerTransition::openOpacity(double t) const { return m_openOpacity.transform(t, useFlipped()); }

}  // namespace vantrel
