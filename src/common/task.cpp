/*
 * Keeps one process-wide count of spawned tasks, atomic so that it can change from several
 * threads, and logs their errors as warnings.
 */
#include "common/task.h"

#include <atomic>

namespace vantrel {

namespace {
std::atomic<int> g_spawnedRunning = 0;
}  // namespace

int spawnedTasksRunning() { return g_spawnedRunning; }

void detail::countSpawned(int change) { g_spawnedRunning += change; }

void logUnhandledTaskError(const QString& title, const QString& error) {
    // An untitled task that fails with "x" logs "unhandled task error ===> x".
    const QString prefix = title.isEmpty() ? QStringLiteral("unhandled task error") : title;
    appLog(prefix + QStringLiteral(" ===> ") + error, LogLevel::warning);
}

}  // namespace vantrel
