/*
 * Runs a program as a child process and returns its exit code and both output streams. The
 * coroutine waits for the start to be settled, then for the end, and reads the output last.
 * Failures are thrown, while a non-zero exit code is an ordinary result.
 */
#include "platform/command_runner.h"

#include <memory>

#include <QCoroFuture>
#include <QCoroProcess>
#include <QFuture>
#include <QPromise>
#include <QProcess>

#include "errors/errors.h"

namespace vantrel {

QCoro::Task<CommandOutput> ProcessCommandRunner::run(QString program, QStringList arguments, std::optional<Millis> limit) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Started, or failed to start: whichever is told first.
    auto outcome = std::make_shared<QPromise<void>>();
    outcome->start();
    const auto settle = [outcome] {
        // Both signals can come from one process, for example started and later a crash, so the
        // second must not finish the promise again. The captured shared pointer keeps the promise
        // alive as long as the connections.
        if (!outcome->future().isFinished()) outcome->finish();
    };
    QObject::connect(process.get(), &QProcess::started, process.get(), settle);
    QObject::connect(process.get(), &QProcess::errorOccurred, process.get(), settle);
    process->start(QIODevice::ReadOnly);
    const QFuture<void> started = outcome->future();
    if (!started.isFinished()) co_await started;
    if (process->state() != QProcess::Running) throw AppError(program + QStringLiteral(": ") + process->errorString());

    bool finished = process->state() == QProcess::NotRunning;
    if (!finished) {
        // Without a limit, -1 means waiting with no timeout.
        auto finishing = qCoro(process.get()).waitForFinished(limit ? *limit : Millis(-1));
        finished = co_await std::move(finishing);
    }
    if (!finished) {
        process->kill();
        // Gives the killed child up to one second to go before its QProcess is destroyed; this
        // wait blocks the thread.
        process->waitForFinished(1000);
        if (limit) throw TimeoutError(program + QStringLiteral(" did not finish within %1 ms").arg(limit->count()));
        throw AppError(program + QStringLiteral(": ") + process->errorString());
    }
    if (process->exitStatus() != QProcess::NormalExit)
        throw AppError(program + QStringLiteral(" ended abnormally: ") + process->errorString());
    CommandOutput output;
    output.exitCode = process->exitCode();
    output.standardOutput = QString::fromLocal8Bit(process->readAllStandardOutput());
    output.standardError = QString::fromLocal8Bit(process->readAllStandardError());
    co_return output;
}

}  // namespace vantrel
