// The system's commands started directly with CreateProcessW (no shell), on a
// worker thread so the interface never waits for them.
#include "platform/command_runner.h"

#include <vector>

#include <QCoroFuture>
#include <QtConcurrent>

#include "errors/errors.h"
#include "win32/command.h"
#include "win32/error.h"

namespace vantrel {

namespace {

// What the worker gives back: the result, or the error text to raise.
struct Outcome {
    win32::CommandResult result;
    QString error;
};

// Runs a command on a pool thread and resumes the coroutine with its outcome. A non-zero exit code
// is not an error here: it is returned with the output for the caller to judge.
class WindowsCommandRunner : public CommandRunner {
public:
    QCoro::Task<CommandOutput> run(QString program, QStringList arguments, std::optional<Millis> limit) override {
        // Everything the worker needs is converted first and captured by value, so it touches
        // neither this object nor the coroutine's parameters.
        std::vector<std::wstring> wideArguments;
        for (const QString& argument : arguments) wideArguments.push_back(argument.toStdWString());
        std::optional<unsigned long> timeout;
        // A negative limit becomes 0; cast directly, -1 would turn into 4294967295 ms. Without a
        // limit `timeout` stays empty.
        if (limit) timeout = static_cast<unsigned long>(std::max<qint64>(0, limit->count()));
        const std::wstring wideProgram = program.toStdWString();
        QFuture<Outcome> running = QtConcurrent::run([wideProgram, wideArguments, timeout] {
            Outcome outcome;
            try {
                outcome.result = win32::runCommand(wideProgram, wideArguments, timeout);
            } catch (const win32::Win32Error& error) {
                // The failure crosses the thread boundary as text and is raised again as an
                // AppError after the wait.
                outcome.error = QString::fromStdString(error.what());
            }
            return outcome;
        });
        const Outcome outcome = co_await running;
        // Checked before the result, which holds only default values when the command could not be
        // run.
        if (!outcome.error.isEmpty()) throw AppError(program + QStringLiteral(": ") + outcome.error);
        if (outcome.result.timedOut)
            throw TimeoutError(program + QStringLiteral(" did not finish within %1 ms").arg(limit ? limit->count() : 0));
        CommandOutput output;
        output.exitCode = int(outcome.result.exitCode);
        output.standardOutput = QString::fromStdWString(win32::decodeConsoleOutput(outcome.result.standardOutput));
        output.standardError = QString::fromStdWString(win32::decodeConsoleOutput(outcome.result.standardError));
        co_return output;
    }
};

}  // namespace

std::unique_ptr<CommandRunner> createCommandRunner() { return std::make_unique<WindowsCommandRunner>(); }

}  // namespace vantrel
