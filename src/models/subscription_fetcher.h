#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "errors/errors.h"

class QNetworkAccessManager;

namespace vantrel {

class DownloadProgress;

// The user stopped the download: nothing to report to them.
class DownloadCancelledError : public AppError {
public:
    using AppError::AppError;
};

// A downloaded subscription: the body and the response headers.
struct SubscriptionResponse {
    int statusCode = 0;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    // The value of a header, matched in any letter case; none when absent.
    std::optional<QString> header(const QByteArray& name) const;
};

// Downloads subscription URLs. Failures raise an AppError; its reason, when
// it has one, tells the user what happened. `progress`, when given, hears of
// every piece received, and its cancel stops the download
// (DownloadCancelledError).
class SubscriptionFetcher {
public:
    virtual ~SubscriptionFetcher() = default;
    virtual QCoro::Task<SubscriptionResponse> getFileResponseForUrl(QString url, DownloadProgress* progress = nullptr) = 0;
};

// The download over HTTP. It gives up when no data arrives for
// `timings().subscriptionStallTimeout`, when it still runs after
// `timings().subscriptionDownloadLimit`, and when the body grows beyond
// `maxBytes`, so a dead, trickling or endless server cannot hold a profile
// update forever.
class NetworkSubscriptionFetcher : public SubscriptionFetcher {
public:
    static constexpr qint64 kDefaultMaxBytes = 32LL * 1024 * 1024;

    // Uses `manager` when given (its proxy choice applies), else one of its own.
    explicit NetworkSubscriptionFetcher(QNetworkAccessManager* manager = nullptr, qint64 maxBytes = kDefaultMaxBytes);
    ~NetworkSubscriptionFetcher() override;

    QCoro::Task<SubscriptionResponse> getFileResponseForUrl(QString url, DownloadProgress* progress = nullptr) override;

    // Sent with every subscription download; servers pick the configuration format by it.
    static QByteArray userAgent();

private:
    std::unique_ptr<QNetworkAccessManager> m_ownManager;
    QNetworkAccessManager* m_manager;
    qint64 m_maxBytes;
};

}  // namespace vantrel
