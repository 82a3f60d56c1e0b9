#include "generator/script_overwrite.h"

#include <algorithm>
#include <functional>

#include <QException>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "common/javascript.h"
#include "common/task.h"
#include "common/timings.h"
#include "generator/json_room.h"

namespace vantrel {

namespace {

// The engine stops a script at 1 MB of its own stack; its threads get far
// more than that, whatever the platform's default for new threads.
constexpr uint kScriptThreadStack = 16u * 1024u * 1024u;

// Scripts have threads of their own. The pool is never destroyed: a run the
// engine cannot interrupt (a regular expression that backtracks without
// end) must not hold up the exit, nor the workers of the generator.
QThreadPool& scriptPool() {
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setStackSize(kScriptThreadStack);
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

}  // namespace

QCoro::Task<Json> handleEvaluate(QString script, Json config, QString scriptLabel) {
    const auto providers = config.find("proxy-providers");
    if (providers == config.end() || providers->is_null()) {
        makeRoomForKeys(config, 1);
        config["proxy-providers"] = Json::object();
    }

    const ScriptLimits limits{timings().scriptTimeLimit, kScriptMemoryLimit};
    auto run = [script = std::move(script), config = std::move(config), limits] {
        return runScriptMain(script, config, limits);
    };
    QFuture<Json> future = QtConcurrent::run(&scriptPool(), std::move(run));
    std::function<Json()> onTimeout = [&]() -> Json {
        throw ScriptTimeoutError(ranTooLong(scriptLabel, limits.timeLimit));
    };
    const Millis giveUpAfter = limits.timeLimit + timings().scriptStopGrace;
    auto result = withTimeout<Json>(future, onTimeout, giveUpAfter);
    try {
        try {
            co_return co_await std::move(result);
        } catch (const QUnhandledException& e) {
            if (!e.exception()) throw;
            std::rethrow_exception(e.exception());
        }
    } catch (const ScriptTimeoutError&) {
        throw ScriptTimeoutError(ranTooLong(scriptLabel, limits.timeLimit));
    } catch (const ScriptMemoryError&) {
        throw ScriptMemoryError(neededTooMuchMemory(scriptLabel));
    }
}

}  // namespace vantrel
