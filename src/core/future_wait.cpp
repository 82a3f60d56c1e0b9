/*
 * Turns the time limit into one more source of fire(), so a wait has a single wake-up signal.
 */
#include "core/future_wait.h"

namespace vantrel {

QCoro::Task<> WaitRelay::wait(Millis limit) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, this, &WaitRelay::fire);
    timer.start(limit);
    auto fired = qCoro(this, &WaitRelay::fire);
    co_await std::move(fired);
}

}  // namespace vantrel
