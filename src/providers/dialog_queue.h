#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "state/cell.h"

namespace vantrel {

// A dialog the app asks the views to show; the views answer with `close`.
struct DialogRequest {
    enum class Kind { message, custom };

    QString id;
    Kind kind = Kind::message;
    // message dialogs
    QString title;
    QString text;
    bool cancelable = true;
    QString cancelText;
    QString confirmText;
    // custom dialogs: a view (QML source) and its properties
    QString view;
    QVariantMap properties;
    bool blurBehind = true;

    bool operator==(const DialogRequest& o) const { return id == o.id; }
};

// The open dialogs, newest last. An answer of none means the dialog was
// dismissed (a tap outside it).
class DialogQueue {
public:
    using Answer = std::optional<QVariant>;

    // Opens a dialog and gives its answer when the views close it.
    QCoro::Task<Answer> open(DialogRequest request);
    void close(const QString& id, Answer answer);

    const Cell<std::vector<DialogRequest>>& dialogs() const { return m_dialogs; }

private:
    Cell<std::vector<DialogRequest>> m_dialogs;
    std::map<QString, std::shared_ptr<QPromise<Answer>>> m_pending;
};

}  // namespace vantrel
