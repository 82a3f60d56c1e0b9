/*
 * Runs a refresh at once while drawing, or keeps one stale mark while paused: five calls during a
 * pause give one refresh on resuming, and none give none.
 */
#include "views/dashboard/refresh_while_drawn.h"

#include "shell/render.h"

namespace vantrel {

RefreshWhileDrawn::RefreshWhileDrawn(QObject* owner, std::function<void()> refresh) : m_refresh(std::move(refresh)) {
    QObject::connect(&render(), &Render::pausedChanged, owner, [this] {
        if (render().isPaused() || !m_stale) return;
        m_stale = false;
        m_refresh();
    });
}

void RefreshWhileDrawn::operator()() {
    if (render().isPaused()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    m_refresh();
}

}  // namespace vantrel
