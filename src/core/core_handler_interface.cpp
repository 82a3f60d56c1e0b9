/*
 * Takes a request through two waits, first for the connection and then for the reply, and checks
 * the JSON kind of the reply before handing it on. The typed helpers rest on that check and read
 * the value without one of their own. Each failure comes back as an empty reply, so a caller
 * cannot tell a missing connection from a late or unfit answer except by the log.
 */
#include "core/core_handler_interface.h"

#include <QPointer>

#include "common/log.h"
#include "common/task.h"
#include "core/future_wait.h"

namespace vantrel {

// Looks at the data alone, not at the result code: an error reply that carries text passes as
// text.
bool replyFits(const ActionResult& reply, ReplyKind kind) {
    switch (kind) {
    case ReplyKind::any:
        return true;
    case ReplyKind::text:
        return reply.data.is_string();
    case ReplyKind::boolean:
        return reply.data.is_boolean();
    case ReplyKind::object:
        return reply.data.is_object();
    }
    return false;
}

namespace {
const char* kindName(ReplyKind kind) {
    switch (kind) {
    case ReplyKind::any:
        return "any";
    case ReplyKind::text:
        return "String";
    case ReplyKind::boolean:
        return "bool";
    case ReplyKind::object:
        return "Map";
    }
    return "";
}
}  // namespace

QCoro::Task<CoreReply> CoreHandlerInterface::_invoke(ActionMethod method, Json data, ReplyKind kind,
                                                     std::optional<Millis> timeout) {
    QPointer<CoreHandlerInterface> self(this);
    const Millis connectWait = timings().coreConnectTimeout;
    const QFuture<void> connection = completer();
    auto waiting = finishedWithin(connection, connectWait);
    const bool connected = co_await std::move(waiting);
    // The object may have been destroyed during the wait, and the virtual invoke below needs it.
    if (!self) co_return CoreReply();
    if (!connected) {
        appLog(QStringLiteral("Invoke pre %1 timeout TimeoutException after %2 ms: no connection to the core")
                   .arg(enumName(method))
                   .arg(connectWait.count()),
               LogLevel::error);
        co_return CoreReply();
    }
    // `timeout` counts only from here, so a call can last the connection wait plus the reply
    // limit.
    auto requesting = invoke(method, std::move(data), timeout);
    CoreReply reply = co_await std::move(requesting);
    if (reply && !replyFits(*reply, kind)) {
        // Waiting on would only end at the limit with nothing.
        appLog(QStringLiteral("Core reply to %1 dropped: expected %2, got %3")
                   .arg(enumName(method), QLatin1String(kindName(kind)), jsonKindName(reply->data)),
               LogLevel::warning);
        co_return CoreReply();
    }
    co_return reply;
}

QCoro::Task<std::optional<QString>> CoreHandlerInterface::invokeText(ActionMethod method, Json data,
                                                                     std::optional<Millis> timeout) {
    auto requesting = _invoke(method, std::move(data), ReplyKind::text, timeout);
    const CoreReply reply = co_await std::move(requesting);
    if (!reply) co_return std::nullopt;
    // The get cannot meet another type, because _invoke has already dropped replies that are not
    // text.
    co_return fromStd(reply->data.get<std::string>());
}

QCoro::Task<std::optional<bool>> CoreHandlerInterface::invokeBool(ActionMethod method, Json data) {
    auto requesting = _invoke(method, std::move(data), ReplyKind::boolean);
    const CoreReply reply = co_await std::move(requesting);
    if (!reply) co_return std::nullopt;
    co_return reply->data.get<bool>();
}

void CoreHandlerInterface::invokeIgnored(ActionMethod method) {
    spawn(_invoke(method), QStringLiteral("core request ") + enumName(method));
}

}  // namespace vantrel
