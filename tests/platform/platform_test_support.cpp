/*
 * Gives the platform tests recorded command output and a command runner that starts no process. A
 * call is noted first, may then wait at the gate, and is looked up in the answer table last, so a
 * test can change an answer while the command is pending.
 */
#include "platform_test_support.h"

#include <QCoroFuture>

#include "errors/errors.h"

namespace vantrel::test {

QString recorded(const char* name) {
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/platform/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void FakeCommands::hold() {
    m_gate = std::make_shared<QPromise<void>>();
    m_gate->start();
}

void FakeCommands::release() {
    if (!m_gate) return;
    // With the member cleared first, a command started from here on does not wait; the local copy
    // keeps the promise alive through finish().
    auto gate = std::exchange(m_gate, nullptr);
    gate->finish();
}

QCoro::Task<CommandOutput> FakeCommands::run(QString program, QStringList arguments, std::optional<Millis>) {
    const QString line = (QStringList{program} + arguments).join(QLatin1Char(' '));
    calls << line;
    if (m_gate) {
        // The coroutine keeps its own future, since release() clears m_gate while this call is
        // waiting.
        const QFuture<void> released = m_gate->future();
        co_await released;
    }
    const auto it = answers.find(line);
    if (it == answers.end() || it->second.raise) throw AppError(program + QStringLiteral(": cannot be run"));
    co_return CommandOutput{it->second.exitCode, it->second.standardOutput, QString()};
}

}  // namespace vantrel::test
