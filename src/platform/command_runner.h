#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "common/timings.h"

namespace vantrel {

// What a command printed and how it ended.
struct CommandOutput {
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

// Runs the system's commands ("sc", "reg", "route", "tasklist", "netstat" …)
// with an argument list, never through a shell, and gives their output.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    // Raises an AppError when the command cannot be started or ends abnormally,
    // and a TimeoutError (after ending it) when it outlasts `limit`.
    virtual QCoro::Task<CommandOutput> run(QString program, QStringList arguments,
                                           std::optional<Millis> limit = std::nullopt) = 0;
};

// Starts the program as a child process.
class ProcessCommandRunner : public CommandRunner {
public:
    QCoro::Task<CommandOutput> run(QString program, QStringList arguments, std::optional<Millis> limit) override;
};

// The runner of this platform (on Linux, the Windows commands are answered
// from this machine's state in their Windows text forms).
std::unique_ptr<CommandRunner> createCommandRunner();

}  // namespace vantrel
