#include "common/javascript.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QProcess>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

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

// The configuration goes to the host in pieces of this size, so that neither
// the app nor QProcess keeps a copy of the whole.
constexpr std::size_t kPiece = 1024 * 1024;

// The frames before the configuration's values.
std::string requestHead(const QString& script, std::size_t valuesSize, const ScriptLimits& limits) {
    const QByteArray text = script.toUtf8();
    if (std::size_t(text.size()) >= UINT32_MAX) throw ScriptMemoryError(ranOutOfMemory(limits));
    std::string head;
    scriptwire::appendFrameHeader(head, Frame::limits, 16);
    scriptwire::appendU64(head, std::uint64_t(limits.timeLimit.count()));
    scriptwire::appendU64(head, limits.memoryLimit);
    scriptwire::appendFrame(head, Frame::script, std::string_view(text.constData(), std::size_t(text.size())));
    scriptwire::appendFrameHeader(head, Frame::config, std::uint32_t(valuesSize));
    return head;
}

// The payload of one frame. A large one is mapped in huge pages where the
// system allows it: every fresh page costs a fault, and a configuration is
// thousands of them.
class Payload {
public:
    explicit Payload(std::size_t size) : m_size(size) {
#ifdef Q_OS_LINUX
        if (size >= kHugePage) {
            void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped != MAP_FAILED) {
                madvise(mapped, size, MADV_HUGEPAGE);
                m_data = static_cast<char*>(mapped);
                m_mapped = true;
                return;
            }
        }
#endif
        m_data = new char[std::max<std::size_t>(size, 1)];
    }
    ~Payload() {
#ifdef Q_OS_LINUX
        if (m_mapped) {
            munmap(m_data, m_size);
            return;
        }
#endif
        delete[] m_data;
    }
    Payload(const Payload&) = delete;
    Payload& operator=(const Payload&) = delete;

    char* data() { return m_data; }
    std::size_t size() const { return m_size; }

private:
    static constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    char* m_data = nullptr;
    std::size_t m_size;
    bool m_mapped = false;
};

// Reads the host's answer as it arrives: console lines go to the console
// at once, the last frame gives the outcome.
class AnswerReader {
public:
    AnswerReader(const ScriptLimits& limits, const ScriptConsole& console) : m_limits(limits), m_console(console) {}

    // Takes what the host has sent so far; false when it broke the protocol.
    bool feed(QIODevice& host) {
        while (!m_outcome) {
            if (!m_payload) {
                if (host.bytesAvailable() < qint64(scriptwire::kFrameHeaderSize)) return true;
                char head[scriptwire::kFrameHeaderSize];
                host.read(head, sizeof head);
                const scriptwire::FrameHeader header = scriptwire::readFrameHeader(head);
                if (header.length > maxLength(header.kind)) return false;
                m_kind = header.kind;
                m_payload.emplace(header.length);
                m_got = 0;
            }
            // Read straight into the frame's own buffer.
            const qint64 got = host.read(m_payload->data() + m_got, qint64(m_payload->size() - m_got));
            if (got > 0) m_got += std::size_t(got);
            if (m_got < m_payload->size()) return true;
            const bool taken = take(m_kind, std::string_view(m_payload->data(), m_payload->size()));
            m_payload.reset();
            if (!taken) return false;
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
    Frame m_kind = Frame::result;
    std::optional<Payload> m_payload;  // of the frame being read
    std::size_t m_got = 0;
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

Json readScriptAnswer(QIODevice& answer, const ScriptLimits& limits, const ScriptConsole& console) {
    AnswerReader reader(limits, console);
    if (!reader.feed(answer)) throw ScriptHostError(QStringLiteral("the script engine gave an answer that could not be read"));
    if (!reader.done()) throw ScriptHostError(QStringLiteral("the script engine ended without an answer"));
    return reader.outcome();
}

Json runScriptMain(const QString& script, const Json& config, const ScriptLimits& limits, const ScriptConsole& console) {
    QElapsedTimer clock;
    clock.start();
    const qint64 giveUpAfter = (limits.timeLimit + limits.stopGrace).count();
    const auto left = [&] { return int(std::clamp<qint64>(giveUpAfter - clock.elapsed(), 0, INT_MAX)); };

    QProcess host;
    host.setProgram(appPath().scriptHostPath());
#ifdef Q_OS_LINUX
    // Every run fills a fresh heap. In large pages, with large blocks taken
    // from the heap too, it costs hundreds of page faults instead of thousands.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString tunables = environment.value(QStringLiteral("GLIBC_TUNABLES"));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       (tunables.isEmpty() ? tunables : tunables + QLatin1Char(':')) +
                           QStringLiteral("glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432"));
    host.setProcessEnvironment(environment);
#endif
    host.setStandardErrorFile(QProcess::nullDevice());
    limitScriptProcess(host, processLimitsFor(limits));
    host.start(QIODevice::ReadWrite);

    // Measured while the host starts.
    std::size_t valuesSize = 0;
    try {
        valuesSize = scriptwire::encodedJsonSize(config);
    } catch (const std::invalid_argument& e) {
        throw ScriptError(QString::fromUtf8(e.what()));
    }
    // The engine's values of a configuration take more room than these bytes.
    if (valuesSize > limits.memoryLimit) throw ScriptMemoryError(ranOutOfMemory(limits));
    const std::string head = requestHead(script, valuesSize, limits);
    if (!host.waitForStarted(std::max(left(), 1000)))
        throw ScriptHostError(QStringLiteral("the script engine could not be started: ") + host.errorString());

    // Each piece is in the pipe before the next is made. A host that ended
    // meanwhile is told apart below, by what it answered.
    const std::function<void(std::string_view)> send = [&](std::string_view bytes) {
        host.write(bytes.data(), qint64(bytes.size()));
        while (host.bytesToWrite() > 0 && host.state() == QProcess::Running) {
            if (left() == 0) {
                stop(host);
                throw ScriptTimeoutError(timedOut(limits));
            }
            host.waitForBytesWritten(left());
        }
    };
    send(head);
    scriptwire::encodeJsonValue(config, kPiece, send);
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
