/*
 * Runs the core and exchanges messages with it over a pipe. A request is entered in a table under
 * an id, sent as JSON, and completed when a reply with that id arrives; messages that are events
 * go to the event manager instead. Starting and stopping share one lock, so they do not
 * interleave, and a core is started through the helper or as a child process. Coroutines here
 * check a QPointer after waiting before they touch members, as the service may be gone by then.
 */
#include "core/core_service.h"

#include <string_view>
#include <unordered_map>

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>

#include "common/app_path.h"
#include "common/background.h"
#include "common/constants.h"
#include "errors/errors.h"
#include "common/log.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "common/utils.h"
#include "core/future_wait.h"
#include "core/platform_services.h"

#ifndef VANTREL_CORE_SHA256
#define VANTREL_CORE_SHA256 ""
#endif

namespace vantrel {

QString CoreLinkSettings::builtInCoreDigest() { return QStringLiteral(VANTREL_CORE_SHA256).toLower(); }

namespace {

ActionResult readActionResult(const QString& text) { return ActionResult::fromJson(parseJson(text)); }

const QString kCoreDone = QStringLiteral("core done");

// The enum's numeric value is the index, so the name table must keep the order of the enum.
std::string_view methodName(ActionMethod method) { return EnumTraits<ActionMethod>::names[std::size_t(method)]; }

// The method of a reply, without making a QString of its name.
std::optional<ActionMethod> methodNamed(std::string_view name) {
    // Built once, on first use. The keys are views into the enum's name table, not copies.
    static const auto byName = [] {
        std::unordered_map<std::string_view, ActionMethod> names;
        for (const ActionMethod method : enumValues<ActionMethod>()) names.emplace(methodName(method), method);
        return names;
    }();
    const auto it = byName.find(name);
    if (it == byName.end()) return std::nullopt;
    return it->second;
}

// What dumpJson(Action{method, data, id}.toJson()) gives, written directly:
// method names and ids need no escapes.
QByteArray requestText(ActionMethod method, const Json& data, const std::string& id) {
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // would throw.
    const std::string payload = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string_view name = methodName(method);
    QByteArray text;
    // The fixed pieces take 11 + 9 + 7 + 2 = 29 bytes, so 30 leaves room for them and the text
    // grows without a second allocation.
    text.reserve(qsizetype(30 + name.size() + payload.size() + id.size()));
    text.append("{\"method\":\"").append(name.data(), qsizetype(name.size()));
    text.append("\",\"data\":").append(payload.data(), qsizetype(payload.size()));
    text.append(",\"id\":\"").append(id.data(), qsizetype(id.size())).append("\"}");
    return text;
}

}  // namespace

// A text at or above the threshold is parsed in a worker and a shorter one in place. Either way a
// parse error reaches the caller as an exception from its co_await.
QCoro::Task<ActionResult> decodeActionResult(QString text) {
    if (text.size() >= kBackgroundJsonThreshold) {
        auto decoding = runInBackground([text = std::move(text)] { return readActionResult(text); });
        ActionResult result = co_await std::move(decoding);
        co_return result;
    }
    co_return readActionResult(text);
}

CoreService::CoreService(QString pipeName, std::unique_ptr<IpcServer> server, CoreEventManager& events,
                         CoreLinkSettings settings, QString corePath)
    : m_transport(std::move(pipeName), std::move(server)),
      m_events(events),
      m_helper(settings.helperPort, settings.expectedCoreDigest),
      m_corePath(corePath.isEmpty() ? appPath().corePath() : std::move(corePath)),
      m_disconnect(startedPromise<bool>()) {
    // The default check pings the helper; coreService() replaces it.
    m_checkIsAdmin = [this] { return m_helper.pingHelper(); };
    spawn(_initServer(), QStringLiteral("core service"));
}

CoreService::~CoreService() {
    // Requests still waiting end with nothing.
    m_requests.abandonAll();
    // Both callbacks capture `this`, so they are taken off the transport before the members go.
    m_transport.setDisconnectCallback(nullptr);
    m_transport.listenData(nullptr);
}

QCoro::Task<> CoreService::_initServer() {
    QPointer<CoreService> self(this);
    auto starting = m_transport.init();
    co_await std::move(starting);
    if (!self) co_return;
    m_transport.setDisconnectCallback([this] {
        _handleInvokeCrashEvent();
        // A promise can be finished only once, and a new one is made only by _shutdownImpl. A
        // second disconnection before the next shutdown therefore finds this one already finished.
        if (!m_disconnect->future().isFinished()) {
            m_disconnect->addResult(true);
            m_disconnect->finish();
        }
    });
    m_transport.listenData([this](const QByteArray& bytes) { onMessage(bytes); });
    m_serving = true;
}

void CoreService::onMessage(const QByteArray& bytes) {
    // Most messages are small, whole replies: they are read from their bytes
    // and answered at once. Anything else takes the general way below, which
    // reads it exactly as before (and logs what is wrong with it).
    if (!m_utf8.holdsPartialCharacter() && bytes.size() < kBackgroundJsonThreshold && bytes.isValidUtf8() &&
        takeReply(bytes))
        return;
    // One continuous UTF-8 stream: a character split across messages is joined.
    const QString text = m_utf8.decode(bytes);
    // The reset keeps one malformed message from spoiling the decoding of the next.
    if (m_utf8.hasError()) {
        m_utf8.resetState();
        appLog(QStringLiteral("Transport data stream error: malformed UTF-8 in a message of the core"), LogLevel::error);
        return;
    }
    spawn(handleMessage(text.trimmed()), QStringLiteral("core message"));
}

// Gives true when the message is dealt with, and false before anything was changed, so that
// onMessage can read the same bytes again the general way.
bool CoreService::takeReply(const QByteArray& bytes) {
    Json message = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, /*allow_exceptions=*/false);
    if (message.is_discarded() || !message.is_object()) return false;
    // Events (id ""), replies without an id and unusual ones go the general way.
    const auto id = message.find("id");
    if (id == message.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) return false;
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string()) return false;
    const std::optional<ActionMethod> known = methodNamed(method->get_ref<const std::string&>());
    if (!known) return false;
    // A missing or null code counts as success, 0 is success and -1 is error; a code of 1, for
    // example, is left to the general way.
    ResultType code = ResultType::success;
    if (const auto it = message.find("code"); it != message.end() && !it->is_null()) {
        if (!it->is_number_integer()) return false;
        const std::int64_t value = it->get<std::int64_t>();
        if (value != 0 && value != -1) return false;
        code = value == 0 ? ResultType::success : ResultType::error;
    }
    const std::string& idText = id->get_ref<const std::string&>();
    RequestTable::Request* request = m_requests.find(idText);
    if (!request) return true;  // nobody waits for it (any more): dropped
    auto result = std::make_shared<ActionResult>();
    result->method = *known;
    result->id = QString::fromStdString(idText);
    result->code = code;
    // Moving the data out leaves `idText` valid, since it refers to another member of the message.
    if (const auto data = message.find("data"); data != message.end()) result->data = std::move(*data);
    m_requests.complete(*request, std::move(result));
    return true;
}

// Takes the text by value because the task outlives the call that spawned it. Replies are matched
// by id, so a large one still being decoded may be overtaken by a later one.
QCoro::Task<> CoreService::handleMessage(QString text) {
    QPointer<CoreService> self(this);
    std::optional<ActionResult> result;
    try {
        auto decoding = decodeActionResult(std::move(text));
        result = co_await std::move(decoding);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("Failed to parse transport data: ") + errorText(e), LogLevel::error);
        co_return;
    }
    if (!self) co_return;
    handleResult(std::move(*result));
}

void CoreService::handleResult(ActionResult result) {
    if (result.isEvent()) {
        try {
            m_events.sendEvent(CoreEvent::fromJson(result.data));
        } catch (const std::exception& e) {
            appLog(QStringLiteral("Failed to parse transport data: ") + errorText(e), LogLevel::error);
        }
        return;
    }
    if (!result.id) return;
    // The lookup needs the id, so it comes before the result is moved into the shared reply.
    RequestTable::Request* request = m_requests.find(result.id->toStdString());
    if (!request) return;
    m_requests.complete(*request, std::make_shared<const ActionResult>(std::move(result)));
}

QCoro::Task<CoreReply> CoreService::invoke(ActionMethod method, Json data, std::optional<Millis> timeout) {
    const Millis limit = timeout.value_or(timings().requestTimeout);
    // At the limit the caller gets nothing, and the request leaves the table:
    // a reply after that finds nobody and is dropped.
    RequestTable::Request request;
    // Entered before sending, so that even a prompt reply finds its request. The table refers to
    // this local object, which must therefore stay in the coroutine's frame until the reply has
    // been awaited.
    m_requests.add(request, methodName(method), limit);
    QByteArray text = requestText(method, data, request.id());
    if (completer().isFinished()) m_transport.send(text);
    else spawn(sendWhenConnected(std::move(text), request.id(), limit), QStringLiteral("core send"));
    auto replying = request.reply();
    CoreReply reply = co_await replying;
    co_return reply;
}

// Takes the id and not the request itself, because the request belongs to invoke and may have
// ended during the wait.
QCoro::Task<> CoreService::sendWhenConnected(QByteArray text, std::string id, Millis limit) {
    QPointer<CoreService> self(this);
    auto waiting = finishedWithin(completer(), limit);
    const bool connected = co_await std::move(waiting);
    if (!self || !connected) co_return;
    // A request that already ended is not sent to a core that came later.
    if (!m_requests.isWaiting(id)) co_return;
    m_transport.send(text);
}

// Used for a lost connection, a failed start and a core that never connects; listeners get the
// same text for all three.
void CoreService::_handleInvokeCrashEvent() { m_events.sendEvent(CoreEvent{CoreEventType::crash, toStd(kCoreDone)}); }

void CoreService::_clearCompleter() { m_requests.abandonAll(); }

// ---- start and shutdown ------------------------------------------------------------

QFuture<void> CoreService::start() {
    // Callers that arrive during a start share its future, so two starts never run side by side.
    if (m_startInFlight) return m_startInFlight->future();
    auto promise = startedPromise<void>();
    // Set before the spawn, because runStart compares against it at its end and may get there
    // before spawn returns.
    m_startInFlight = promise;
    spawn(runStart(promise), QStringLiteral("core start"));
    return promise->future();
}

QCoro::Task<> CoreService::runStart(std::shared_ptr<QPromise<void>> promise) {
    QPointer<CoreService> self(this);
    try {
        // The lock makes a start wait for a running shutdown, and a shutdown for a running start.
        std::function<QCoro::Task<>()> task = [this] { return _startImpl(); };
        auto running = m_lock.run(task);
        co_await std::move(running);
    } catch (...) {
        promise->setException(std::current_exception());
    }
    // Reached after an exception too; without it those waiting on the shared future would never
    // wake.
    promise->finish();
    if (self && m_startInFlight == promise) m_startInFlight.reset();
}

QCoro::Task<QString> CoreService::preload() {
    const QFuture<void> starting = start();
    co_await starting;
    co_return QString();
}

// Runs with m_lock held. With admin rights it asks the helper first, and falls back to a child
// process if the helper does not start the core. A core that fails to come up is reported by log
// and crash event, not by an exception, so the normal end of a start does not prove that a core is
// connected.
QCoro::Task<> CoreService::_startImpl() {
    QPointer<CoreService> self(this);
    if (m_process) {
        // The old core must be gone first: while it holds the pipe, the new one would be refused.
        auto stopping = _shutdownImpl(true);
        // This is _shutdownImpl and not shutdown, which would ask for the lock this start already
        // holds.
        co_await std::move(stopping);
        if (!self) co_return;
    }
    auto checking = m_checkIsAdmin();
    const bool admin = co_await std::move(checking);
    if (!self) co_return;
    const QString arg = m_transport.coreArgument();
    if (admin) {
        auto asking = m_helper.startCoreByHelper(m_corePath, arg);
        const bool started = co_await std::move(asking);
        if (!self) co_return;
        if (started) {
            // A core started by the helper is not our child, so there is no exit to watch, only
            // the connection and the time limit.
            auto waiting = waitForCore(nullptr);
            co_await std::move(waiting);
            co_return;
        }
    }

    auto process = std::make_unique<QProcess>();
    process->setProgram(m_corePath);
    process->setArguments({arg});
    process->setStandardOutputFile(QProcess::nullDevice());
    // Hooked up before the start so that the first lines of error output are not missed.
    logStandardError(process.get());
    QProcess* raw = process.get();
    {
        // The signals are connected before start(), which may already emit one. If the state is
        // past Starting when it returns, the wait is skipped, as nothing more would wake it.
        WaitRelay relay;
        QObject::connect(raw, &QProcess::started, &relay, &WaitRelay::fire);
        QObject::connect(raw, &QProcess::errorOccurred, &relay, &WaitRelay::fire);
        raw->start();
        if (raw->state() == QProcess::Starting) {
            auto starting = relay.wait(timings().coreStartTimeout);
            co_await std::move(starting);
        }
    }
    if (!self) co_return;
    // The state decides, not the signal that woke the wait: a process still Starting at the time
    // limit counts as failed too.
    const bool started = raw->state() == QProcess::Running;
    if (!started) {
        appLog(QStringLiteral("Failed to start core process: ") + raw->errorString(), LogLevel::error);
        retire(std::move(process));
        _handleInvokeCrashEvent();
        co_return;
    }
    // Stored before the wait, because waitForCore retires m_process if the child exits early.
    m_process = std::move(process);
    auto waiting = waitForCore(raw);
    co_await std::move(waiting);
}

QCoro::Task<> CoreService::waitForCore(QProcess* process) {
    QPointer<CoreService> self(this);
    // The child may be deleted during the wait; a null pointer then makes `exited` give false.
    QPointer<QProcess> child(process);
    const QFuture<void> connection = completer();
    const auto exited = [&child] { return child && child->state() == QProcess::NotRunning; };
    if (!connection.isFinished() && !exited()) {
        // The connection, the child's exit or the time limit, whichever comes first.
        QFutureWatcher<void> watcher;
        WaitRelay relay;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &relay, &WaitRelay::fire);
        if (child) QObject::connect(child.get(), &QProcess::finished, &relay, &WaitRelay::fire);
        // Set after the signal is connected, so that a connection completed in between is not
        // missed.
        watcher.setFuture(connection);
        auto waiting = relay.wait(timings().coreStartTimeout);
        co_await std::move(waiting);
    }
    if (!self) co_return;
    // A cancelled future may also count as finished, hence the second test.
    if (connection.isFinished() && !connection.isCanceled()) co_return;
    if (exited()) {
        appLog(QStringLiteral("Core exited before it connected (exit code %1)").arg(child->exitCode()), LogLevel::error);
        // Retired only if m_process still holds this child. In the other branch a child that is
        // merely slow stays in m_process, and the next start shuts it down first.
        if (m_process.get() == child.get()) retire(std::move(m_process));
    } else {
        appLog(QStringLiteral("Core did not connect within %1 ms").arg(timings().coreStartTimeout.count()),
               LogLevel::error);
    }
    _handleInvokeCrashEvent();
}

QCoro::Task<bool> CoreService::shutdown(bool wait) {
    std::function<QCoro::Task<bool>()> task = [this, wait] { return _shutdownImpl(wait); };
    auto running = m_lock.run(task);
    const bool done = co_await std::move(running);
    co_return done;
}

// Expects m_lock to be held. The new promise is made before anything can end the connection, so
// that the disconnection waited for below is the one of this shutdown.
QCoro::Task<bool> CoreService::_shutdownImpl(bool wait) {
    QPointer<CoreService> self(this);
    m_disconnect = startedPromise<bool>();
    const QFuture<bool> disconnection = m_disconnect->future();
    auto stopping = m_helper.stopCoreByHelper();
    co_await std::move(stopping);
    if (!self) co_return false;
    // Read before disconnected() is called, since the answer afterwards would no longer tell
    // whether there was a connection to lose.
    const bool wasConnected = m_transport.isConnected();
    m_transport.disconnected();
    // The move leaves m_process empty, so the next start does not try to stop this core again.
    if (m_process) retire(std::move(m_process));
    _clearCompleter();
    // Without a connection there is no disconnection to wait for.
    if (!wait || !wasConnected) co_return true;
    // A core that lingers is killed after the shutdown bound (see retire).
    const Millis bound = timings().coreShutdownTimeout + timings().coreKillGrace;
    // If the two parts were 3000 and 1000 ms, a lingering core would be killed at about 3000 and
    // the wait would end at 4000, leaving the last 1000 for the disconnection to arrive.
    auto waiting = finishedWithin(disconnection, bound);
    const bool gone = co_await std::move(waiting);
    if (!gone) appLog(QStringLiteral("Core did not disconnect within %1 ms of its shutdown").arg(bound.count()), LogLevel::warning);
    co_return gone;
}

// Does not wait for the core to disconnect; the pipe is closed only once the shutdown has let go
// of the core and its requests.
QCoro::Task<bool> CoreService::destroy() {
    QPointer<CoreService> self(this);
    auto stopping = shutdown(false);
    co_await std::move(stopping);
    if (!self) co_return false;
    auto closing = m_transport.close();
    co_await std::move(closing);
    co_return true;
}

// Ownership passes from the unique_ptr to the Qt parent, so the process object outlives this call
// and deletes itself when the core has exited. If the service dies first, it takes the object with
// it.
void CoreService::retire(std::unique_ptr<QProcess> process) {
    QProcess* child = process.release();
    child->setParent(this);
    if (child->state() == QProcess::NotRunning) {
        // A process that is not running will send no further finished signal, so its deletion is
        // arranged here.
        child->deleteLater();
        return;
    }
    QObject::connect(child, &QProcess::finished, child, &QObject::deleteLater);
#ifdef Q_OS_WIN
    child->kill();  // a console program has no window to close
#else
    child->terminate();
#endif
    // The child is the timer's context: if it is deleted before the time is up, the call is
    // dropped and the captured pointer is not used.
    QTimer::singleShot(timings().coreShutdownTimeout, child, [child] {
        if (child->state() == QProcess::NotRunning) return;
        appLog(QStringLiteral("Core still running after its shutdown; killing it"), LogLevel::warning);
        child->kill();
    });
}

void CoreService::logStandardError(QProcess* process) {
    // Decoder and remainder are shared by both connections below, so a character or line split
    // between two reads is joined. After "ab\ncd", "ab" is logged and "cd" waits for the next
    // read.
    auto decoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
    auto partial = std::make_shared<QString>();
    const auto logLines = [process, decoder, partial](bool flush) {
        *partial += decoder->decode(process->readAllStandardError());
        qsizetype newline;
        // With `flush`, a last line without a newline is logged as well; emptying `partial` then
        // ends the loop.
        while ((newline = partial->indexOf(QLatin1Char('\n'))) >= 0 || (flush && !partial->isEmpty())) {
            QString line = newline >= 0 ? partial->left(newline) : *partial;
            partial->remove(0, newline >= 0 ? newline + 1 : partial->size());
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (!line.trimmed().isEmpty()) appLog(line, LogLevel::warning);
        }
    };
    QObject::connect(process, &QProcess::readyReadStandardError, process, [logLines] { logLines(false); });
    // The exit is the last chance to log an unfinished line.
    QObject::connect(process, &QProcess::finished, process, [logLines] { logLines(true); });
}

CoreService& coreService() {
    // Lives for the process; the exit path calls destroy().
    static CoreService* instance = [] {
        auto* service = new CoreService(windowsPipeName(), createIpcServer(), coreEventManager(), CoreLinkSettings{});
        // Replacing the check here is early enough: the constructor only stores it, and its first
        // use is in a start.
        service->setCheckIsAdmin([] { return systemOps().checkIsAdmin(); });
        return service;
    }();
    return *instance;
}

}  // namespace vantrel
