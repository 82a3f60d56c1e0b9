#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>

#include "common/json.h"
#include "common/timings.h"
#include "enum/enums.h"
#include "models/core_protocol.h"

namespace vantrel {

// A reply of the core, shared so that large answers are never copied on their way.
using CoreReply = std::shared_ptr<const ActionResult>;

// The JSON kind a request expects in the reply's "data".
enum class ReplyKind { any, text, boolean, object };

// The requests to the core in general: each waits for the core's connection,
// sends one message and waits for its reply. `CoreService` is the one
// implementation; `CoreController` is its typed facade.
class CoreHandlerInterface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The reply to `method`, or none: no connection within the connection
    // wait, no reply within the limit, or a reply whose data is not of `kind`.
    QCoro::Task<CoreReply> _invoke(ActionMethod method, Json data = nullptr, ReplyKind kind = ReplyKind::any,
                                   std::optional<Millis> timeout = std::nullopt);
    // The reply's text or yes/no; none as above.
    QCoro::Task<std::optional<QString>> invokeText(ActionMethod method, Json data = nullptr,
                                                   std::optional<Millis> timeout = std::nullopt);
    QCoro::Task<std::optional<bool>> invokeBool(ActionMethod method, Json data = nullptr);
    // Sends without waiting; the reply is ignored.
    void invokeIgnored(ActionMethod method);

    // Completed while a core is connected.
    virtual QFuture<void> completer() const = 0;
    // Sends at once and waits for the reply at most `timeout` (the request
    // limit when none); none when it did not come.
    virtual QCoro::Task<CoreReply> invoke(ActionMethod method, Json data, std::optional<Millis> timeout) = 0;

    // Starts the core and gives "".
    virtual QCoro::Task<QString> preload() = 0;
    virtual QCoro::Task<bool> shutdown(bool wait) = 0;
    // Shuts down and closes the pipe for good (at exit).
    virtual QCoro::Task<bool> destroy() = 0;
};

bool replyFits(const ActionResult& reply, ReplyKind kind);

}  // namespace vantrel
