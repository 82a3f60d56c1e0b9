/*
 * Runs one browser sign-in at a time: a server on loopback waits for the service to redirect the
 * browser back with the token, and a coroutine waits for that server. signIn() cancels an older
 * flow, starts a CallbackServer, sends its address along as the redirect and suspends until
 * ended() fires or the time limit passes. The server records how the flow went and signIn() turns
 * that into the token or an error. The outcome leaves `waiting` at most once, so the first of
 * callback and cancel decides.
 */
#include "marlowen/session/browser_sign_in.h"

#include <QAbstractHttpServer>
#include <QCoroSignal>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include "common/log.h"
#include "common/timings.h"
#include "l10n/app_localizations.h"

namespace vantrel {

// Both localised parts land inside the body as raw markup, unescaped, so a translation has to be
// valid HTML. The script asks the browser to close the page after 1.2 seconds.
QString marlowenLandingHtml() {
    const AppLocalizations& l = AppLocalizations::current();
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>Marlowen</title></head>"
               "<body style=\"font-family:system-ui,-apple-system,'Segoe UI',sans-serif;background:#0B0B12;color:#fff;"
               "display:flex;align-items:center;justify-content:center;min-height:100vh;margin:0;text-align:center\">") +
           l.mwOauthSuccessHtmlHead() + l.mwOauthSuccessHtmlBody() +
           QStringLiteral("<script>setTimeout(function(){window.close();},1200);</script></body></html>");
}

// One flow's server. It answers every request itself and ends the flow only
// on its own callback.
class CallbackServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    // `waiting` is the starting value and also what remains after a timeout, which signIn()
    // reports as timedOut.
    enum class Outcome { waiting, received, cancelled };

    CallbackServer() {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        QString secret;
        // Each word is padded to 8 hex digits (0x1f gives "0000001f"), so the secret is 32
        // characters long whatever the values.
        for (quint32 word : words) secret += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
        m_path = QStringLiteral("/cb/") + secret;
    }

    bool start() {
        auto* tcp = new QTcpServer(this);
        // Port 0 lets the system pick a free port, so the real one is known only after listen()
        // and is read back below.
        if (!tcp->listen(QHostAddress::LocalHost, 0)) return false;
        bind(tcp);
        m_port = tcp->serverPort();
        return true;
    }

    // Usable only after start() has succeeded; until then the port is still 0.
    QUrl callbackUrl() const {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_port);
        url.setPath(m_path);
        return url;
    }

    Outcome outcome() const { return m_outcome; }
    const QString& authData() const { return m_authData; }

    void cancel() { end(Outcome::cancelled); }

    // Stops listening at once; the answered connection may finish before the server goes.
    void close() {
        for (QTcpServer* tcp : servers()) tcp->close();
        QTimer::singleShot(timings().marlowenBrowserCloseGrace, this, &QObject::deleteLater);
    }

signals:
    void ended();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        QHttpServerResponder responder = makeResponder(request, socket);
        const QString authData = QUrlQuery(request.url()).queryItemValue(QStringLiteral("auth_data"), QUrl::FullyDecoded);
        // The outcome test comes first so that a repeated callback, such as a page reload after
        // the token arrived, gets a 404 and cannot replace the token.
        if (m_outcome != Outcome::waiting || request.method() != QHttpServerRequest::Method::Get ||
            request.url().path() != m_path || authData.isEmpty()) {
            responder.write(QHttpServerResponder::StatusCode::NotFound);
            return true;
        }
        responder.write(marlowenLandingHtml().toUtf8(), QByteArrayLiteral("text/html; charset=utf-8"));
        QObject::connect(socket, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
        // disconnectFromHost() lets the written page go out before the socket closes.
        socket->disconnectFromHost();
        // The token is stored before end(), because ended() can wake signIn(), which reads it.
        m_authData = authData;
        end(Outcome::received);
        return true;
    }
    // handleRequest() returns true on both of its paths, so this is only the fallback the base
    // class requires.
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    void end(Outcome outcome) {
        if (m_outcome != Outcome::waiting) return;
        m_outcome = outcome;
        emit ended();
    }

    QString m_path;
    quint16 m_port = 0;
    Outcome m_outcome = Outcome::waiting;
    QString m_authData;
};

MarlowenBrowserSignIn::MarlowenBrowserSignIn(std::function<bool(const QUrl&)> openBrowser, QObject* parent)
    : QObject(parent), m_openBrowser(std::move(openBrowser)) {}

MarlowenBrowserSignIn::~MarlowenBrowserSignIn() { cancel(); }

// The header knows the server only as a QObject; the cast holds because signIn() is the one place
// that sets m_server, always to a CallbackServer.
void MarlowenBrowserSignIn::cancel() {
    if (m_server) static_cast<CallbackServer*>(m_server.data())->cancel();
}

QCoro::Task<QString> MarlowenBrowserSignIn::signIn(QUrl webOrigin) {
    const AppLocalizations& l = AppLocalizations::current();
    cancel();
    // The server has no parent, so the flow must end it itself: by delete when it cannot listen,
    // otherwise through finish(). The QPointer turns null if the server goes earlier.
    QPointer<CallbackServer> server = new CallbackServer();
    if (!server->start()) {
        delete server;
        throw AppError(QStringLiteral("the browser sign-in could not listen on loopback"));
    }
    m_server = server.data();
    emit waitingChanged();

    QUrl page(webOrigin);
    // Trailing slashes are dropped so the joined path has no double one: "/app/" becomes "/app",
    // and "/" becomes empty.
    QString base = page.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    page.setPath(base + QStringLiteral("/api/v2/passport/auth/google"));
    // The callback address is encoded whole (":" as "%3A", "/" as "%2F") so that it stays a single
    // query value.
    page.setQuery(QStringLiteral("redirect=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(server->callbackUrl().toString(QUrl::FullyEncoded))),
                  QUrl::StrictMode);

    // Whatever happens below, the flow's server goes.
    const auto finish = [this, server] {
        if (server) server->close();
        // A newer flow may already have put its own server in m_server; then only this flow's
        // server is closed and the waiting state stays.
        if (server && m_server == server.data()) {
            m_server = nullptr;
            emit waitingChanged();
        }
    };
    if (!m_openBrowser(page)) {
        finish();
        throw BrowserSignInError(BrowserSignInError::Kind::browserNotOpened, l.mwCannotOpenBrowser());
    }
    appLog(QStringLiteral("marlowen: browser sign-in opened, waiting for its callback"));
    // If the flow ended while the browser was being opened, ended() has already fired and waiting
    // for it would last until the limit.
    if (server->outcome() == CallbackServer::Outcome::waiting) {
        auto waiting = qCoro(server.data(), &CallbackServer::ended, timings().marlowenBrowserSignInLimit);
        co_await std::move(waiting);
    }
    // A server that vanished during the wait counts as cancelled.
    const CallbackServer::Outcome outcome = server ? server->outcome() : CallbackServer::Outcome::cancelled;
    // Copied before finish(), which schedules the server's deletion.
    const QString authData = server ? server->authData() : QString();
    finish();
    switch (outcome) {
    case CallbackServer::Outcome::received: co_return authData;
    case CallbackServer::Outcome::cancelled:
        throw BrowserSignInError(BrowserSignInError::Kind::cancelled, QStringLiteral("browser sign-in cancelled"));
    case CallbackServer::Outcome::waiting: break;
    }
    throw BrowserSignInError(BrowserSignInError::Kind::timedOut, QStringLiteral("browser sign-in timed out"));
}

}  // namespace vantrel

#include "browser_sign_in.moc"
