/*
 * Runs an overwrite script off the calling thread and gives its result to the awaiting coroutine.
 * The configuration is moved into a job on a separate pool and comes back inside an Outcome. The
 * coroutine then returns the value, or rethrows the error with the script's label in its text.
 */
#include "generator/script_overwrite.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <QCoroSignal>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "common/javascript.h"
#include "common/log.h"
#include "common/timings.h"
#include "generator/json_room.h"

namespace vantrel {

namespace {

// Scripts are waited for on threads of their own, so that a run that goes to
// its time limit does not hold up the workers of the generator.
QThreadPool& scriptPool() {
    // Created on first use and never deleted, so no pool destructor waits for running scripts at
    // exit. Even on a single core there are two threads, so one slow script leaves room for
    // another.
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

QString ranTooLong(const QString& label, Millis limit) {
    return QStringLiteral("The script \"%1\" ran longer than %2 ms and was stopped").arg(label).arg(limit.count());
}

QString neededTooMuchMemory(const QString& label) {
    return QStringLiteral("The script \"%1\" needed more than %2 MB of memory and was stopped")
        .arg(label)
        .arg(kScriptMemoryLimit / (1024u * 1024u));
}

QString failed(const QString& label, const QString& error) {
    return QStringLiteral("The script \"%1\" failed: %2").arg(label, error);
}

// One of the two is set: `value` after a run that returned, `error` after one that threw.
struct Outcome {
    std::optional<Json> value;
    std::exception_ptr error;
};

}  // namespace

QCoro::Task<Json> handleEvaluate(QString script, Json config, QString scriptLabel) {
    const auto providers = config.find("proxy-providers");
    if (providers == config.end() || providers->is_null()) {
        // This may move the entries to a new buffer and leave `providers` dangling, so it is not
        // used afterwards. A key that is present but null keeps its place and only gets a new
        // value.
        makeRoomForKeys(config, 1);
        config["proxy-providers"] = Json::object();
    }

    const ScriptLimits limits{timings().scriptTimeLimit, kScriptMemoryLimit, timings().scriptStopGrace};
    auto run = [script = std::move(script), config = std::move(config), limits, label = scriptLabel]() -> Outcome {
        const ScriptConsole console = [&label](LogLevel level, const QString& text) {
            appLog(QStringLiteral("script \"%1\": %2").arg(label, text), level);
        };
        try {
            return Outcome{runScriptMain(script, config, limits, console), nullptr};
        } catch (...) {
            // Carried as data because Qt would hand an escaping exception on as
            // QUnhandledException, and the handlers below choose by type.
            return Outcome{std::nullopt, std::current_exception()};
        }
    };
    QFuture<Outcome> future = QtConcurrent::run(&scriptPool(), std::move(run));
    if (!future.isFinished()) {
        QFutureWatcher<Outcome> watcher;
        watcher.setFuture(future);
        // The watcher reports through this thread's event loop, so a job that ends before this
        // connection is not missed.
        auto finished = qCoro(&watcher, &QFutureWatcherBase::finished);
        co_await std::move(finished);
    }
    // Moved out: the configuration is not copied on the calling thread.
    Outcome outcome = future.takeResult();
    try {
        // The two limit errors are matched before the general ScriptError; other exception types
        // pass through unchanged.
        if (outcome.error) std::rethrow_exception(outcome.error);
    } catch (const ScriptTimeoutError&) {
        throw ScriptTimeoutError(ranTooLong(scriptLabel, limits.timeLimit));
    } catch (const ScriptMemoryError&) {
        throw ScriptMemoryError(neededTooMuchMemory(scriptLabel));
    } catch (const ScriptError& e) {
        throw ScriptError(failed(scriptLabel, e.message()));
    }
    co_return std::move(*outcome.value);
}

}  // namespace vantrel
