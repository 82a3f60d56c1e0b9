#include "app/first_frame_gate.h"

#include <QCoroSignal>
#include <QQuickWindow>

namespace vantrel {

FirstFrameGate::FirstFrameGate(std::chrono::milliseconds limit, QObject* parent) : QObject(parent), m_limit(limit) {
    m_fallback.setSingleShot(true);
    connect(&m_fallback, &QTimer::timeout, this, &FirstFrameGate::open);
}

void FirstFrameGate::defer(std::function<void()> work) {
    if (m_open) {
        work();
        return;
    }
    m_deferred.push_back(std::move(work));
}

void FirstFrameGate::armFor(QQuickWindow* window) {
    if (m_open || m_armed) return;
    if (!window) {
        openSoon();
        return;
    }
    m_armed = true;
    // afterRendering comes from the render thread in every render loop
    // (frameSwapped never does under offscreen): the call is queued here.
    m_frame = connect(window, &QQuickWindow::afterRendering, this, &FirstFrameGate::open, Qt::QueuedConnection);
    m_fallback.start(m_limit);
}

void FirstFrameGate::openSoon() {
    if (m_open || m_armed) return;
    m_armed = true;
    QTimer::singleShot(0, this, &FirstFrameGate::open);
}

QCoro::Task<> FirstFrameGate::wait() {
    if (m_open) co_return;
    if (!m_armed) {
        open();
        co_return;
    }
    auto opening = qCoro(this, &FirstFrameGate::opened);
    co_await std::move(opening);
}

void FirstFrameGate::open() {
    if (m_open) return;
    m_open = true;
    disconnect(m_frame);
    m_fallback.stop();
    // Work deferred while running may defer more: it runs at once now.
    std::vector<std::function<void()>> deferred;
    deferred.swap(m_deferred);
    for (auto& work : deferred) work();
    emit opened();
}

}  // namespace vantrel
