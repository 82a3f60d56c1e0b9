/*
 * Moves a progress value between 0 (closed) and 1 (open) and tells the transition which way it is
 * going; the rectangle and opacities are computed from the two on reading. forward() and reverse()
 * both use runTo(), which sets the running status at once and leaves the final one to the
 * animation's finished signal.
 */
#include "widgets/items/open_container_animation.h"

#include <cmath>

namespace vantrel {

namespace {

RouteStatus routeStatus(OpenContainerAnimation::Status status) {
    switch (status) {
    case OpenContainerAnimation::Status::Dismissed: return RouteStatus::dismissed;
    case OpenContainerAnimation::Status::Forward: return RouteStatus::forward;
    case OpenContainerAnimation::Status::Reverse: return RouteStatus::reverse;
    case OpenContainerAnimation::Status::Completed: return RouteStatus::completed;
    }
    return RouteStatus::dismissed;
}

}  // namespace

OpenContainerAnimation::OpenContainerAnimation(QObject* parent) : QObject(parent) {
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_value = value.toDouble();
        emit valueChanged();
    });
    // A run stopped part-way does not emit finished, so a reversal never reports the end of the
    // run it replaced.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] { setStatus(m_doneStatus); });
}

void OpenContainerAnimation::setClosedRect(const QRectF& rect) {
    if (rect == closedRect()) return;
    m_transition.setClosedRect(rect);
    emit valueChanged();
}

void OpenContainerAnimation::setOpenRect(const QRectF& rect) {
    if (rect == openRect()) return;
    m_transition.setRects(closedRect(), rect);
    emit valueChanged();
}

void OpenContainerAnimation::forward() { runTo(1, Status::Forward, Status::Completed); }

void OpenContainerAnimation::reverse() { runTo(0, Status::Reverse, Status::Dismissed); }

void OpenContainerAnimation::runTo(double target, Status running, Status done) {
    m_animation.stop();
    m_doneStatus = done;
    const double distance = std::abs(target - m_value);
    // Already there: the final status is set directly, without passing through the running one.
    if (distance == 0) {
        setStatus(done);
        return;
    }
    // The direction must be known before the first values of the new run are read.
    setStatus(running);
    // The time left is the share of the way left.
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(target);
    // Reversing at 0.4 leaves a distance of 0.4, so with a full run of 300 ms this one takes 120
    // ms. A distance that rounds to 0 still gets 1 ms.
    m_animation.setDuration(std::max(1, int(std::lround(OpenContainerTransition::kDurationMs * distance))));
    m_animation.start();
}

void OpenContainerAnimation::setStatus(Status status) {
    if (status == m_status) return;
    m_status = status;
    // The transition learns the status before the signals go out, because their listeners read
    // values that depend on it.
    m_transition.statusChanged(routeStatus(status));
    emit statusChanged();
    emit valueChanged();  // the curve and the tweens depend on the direction
}

}  // namespace vantrel
