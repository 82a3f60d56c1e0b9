#pragma once

#include <optional>
#include <vector>

#include <QRectF>

// The container transform between a closed view and its page: the rectangle
// grows from the closed view to the navigator's area while the page fades in,
// and plays backwards in time on closing.

namespace vantrel {

// A sequence of tweens sharing the animation's range in proportion to their
// weights, in order.
class FlippableTweenSequence {
public:
    struct Item {
        double begin = 0;
        double end = 0;
        double weight = 1;
    };

    explicit FlippableTweenSequence(std::vector<Item> items);
    // With `flipped`: the same tweens in the same order with the weights in
    // reverse order (made once, with the sequence).
    double transform(double t, bool flipped = false) const;

private:
    static double evaluate(const std::vector<Item>& items, double t);

    std::vector<Item> m_items;
    std::vector<Item> m_flippedItems;
};

enum class RouteStatus { dismissed, forward, reverse, completed };

class OpenContainerTransition {
public:
    static constexpr int kDurationMs = 300;

    OpenContainerTransition();

    void setRects(const QRectF& closed, const QRectF& open);
    void setClosedRect(const QRectF& closed) { m_closedRect = closed; }
    const QRectF& closedRect() const { return m_closedRect; }
    const QRectF& openRect() const { return m_openRect; }

    // Every change of the route animation's status.
    void statusChanged(RouteStatus status);
    RouteStatus status() const { return m_current.value_or(RouteStatus::dismissed); }
    // A running transition was turned around.
    bool transitionWasInterrupted() const;

    // The container's rectangle and the layers' opacities at the route
    // animation's raw value t.
    double curved(double t) const;
    QRectF rect(double t) const;
    double closedOpacity(double t) const;
    double openOpacity(double t) const;

private:
    bool useFlipped() const;

    QRectF m_closedRect;
    QRectF m_openRect;
    std::optional<RouteStatus> m_last;
    std::optional<RouteStatus> m_current;
    FlippableTweenSequence m_closedOpacity;
    FlippableTweenSequence m_openOpacity;
};

}  // namespace vantrel
