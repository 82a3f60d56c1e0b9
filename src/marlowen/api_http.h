#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include "errors/errors.h"
#include "common/timings.h"
#include "enum/enum_traits.h"

namespace vantrel {

// Why an HTTP call of the service client failed. Only `connectionTimeout`
// and `connectionError` say that the request never reached a server.
#define MARLOWEN_HTTP_ERROR_KIND(X) \
    X(connectionTimeout) X(receiveTimeout) X(badCertificate) X(badResponse) X(cancel) X(connectionError) X(unknown)
VANTREL_ENUM(MarlowenHttpErrorKind, MARLOWEN_HTTP_ERROR_KIND)

// An error of the service client's HTTP calls. Its texts never hold a URL's
// query or user information.
class MarlowenHttpError : public AppError {
public:
    MarlowenHttpError(MarlowenHttpErrorKind kind, const QString& clientMessage, int statusCode = 0);

    MarlowenHttpErrorKind kind() const { return m_kind; }
    // The client's own words; may be empty.
    QString clientMessage() const { return m_clientMessage; }
    // The reply's status for `badResponse`, else 0.
    int statusCode() const { return m_statusCode; }
    // True when the request certainly did not reach a server.
    bool neverReachedServer() const;
    // The client's words, else the kind's name.
    QString messageOrKind() const;

private:
    MarlowenHttpErrorKind m_kind;
    QString m_clientMessage;
    int m_statusCode;
};

struct MarlowenHttpReply {
    int statusCode = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
};

struct MarlowenHttpCall {
    QByteArray verb = QByteArrayLiteral("GET");
    QByteArray body;
    Millis connectTimeout = timings().marlowenConnectTimeout;  // until the connection stands (TLS included)
    Millis receiveTimeout = timings().marlowenReceiveTimeout;  // without a byte of the answer
    qint64 maxBodyBytes = 32LL * 1024 * 1024;
    // Replies with a status from this on are errors (bad response).
    int firstFailingStatus = 500;
};

// Sends one request and gives its reply, or raises a MarlowenHttpError: no
// connection within the connect limit, no answer within the receive limit,
// a certificate that does not verify, a body above the size limit, or a
// status of `firstFailingStatus` or above.
QCoro::Task<MarlowenHttpReply> marlowenHttpCall(QNetworkAccessManager& client, QNetworkRequest request,
                                                MarlowenHttpCall call);

}  // namespace vantrel
