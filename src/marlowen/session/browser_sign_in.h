#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "errors/errors.h"

namespace vantrel {

// Why a browser sign-in ended without a token.
class BrowserSignInError : public AppError {
public:
    enum class Kind { browserNotOpened, timedOut, cancelled };
    BrowserSignInError(Kind kind, const QString& message) : AppError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The landing page the browser shows once the app has the token.
QString marlowenLandingHtml();

// The browser sign-in: a loopback server on 127.0.0.1 whose one callback
// path ("/cb/" and 128 random bits) only this flow knows. Only a GET of that
// path with a non-empty "auth_data" ends the flow; any other request gets a
// 404 and the flow waits on, until its time limit. A new flow cancels the
// one still waiting. The callback address is a secret: it is never logged.
class MarlowenBrowserSignIn : public QObject {
    Q_OBJECT
public:
    // `openBrowser` opens an address in the external browser; false when it could not.
    explicit MarlowenBrowserSignIn(std::function<bool(const QUrl&)> openBrowser, QObject* parent = nullptr);
    ~MarlowenBrowserSignIn() override;

    // Opens the service's browser sign-in on `webOrigin` and gives the
    // "auth_data" of the callback. Raises BrowserSignInError.
    QCoro::Task<QString> signIn(QUrl webOrigin);
    // Ends a waiting flow (it raises its cancel error).
    void cancel();
    bool waiting() const { return bool(m_server); }

signals:
    void waitingChanged();

private:
    std::function<bool(const QUrl&)> m_openBrowser;
    QPointer<QObject> m_server;  // the waiting flow's CallbackServer
};

}  // namespace vantrel
