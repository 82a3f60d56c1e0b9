/*
 * Runs the update check it was given after an optional delay and puts the tag it finds into a
 * shared cell. `run` applies the interval and the delay, then `check` makes the call and reads the
 * answer. Both use `m_lastCheck`: it is set when an attempt begins and cleared when that attempt
 * throws or reports a network error.
 */
#include "manager/silent_update_check.h"

#include <QCoroTimer>
#include <QPointer>

namespace vantrel {

SilentUpdateCheck::SilentUpdateCheck(Check checkForUpdate, Cell<std::optional<QString>>& marlowenUpdateVersionProvider,
                                     std::function<QDateTime()> now, QObject* parent)
    : QObject(parent),
      m_checkForUpdate(std::move(checkForUpdate)),
      m_version(marlowenUpdateVersionProvider),
      m_now(std::move(now)) {}

QCoro::Task<> SilentUpdateCheck::run(std::optional<Millis> delay) {
    const QDateTime now = m_now();
    // With an interval of 3,600,000 ms, a call 3,599,999 ms after the last one returns here and a
    // call at 3,600,000 ms goes on.
    if (m_lastCheck && m_lastCheck->msecsTo(now) < timings().silentUpdateInterval.count()) co_return;
    // Set before the wait, so a second trigger during the delay or the request returns above and
    // does not start another check.
    m_lastCheck = now;
    QPointer<SilentUpdateCheck> self(this);
    const Millis wait = delay.value_or(timings().silentUpdateDelay);
    if (wait > Millis(0)) co_await QCoro::sleepFor(wait);
    if (!self) co_return;
    try {
        auto checking = check();
        co_await std::move(checking);
    } catch (...) {
        if (self) m_lastCheck.reset();
    }
}

QCoro::Task<> SilentUpdateCheck::check() {
    QPointer<SilentUpdateCheck> self(this);
    auto checking = m_checkForUpdate();
    const std::optional<Json> answer = co_await std::move(checking);
    // An empty answer leaves `m_lastCheck` as it is, so the interval still has to pass before the
    // next check.
    if (!self || !answer) co_return;
    if (answer->value("__net_error__", Json()) == Json(true)) {
        // The next trigger checks again at once.
        m_lastCheck.reset();
        co_return;
    }
    const Json tag = answer->value("tag_name", Json());
    if (!tag.is_string() || tag.get<std::string>().empty()) co_return;
    m_version.set(fromStd(tag.get<std::string>()));
}

}  // namespace vantrel
