#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class QNetworkAccessManager;

namespace vantrel {

// A downloaded subscription: the body and the response headers.
struct SubscriptionResponse {
    int statusCode = 0;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    // The value of a header, matched in any letter case; none when absent.
    std::optional<QString> header(const QByteArray& name) const;
};

// Downloads subscription URLs. Failures raise an AppError whose message is
// meant for the user.
class SubscriptionFetcher {
public:
    virtual ~SubscriptionFetcher() = default;
    virtual QCoro::Task<SubscriptionResponse> getFileResponseForUrl(QString url) = 0;
};

// The download over HTTP. It gives up when no data arrives for
// `timings().subscriptionStallTimeout` and when the body grows beyond
// `maxBytes`, so a dead or endless server cannot hold a profile update forever.
class NetworkSubscriptionFetcher : public SubscriptionFetcher {
public:
    static constexpr qint64 kDefaultMaxBytes = 32LL * 1024 * 1024;

    // Uses `manager` when given (its proxy choice applies), else one of its own.
    explicit NetworkSubscriptionFetcher(QNetworkAccessManager* manager = nullptr, qint64 maxBytes = kDefaultMaxBytes);
    ~NetworkSubscriptionFetcher() override;

    QCoro::Task<SubscriptionResponse> getFileResponseForUrl(QString url) override;

    // Sent with every subscription download; servers pick the configuration format by it.
    static QByteArray userAgent();

private:
    std::unique_ptr<QNetworkAccessManager> m_ownManager;
    QNetworkAccessManager* m_manager;
    qint64 m_maxBytes;
};

}  // namespace vantrel
