/*
 * Delays or drops repeated calls by tag, with one single-shot timer per pending tag. Debouncer
 * replaces the timer and the stored function on a new call, so only the latest function runs,
 * through flush() both on timeout and on demand. Throttler keeps the first timer and refuses calls
 * until it is released. Timers need a thread with a running event loop, both to fire and to be
 * deleted.
 */
#include "common/debounce.h"

namespace vantrel {

namespace {

// Takes the tag's timer out of the map; it is deleted once control is back in
// the event loop, since this may run inside the timer's own signal.
void release(std::map<Tag, std::unique_ptr<QTimer>>& timers, const Tag& tag) {
    auto it = timers.find(tag);
    if (it == timers.end()) return;
    QTimer* timer = it->second.release();
    timers.erase(it);
    timer->stop();
    timer->deleteLater();
}

std::unique_ptr<QTimer> singleShot(Millis duration) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);  // coarse timers may fire 5% early
    timer->setInterval(duration);
    return timer;
}

}  // namespace

void Debouncer::call(const Tag& tag, std::function<void()> function, std::optional<Millis> duration) {
    release(m_timers, tag);
    auto timer = singleShot(duration.value_or(timings().debounceDefault));
    QObject::connect(timer.get(), &QTimer::timeout, [this, tag] { flush(tag); });
    timer->start();
    m_timers[tag] = std::move(timer);
    m_functions[tag] = std::move(function);
}

void Debouncer::cancel(const Tag& tag) {
    release(m_timers, tag);
    m_functions.erase(tag);
}

void Debouncer::flush(const Tag& tag) {
    auto it = m_functions.find(tag);
    if (it == m_functions.end()) return;
    // Function and timer are taken out before the run, so the function may call() its own tag
    // again without the new entry being removed afterwards.
    const std::function<void()> run = std::move(it->second);
    m_functions.erase(it);
    release(m_timers, tag);
    run();
}

bool Throttler::call(const Tag& tag, std::function<void()> function, std::optional<Millis> duration, bool fire) {
    if (m_timers.count(tag)) return true;
    auto timer = singleShot(duration.value_or(timings().throttleDefault));
    if (fire) {
        QObject::connect(timer.get(), &QTimer::timeout, [this, tag] { release(m_timers, tag); });
        timer->start();
        // Stored before the function runs, so a nested call for the same tag is already dropped.
        m_timers[tag] = std::move(timer);
        function();
    } else {
        QObject::connect(timer.get(), &QTimer::timeout, [this, tag, function = std::move(function)] {
            auto run = function;
            // The timer is still in the map here, so a call for this tag from inside the function
            // is dropped; the tag opens again afterwards.
            run();
            release(m_timers, tag);
        });
        timer->start();
        m_timers[tag] = std::move(timer);
    }
    return false;
}

void Throttler::cancel(const Tag& tag) { release(m_timers, tag); }

Debouncer& debouncer() {
    static Debouncer instance;
    return instance;
}

Throttler& throttler() {
    static Throttler instance;
    return instance;
}

}  // namespace vantrel
