#pragma once

#include <functional>
#include <map>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "common/timings.h"

namespace vantrel {

// Runs callbacks when their time has come, all through one timer. Every
// request to the core has two deadlines; thousands of Qt timers instead would
// slow down every timer of the app (Qt looks timers up one by one).
class DeadlineQueue : public QObject {
public:
    explicit DeadlineQueue(QObject* parent = nullptr);

    void runAfter(Millis delay, std::function<void()> callback);
    std::size_t size() const { return m_entries.size(); }

private:
    void arm();
    void fire();

    std::multimap<qint64, std::function<void()>> m_entries;  // due time (ms since m_clock started) → callback
    QElapsedTimer m_clock;
    QTimer m_timer;
};

}  // namespace vantrel
