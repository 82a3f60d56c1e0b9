#include "core/actions/core_action.h"

#include <QCoroTimer>
#include <QTimer>

#include "common/log.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "core/core_controller.h"
#include "core/future_wait.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {

// A coarse timer may end a few per cent early; this wait is a promised minimum.
QCoro::Task<> sleepAtLeast(Millis duration) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    auto waiting = qCoro(timer).waitForTimeout();
    co_await std::move(waiting);
}

}  // namespace

CoreAction::CoreAction(AppActions& actions) : m_actions(actions) {}

ActionContext& CoreAction::context() const { return m_actions.context(); }

QCoro::Task<> CoreAction::connectCore() {
    ActionContext& c = context();
    Cell<CoreStatus>& status = c.container.app.coreStatusProvider;
    status.set(CoreStatus::connecting);
    // Both at once: the step takes the minimum time even for a core that connects at once.
    auto preloading = c.core.preload();
    auto pausing = sleepAtLeast(timings().connectCoreMinimum);
    co_await std::move(pausing);
    const QString message = co_await std::move(preloading);
    if (!message.isEmpty()) {
        status.set(CoreStatus::disconnected);
        c.globalState.showNotifier(message);
        co_return;
    }
    // A core that could not be started or did not connect has already had
    // its crash event dropped (the status was connecting); calling it
    // connected would leave every request waiting for a core that is not there.
    if (!c.core.isCompleted()) {
        appLog(QStringLiteral("the core did not connect"), LogLevel::warning);
        status.set(CoreStatus::disconnected);
        c.globalState.showNotifier(QStringLiteral("core done"));
        co_return;
    }
    status.set(CoreStatus::connected);
}

QCoro::Task<> CoreAction::initCore() {
    ActionContext& c = context();
    if (!c.core.isCompleted()) {
        appLog(QStringLiteral("init core skipped: the core is not connected"), LogLevel::warning);
        co_return;
    }
    auto asking = c.core.isInit();
    const bool isInit = co_await std::move(asking);
    const int version = c.container.app.versionProvider();
    if (isInit) {
        auto refreshing = m_actions.proxiesAction().updateGroups();
        co_await std::move(refreshing);
        co_return;
    }
    auto initialising = c.core.init(version);
    const bool result = co_await std::move(initialising);
    appLog(QStringLiteral("init result: ") + (result ? QStringLiteral("true") : QStringLiteral("false")));
}

QCoro::Task<> CoreAction::restartCore(bool restart) {
    if (!m_restartInFlight) {
        auto promise = startedPromise<void>();
        m_restartInFlight = promise;
        spawn(runRestart(promise, restart), QStringLiteral("restart core"));
    }
    QFuture<void> restarting = m_restartInFlight->future();
    auto waiting = finished(restarting);
    co_await std::move(waiting);
    restarting.waitForFinished();  // finished already: raises the restart's error
}

QCoro::Task<> CoreAction::runRestart(std::shared_ptr<QPromise<void>> promise, bool restart) {
    try {
        auto restarting = _restartCore(restart);
        co_await std::move(restarting);
    } catch (...) {
        promise->setException(std::current_exception());
    }
    if (m_restartInFlight == promise) m_restartInFlight.reset();
    promise->finish();
}

QCoro::Task<> CoreAction::_restartCore(bool restart) {
    ActionContext& c = context();
    Cell<CoreStatus>& status = c.container.app.coreStatusProvider;
    const bool wait = status() != CoreStatus::disconnected;
    // Set first, so the crash event of this shutdown is not taken for a crash.
    status.set(CoreStatus::disconnected);
    auto stopping = c.core.shutdown(wait);
    co_await std::move(stopping);
    auto connecting = connectCore();
    co_await std::move(connecting);
    auto initialising = initCore();
    co_await std::move(initialising);
    if (!restart && !c.container.derived.isStartProvider()) {
        auto applying = m_actions.setupAction().applyProfile(true);
        co_await std::move(applying);
        co_return;
    }
    auto starting = m_actions.setupAction().updateStatus(true, true);
    co_await std::move(starting);
}

QCoro::Task<bool> CoreAction::tryStartCore() {
    if (context().core.isCompleted()) co_return false;
    auto restarting = restartCore(true);
    co_await std::move(restarting);
    co_return true;
}

}  // namespace vantrel
