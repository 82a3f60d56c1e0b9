/*
 * Sends the user's feedback together with a block of recent log lines that are masked first.
 * `submit` spawns `submitAsync`, which takes the token, has `diagnostics` build the block and
 * awaits the `send` service; `diagnostics` puts each log payload through `cleanedLine`. The form
 * reaches the session, the logs and the notifier through its `Services` functions, so
 * `setServices` can swap them without a change here. The submitting flag, raised before the await,
 * turns away a second send while one is running.
 */
#include "views/me/feedback_form.h"

#include <QRegularExpression>

#include "common/task.h"
#include "l10n/app_localizations.h"
#include "marlowen/session/marlowen_session.h"
#include "providers/app_container.h"

namespace vantrel {

namespace feedback {

QString cleanedLine(QString text, const QStringList& secrets) {
    static const QString mask = QStringLiteral("***");
    // Known secrets go first, while the text is still whole; the later steps cut and rewrite it.
    // One shorter than 4 characters is skipped, as it would also hit ordinary words.
    for (const QString& secret : secrets)
        if (secret.size() >= 4) text.replace(secret, mask);
    // An address keeps its scheme and host: subscription links carry their
    // secret in the path or the query, and user info is a password.
    static const QRegularExpression address(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9+.\-]*)://([^\s/?#"'<>]*)([^\s"'<>]*))"));
    QString cleaned;
    qsizetype from = 0;
    // Text between matches is copied as it is and each address is rebuilt from its captures:
    // `user:pw@host` followed by `/a?b=c` comes out as `host/…`, and a bare host gets no suffix.
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        cleaned += QStringView(text).mid(from, m.capturedStart() - from);
        QString host = m.captured(2);
        // The last `@` ends the user info, so a password that itself contains `@` is dropped
        // whole.
        if (const qsizetype at = host.lastIndexOf(QLatin1Char('@')); at >= 0) host = host.mid(at + 1);
        cleaned += m.captured(1) + QStringLiteral("://") + host;
        if (!m.captured(3).isEmpty()) cleaned += QStringLiteral("/…");
        from = m.capturedEnd();
    }
    cleaned += QStringView(text).mid(from);
    static const QRegularExpression bearer(QStringLiteral(R"(\b(Bearer)\s+[A-Za-z0-9._~+/=\-]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Runs before the keyed pattern, whose third group keeps the word Bearer. `Authorization:
    // Bearer abc` becomes `Authorization: Bearer ***` here and passes through the next step
    // unchanged; without that group the word would be masked as the value.
    cleaned.replace(bearer, QStringLiteral("\\1 ***"));
    static const QRegularExpression keyed(
        QStringLiteral(R"(\b(token|access_token|auth_data|authorization|password|passwd|secret|api[_-]?key)("?\s*[=:]\s*"?)((?:Bearer\s+)?)([^\s"'&;,}]+))"),
        QRegularExpression::CaseInsensitiveOption);
    cleaned.replace(keyed, QStringLiteral("\\1\\2\\3***"));
    return cleaned;
}

QString diagnostics(const PackageInfo& info, std::span<const Log> logs, const QStringList& secrets) {
    const auto& l = AppLocalizations::current();
    QString block;
    if (!info.version.isEmpty()) block += l.mwVersionBuildWith(info.version, info.buildNumber) + QLatin1Char('\n');
    block += l.mwRecentLogsHeader() + QLatin1Char('\n');
    // The sizes are unsigned, so they are compared before subtracting to avoid wrapping. With 200
    // entries `first` is 80 and entries 80 to 199 are sent.
    const std::size_t first = logs.size() > kLogLines ? logs.size() - kLogLines : 0;
    for (std::size_t i = first; i < logs.size(); ++i) {
        const Log& log = logs[i];
        block += log.dateTime + QStringLiteral(" [") + enumName(log.logLevel) + QStringLiteral("] ") +
                 cleanedLine(log.payload, secrets) + QLatin1Char('\n');
    }
    return block;
}

}  // namespace feedback

FeedbackForm::FeedbackForm(QObject* parent) : QObject(parent), m_services(appServices()) {}

FeedbackForm::~FeedbackForm() = default;

FeedbackForm::Services FeedbackForm::appServices() {
    // The functions look up the session and the container when called, not when the form is made,
    // so either may appear or go away in between.
    Services s;
    s.token = [] { return signInToken(marlowenSession()); };
    s.send = [](QString token, QString message) -> QCoro::Task<MarlowenOutcome> {
        MarlowenSession* session = marlowenSession();
        // A missing session is reported as an ordinary failed outcome, so `submitAsync` needs no
        // separate path for it.
        if (!session) co_return MarlowenOutcome{AppLocalizations::current().mwSubmitFailedRetry(), false};
        auto sending = session->api().submitFeedback(std::move(token), std::move(message));
        co_return co_await std::move(sending);
    };
    s.packageInfo = [] { return globalState().packageInfo(); };
    s.logs = []() -> std::vector<Log> {
        AppContainer* c = globalState().containerIfAttached();
        return c ? c->app.logsProvider()->list() : std::vector<Log>{};
    };
    s.notify = [](const QString& text) { globalState().showNotifier(text); };
    return s;
}

void FeedbackForm::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    emit textChanged();
}

void FeedbackForm::setSubmitting(bool on) {
    if (on == m_submitting) return;
    m_submitting = on;
    emit submittingChanged();
}

void FeedbackForm::submit() { spawn(submitAsync(), QStringLiteral("send feedback")); }

QCoro::Task<bool> FeedbackForm::submitAsync() {
    // The flag is tested here and raised before the first await. The return for a missing token
    // comes before that, so it has nothing to lower.
    if (m_submitting) co_return false;
    const auto& l = AppLocalizations::current();
    const std::optional<QString> token = m_services.token();
    if (!token) {
        m_services.notify(l.mwSignInBeforeFeedback());
        co_return false;
    }
    setSubmitting(true);
    const std::vector<Log> logs = m_services.logs();
    // The token is passed as a secret because a log line may contain it.
    const QString block = feedback::diagnostics(m_services.packageInfo(), logs, QStringList{*token});
    const QString message = l.mwFeedbackBodyWith(m_text.trimmed(), block);
    // `m_alive` dies with the form, so this weak pointer tells after the await whether `this` may
    // still be used. It must be taken before the await.
    const std::weak_ptr<int> alive = m_alive;
    const std::function<void(const QString&)> notify = m_services.notify;
    auto sending = m_services.send(*token, message);
    const MarlowenOutcome outcome = co_await std::move(sending);
    // The sheet may be gone: then nothing of it changes.
    if (alive.expired()) co_return outcome.ok;
    // `sent` goes out last because the sheet closes on it; the value returned afterwards is a
    // local of the coroutine, not of the form.
    setSubmitting(false);
    notify(outcome.message);
    if (outcome.ok) emit sent();
    co_return outcome.ok;
}

}  // namespace vantrel
