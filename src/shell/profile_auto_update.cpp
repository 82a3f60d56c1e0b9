/*
 * Keeps a single-shot timer going around a coroutine: start() arms it, the timeout runs the pass,
 * and the pass arms it again when it ends, so the first pass comes one interval after start().
 */
#include "shell/profile_auto_update.h"

#include <QPointer>

#include "common/task.h"
#include "common/timings.h"

namespace vantrel {

ProfileAutoUpdateTimer::ProfileAutoUpdateTimer(std::function<QCoro::Task<>()> pass, QObject* parent)
    : QObject(parent), m_pass(std::move(pass)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { spawn(runPass(), QStringLiteral("auto update profiles")); });
}

void ProfileAutoUpdateTimer::start() {
    m_stopped = false;
    m_timer.start(timings().autoUpdateProfilesInterval);
}

void ProfileAutoUpdateTimer::stop() {
    m_stopped = true;
    m_timer.stop();
}

QCoro::Task<> ProfileAutoUpdateTimer::runPass() {
    QPointer<ProfileAutoUpdateTimer> self(this);
    auto pass = m_pass();
    // An error that escapes the pass leaves the timer unarmed (and is logged).
    co_await std::move(pass);
    // The pass may outlive this object, hence the guard; stop() during a pass doesn't end it but
    // prevents the next.
    if (self && !self->m_stopped) self->m_timer.start(timings().autoUpdateProfilesInterval);
}

}  // namespace vantrel
