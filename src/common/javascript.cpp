#include "common/javascript.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QProcess>

#include "common/app_path.h"
#include "common/javascript_limits.h"
#include "common/javascript_wire.h"

namespace vantrel {

namespace {

using scriptwire::Frame;

// Room for the host's own code, stacks and buffers beside its engine, and
// for the configuration it reads in and the result it writes out, which are
// no larger than the engine's limit.
constexpr std::size_t kHostOverhead = 256u * 1024u * 1024u;

ScriptProcessLimits processLimitsFor(const ScriptLimits& limits) {
    const auto timeLimit = std::chrono::ceil<std::chrono::seconds>(limits.timeLimit);
    // CPU time beyond the engine's own limit means the engine could not stop the script.
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    const std::size_t memory = limits.memoryLimit > (most - kHostOverhead) / 3 ? most : 3 * limits.memoryLimit + kHostOverhead;
    return {timeLimit + std::chrono::seconds(1), memory};
}

QString timedOut(const ScriptLimits& limits) {
    return QStringLiteral("Script timed out after %1 ms").arg(limits.timeLimit.count());
}

QString ranOutOfMemory(const ScriptLimits& limits) {
    return QStringLiteral("Script ran out of memory (limit %1 bytes)").arg(limits.memoryLimit);
}

// What the host is sent: the frames up to the configuration's values, and the values.
struct Request {
    std::string head;
    std::string values;
};

Request requestOf(const QString& script, const Json& config, const ScriptLimits& limits) {
    Request request;
    try {
        request.values = scriptwire::encodeJsonValue(config);
    } catch (const std::invalid_argument& e) {
        throw ScriptError(QString::fromUtf8(e.what()));
    }
    // The engine's values of a configuration take more room than these bytes.
    if (request.values.size() > limits.memoryLimit) throw ScriptMemoryError(ranOutOfMemory(limits));
    const QByteArray text = script.toUtf8();
    if (std::size_t(text.size()) >= UINT32_MAX) throw ScriptMemoryError(ranOutOfMemory(limits));
    scriptwire::appendFrameHeader(request.head, Frame::limits, 16);
    scriptwire::appendU64(request.head, std::uint64_t(limits.timeLimit.count()));
    scriptwire::appendU64(request.head, limits.memoryLimit);
    scriptwire::appendFrame(request.head, Frame::script, std::string_view(text.constData(), std::size_t(text.size())));
    scriptwire::appendFrameHeader(request.head, Frame::config, std::uint32_t(request.values.size()));
    return request;
}

// Reads the host's answer as it arrives: console lines go to the console
// at once, the last frame gives the outcome.
class AnswerReader {
public:
    AnswerReader(const ScriptLimits& limits, const ScriptConsole& console) : m_limits(limits), m_console(console) {}

    // Takes what the host has sent so far; false when it broke the protocol.
    bool feed(QProcess& host) {
        // Read straight into the buffer, which has room for a large frame once its header came.
        const std::size_t had = m_buffer.size();
        m_buffer.resize(had + std::size_t(std::max<qint64>(host.bytesAvailable(), 0)));
        m_buffer.resize(had + std::size_t(std::max<qint64>(host.read(m_buffer.data() + had, qint64(m_buffer.size() - had)), 0)));
        while (!m_outcome && m_buffer.size() - m_at >= scriptwire::kFrameHeaderSize) {
            const scriptwire::FrameHeader header = scriptwire::readFrameHeader(m_buffer.data() + m_at);
            if (header.length > maxLength(header.kind)) return false;
            if (m_buffer.size() - m_at - scriptwire::kFrameHeaderSize < header.length) {
                m_buffer.reserve(m_at + scriptwire::kFrameHeaderSize + header.length);
                break;
            }
            const std::string_view payload(m_buffer.data() + m_at + scriptwire::kFrameHeaderSize, header.length);
            m_at += scriptwire::kFrameHeaderSize + header.length;
            if (!take(header.kind, payload)) return false;
        }
        // Drop what was read, unless a large frame is on its way.
        if (m_at == m_buffer.size()) {
            m_buffer.clear();
            m_at = 0;
        }
        return true;
    }

    bool done() const { return m_outcome.has_value(); }

    // The result, or the failure raised.
    Json outcome() {
        if (m_failure) std::rethrow_exception(m_failure);
        return std::move(*m_outcome);
    }

private:
    std::size_t maxLength(Frame kind) const {
        switch (kind) {
        case Frame::console: return 1 + scriptwire::kConsoleBytesSent;
        case Frame::failure: return 1 + scriptwire::kFailureTextCap;
        case Frame::result: return m_limits.memoryLimit + 64 * 1024;
        default: return 0;
        }
    }

    bool take(Frame kind, std::string_view payload) {
        switch (kind) {
        case Frame::console: return !payload.empty() && consoleLine(payload);
        case Frame::failure: return !payload.empty() && failure(payload);
        case Frame::result: {
            std::optional<Json> value = scriptwire::decodeJsonValue(payload);
            if (!value) return false;
            if (value->is_object()) m_outcome = std::move(*value);
            else fail(ScriptError(QStringLiteral("type '%1' is not a subtype of type 'Map<String, dynamic>'").arg(jsonKindName(*value))));
            return true;
        }
        default: return false;
        }
    }

    bool consoleLine(std::string_view payload) {
        LogLevel level = LogLevel::info;
        switch (scriptwire::ConsoleLevel(static_cast<unsigned char>(payload.front()))) {
        case scriptwire::ConsoleLevel::log: level = LogLevel::info; break;
        case scriptwire::ConsoleLevel::warn: level = LogLevel::warning; break;
        case scriptwire::ConsoleLevel::error: level = LogLevel::error; break;
        default: return false;
        }
        const int line = m_consoleLines++;
        if (!m_console || line > scriptwire::kConsoleLinesPerRun) return true;
        if (line == scriptwire::kConsoleLinesPerRun) {
            m_console(LogLevel::warning, QStringLiteral("further console output dropped"));
            return true;
        }
        payload.remove_prefix(1);
        QString text = QString::fromUtf8(payload.data(), qsizetype(payload.size()));
        if (std::size_t(text.size()) > scriptwire::kConsoleTextCap) {
            qsizetype keep = qsizetype(scriptwire::kConsoleTextCap);
            if (text.at(keep - 1).isHighSurrogate()) --keep;
            text = text.left(keep) + QStringLiteral("…");
        }
        m_console(level, text);
        return true;
    }

    bool failure(std::string_view payload) {
        const QString text = QString::fromUtf8(payload.data() + 1, qsizetype(payload.size() - 1));
        switch (scriptwire::Failure(static_cast<unsigned char>(payload.front()))) {
        case scriptwire::Failure::script: fail(ScriptError(text)); return true;
        case scriptwire::Failure::time: fail(ScriptTimeoutError(timedOut(m_limits))); return true;
        case scriptwire::Failure::memory: fail(ScriptMemoryError(ranOutOfMemory(m_limits))); return true;
        }
        return false;
    }

    template <typename E>
    void fail(const E& error) {
        m_failure = std::make_exception_ptr(error);
        m_outcome = Json();
    }

    const ScriptLimits& m_limits;
    const ScriptConsole& m_console;
    std::string m_buffer;
    std::size_t m_at = 0;
    int m_consoleLines = 0;
    std::optional<Json> m_outcome;
    std::exception_ptr m_failure;
};

// Ends the host, which may still be tearing its engine down after its answer.
void stop(QProcess& host) {
    if (host.state() == QProcess::NotRunning) return;
    host.kill();
    host.waitForFinished(1000);
}

// The failure of a host that ended without an answer.
[[noreturn]] void throwEnded(QProcess& host, const ScriptLimits& limits) {
    if (host.exitStatus() == QProcess::CrashExit) {
#ifdef SIGXCPU
        // The operating system's CPU limit: work the engine could not interrupt.
        if (host.exitCode() == SIGXCPU) throw ScriptTimeoutError(timedOut(limits));
#endif
        throw ScriptHostError(QStringLiteral("the script engine crashed (signal %1)").arg(host.exitCode()));
    }
    throw ScriptHostError(QStringLiteral("the script engine ended without an answer (exit code %1)").arg(host.exitCode()));
}

}  // namespace

Json runScriptMain(const QString& script, const Json& config, const ScriptLimits& limits, const ScriptConsole& console) {
    QElapsedTimer clock;
    clock.start();
    const qint64 giveUpAfter = (limits.timeLimit + limits.stopGrace).count();
    const auto left = [&] { return int(std::clamp<qint64>(giveUpAfter - clock.elapsed(), 0, INT_MAX)); };

    QProcess host;
    host.setProgram(appPath().scriptHostPath());
#ifdef Q_OS_LINUX
    // Every run fills a fresh heap; glibc's large pages spare most of the page faults.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString tunables = environment.value(QStringLiteral("GLIBC_TUNABLES"));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       (tunables.isEmpty() ? tunables : tunables + QLatin1Char(':')) + QStringLiteral("glibc.malloc.hugetlb=1"));
    host.setProcessEnvironment(environment);
#endif
    host.setStandardErrorFile(QProcess::nullDevice());
    limitScriptProcess(host, processLimitsFor(limits));
    host.start(QIODevice::ReadWrite);
    // Encoded while the host starts; a failure here leaves it to the destructor's kill.
    const Request request = requestOf(script, config, limits);
    if (!host.waitForStarted(std::max(left(), 1000)))
        throw ScriptHostError(QStringLiteral("the script engine could not be started: ") + host.errorString());
    host.write(request.head.data(), qint64(request.head.size()));
    host.write(request.values.data(), qint64(request.values.size()));
    host.closeWriteChannel();

    const auto unreadable = [&host] {
        stop(host);
        return ScriptHostError(QStringLiteral("the script engine gave an answer that could not be read"));
    };
    AnswerReader answer(limits, console);
    while (!answer.done()) {
        const bool more = host.waitForReadyRead(left());
        if (!answer.feed(host)) throw unreadable();
        if (answer.done()) break;
        if (host.state() == QProcess::NotRunning) {
            if (!answer.feed(host)) throw unreadable();
            if (answer.done()) break;
            throwEnded(host, limits);
        }
        if (!more && left() == 0) {
            stop(host);
            throw ScriptTimeoutError(timedOut(limits));
        }
    }
    stop(host);
    return answer.outcome();
}

}  // namespace vantrel
