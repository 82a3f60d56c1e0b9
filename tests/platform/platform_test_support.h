#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QStringList>

#include "platform/command_runner.h"
#include "platform/elevation.h"

// Fakes of the platform's outside world, fed with recorded Windows output.

namespace vantrel::test {

// A recorded Windows command output from tests/data/platform.
QString recorded(const char* name);

// Answers commands from a table keyed by the whole command line
// ("reg query <key> /v ProxyEnable"); an unknown command raises.
class FakeCommands : public CommandRunner {
public:
    struct Answer {
        int exitCode = 0;
        QString standardOutput;
        bool raise = false;  // the command cannot be run
    };

    QCoro::Task<CommandOutput> run(QString program, QStringList arguments, std::optional<Millis> limit) override;

    void set(const QString& commandLine, Answer answer) { answers[commandLine] = std::move(answer); }
    // Holds every answer until release() (answers are read when released).
    void hold();
    void release();

    std::map<QString, Answer> answers;
    QStringList calls;

private:
    std::shared_ptr<QPromise<void>> m_gate;
};

// The shell's elevated start, played by the test.
class FakeElevation : public Elevation {
public:
    qint64 shellExecute(const QString& verb, const QString& file, const QString& parameters) override {
        calls << verb + QLatin1Char(' ') + file + QLatin1Char(' ') + parameters;
        if (onExecute) onExecute();
        return resultCode;
    }
    qint64 resultCode = 42;
    std::function<void()> onExecute;
    QStringList calls;
};

inline const QString kRegKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
inline QString regQueryLine(const QString& value) { return QStringLiteral("reg query ") + kRegKey + QStringLiteral(" /v ") + value; }
inline const QString kScQuery = QStringLiteral("sc query VantrelHelperService");

}  // namespace vantrel::test
