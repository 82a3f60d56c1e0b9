#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "common/log.h"
#include "marlowen/marlowen_api.h"
#include "providers/global_state.h"

namespace vantrel {

namespace feedback {

// How many of the newest log entries go with a message.
inline constexpr std::size_t kLogLines = 120;

// A log line as it may leave the machine: addresses keep only their scheme
// and host, values of secret-like keys and bearer tokens are masked, and
// each of `secrets` (the token) is masked wherever it appears.
QString cleanedLine(QString text, const QStringList& secrets);

// The block sent after the user's text: the version line (left out when the
// version is unknown), the header and the newest entries, oldest first.
QString diagnostics(const PackageInfo& info, std::span<const Log> logs, const QStringList& secrets);

}  // namespace feedback

// The feedback sheet's form: the message, the sending flag and the send.
// The sheet closes on `sent`; a failure keeps it open with the text.
class FeedbackForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)

public:
    // What the form reads and calls; the app's by default.
    struct Services {
        std::function<std::optional<QString>()> token;
        std::function<QCoro::Task<MarlowenOutcome>(QString token, QString message)> send;
        std::function<PackageInfo()> packageInfo;
        std::function<std::vector<Log>()> logs;
        std::function<void(const QString&)> notify;
    };

    explicit FeedbackForm(QObject* parent = nullptr);
    ~FeedbackForm() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool submitting() const { return m_submitting; }

    Q_INVOKABLE void submit();
    // The same, for a caller that waits: true when the service took it.
    QCoro::Task<bool> submitAsync();

    void setServices(Services services) { m_services = std::move(services); }
    static Services appServices();

signals:
    void textChanged();
    void submittingChanged();
    void sent();

private:
    void setSubmitting(bool on);

    QString m_text;
    bool m_submitting = false;
    Services m_services;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
