/*
 * Forwards each start-up step to the action object that carries it out, reached through m_actions
 * at the moment of the call; the update check is spawned and not waited for, while the three
 * awaited steps end only when their action does.
 */
#include "core/actions/core_start_hooks.h"

#include "common/task.h"
#include "core/actions/app_actions.h"

namespace vantrel {

void CoreStartHooks::autoCheckUpdate() {
    if (m_actions) spawn(m_actions->commonAction().autoCheckUpdate(), QStringLiteral("update check"));
}

QCoro::Task<> CoreStartHooks::connectCore() {
    if (!m_actions) co_return;
    auto connecting = m_actions->coreAction().connectCore();
    co_await std::move(connecting);
}

QCoro::Task<> CoreStartHooks::initCore() {
    if (!m_actions) co_return;
    auto initialising = m_actions->coreAction().initCore();
    co_await std::move(initialising);
}

QCoro::Task<> CoreStartHooks::initStatus() {
    if (!m_actions) co_return;
    auto starting = m_actions->setupAction().initStatus();
    co_await std::move(starting);
}

}  // namespace vantrel
