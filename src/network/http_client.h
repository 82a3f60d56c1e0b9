#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include "common/timings.h"
#include "network/cancel_token.h"

namespace vantrel {

// An HTTP client of the app. Every request it sends carries a User-Agent
// (the request's own, else the client's default) and verifies the server's
// certificate against the system's trust store, whichever proxy it takes.
class HttpClient : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit HttpClient(std::function<QByteArray()> defaultUserAgent, QObject* parent = nullptr);
    // Ends the replies still running, so whoever awaits them goes on.
    ~HttpClient() override;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    std::function<QByteArray()> m_defaultUserAgent;
};

// How an HTTP call ended.
enum class HttpFailure {
    none,
    badResponse,     // a status outside 200 to 299
    timeout,         // the caller's limit passed
    cancelled,       // the caller's token was cancelled
    badCertificate,  // the server's certificate did not verify
    connection,      // no connection, refused, reset, host not found …
    unknown,         // anything else the network layer reports
};

struct HttpResponse {
    int statusCode = 0;  // 0 when no response came
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    HttpFailure failure = HttpFailure::none;
    QString errorText;  // for logs; never holds the URL's query or user information

    bool ok() const { return failure == HttpFailure::none; }
};

struct HttpCallOptions {
    QByteArray verb = QByteArrayLiteral("GET");
    QByteArray body;
    std::optional<Millis> limit;  // for the whole call
    std::optional<CancelToken> cancelToken;
};

// Sends one request and gives its whole answer. Never raises: failures are
// told in the response.
QCoro::Task<HttpResponse> httpCall(QNetworkAccessManager& client, QNetworkRequest request, HttpCallOptions options = {});

// The URL as logs may show it: without user information, query and fragment.
QString redactedUrl(const QUrl& url);

}  // namespace vantrel
