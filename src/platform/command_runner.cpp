#include "platform/command_runner.h"

#include <memory>

#include <QCoroProcess>
#include <QProcess>

#include "common/errors.h"

namespace vantrel {

QCoro::Task<CommandOutput> ProcessCommandRunner::run(QString program, QStringList arguments, std::optional<Millis> limit) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    auto starting = qCoro(process.get()).start(QIODevice::ReadOnly);
    const bool started = co_await std::move(starting);
    if (!started) throw AppError(program + QStringLiteral(": ") + process->errorString());
    auto finishing = qCoro(process.get()).waitForFinished(limit ? *limit : Millis(-1));
    const bool finished = co_await std::move(finishing);
    if (!finished) {
        process->kill();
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
