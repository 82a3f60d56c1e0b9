/*
 * Keeps the process-wide paused flag: pause() leaves pauseNow() waiting in the throttler, and
 * resume() cancels it and clears the flag.
 */
#include "shell/render.h"

#include "common/debounce.h"
#include "common/log.h"
#include "common/timings.h"

namespace vantrel {

Render::Render(QObject* parent) : QObject(parent) {}

void Render::pause() {
    throttler().call(FunctionTag::renderPause, [this] { pauseNow(); }, timings().renderPauseDelay);
}

void Render::pauseNow() {
    if (m_paused) return;
    m_paused = true;
    appLog(QStringLiteral("pause"));
    emit pausedChanged();
}

void Render::resume() {
    // Comes before the early return because a pause can be waiting while drawing still runs.
    throttler().cancel(FunctionTag::renderPause);
    if (!m_paused) return;
    m_paused = false;
    emit pausedChanged();
    if (m_window) m_window->requestUpdate();
    appLog(QStringLiteral("resume"));
}

void Render::active() {
    resume();
    pause();
}

Render& render() {
    static Render instance;
    return instance;
}

}  // namespace vantrel
