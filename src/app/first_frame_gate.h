#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QQuickWindow;

namespace vantrel {

// Holds start-up work back until the window has drawn its first frame, so
// starting the core, the first requests and the like do not delay it. A
// window that stays hidden opens the gate from the event loop; one that never
// draws opens it after `limit`.
class FirstFrameGate : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameGate(std::chrono::milliseconds limit, QObject* parent = nullptr);

    // Runs `work` once the gate is open (at once when it is).
    void defer(std::function<void()> work);
    // The window is being shown: open after its first frame.
    void armFor(QQuickWindow* window);
    // Nothing is being drawn for: open from the event loop.
    void openSoon();
    // Completes once the gate is open; opens it first when nothing armed it.
    QCoro::Task<> wait();
    bool isOpen() const { return m_open; }

signals:
    void opened();

private:
    void open();

    std::chrono::milliseconds m_limit;
    bool m_open = false;
    bool m_armed = false;
    std::vector<std::function<void()>> m_deferred;
    QTimer m_fallback;
    QMetaObject::Connection m_frame;
};

}  // namespace vantrel
