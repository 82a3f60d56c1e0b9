#pragma once

#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QTimer>

#include "state/cell.h"

namespace vantrel {

// A loading flag (one per LoadingTag). Once raised it stays up for at least
// the minimum time, so short work does not make the indicator flicker; a new
// start within that time keeps it raised.
class Loading {
public:
    Loading() = default;
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

    const Cell<bool>& state() const { return m_state; }
    bool get() const { return m_state.get(); }

    void start();
    void stop();

private:
    Cell<bool> m_state{false};
    std::optional<qint64> m_startedAt;  // ms on m_clock
    quint64 m_startCount = 0;           // which start a pending stop belongs to
    QElapsedTimer m_clock;
    std::unique_ptr<QTimer> m_pendingStop;
};

}  // namespace vantrel
