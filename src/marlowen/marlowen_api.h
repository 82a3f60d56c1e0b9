#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include "common/json.h"
#include "marlowen/api_http.h"
#include "marlowen/plan.h"
#include "marlowen/records.h"
#include "network/request.h"

namespace vantrel {

// The reply of one operation: its status and the body read as JSON.
struct MarlowenApiReply {
    int statusCode = 0;
    QByteArray body;
    Json json;  // null when the body is not JSON

    bool isObject() const { return json.is_object(); }
    // The object's "data" member (null when absent or not an object).
    const Json& data() const;
    // The object's "message" member as text, when present.
    std::optional<QString> message() const;
};

struct MarlowenSubscribeBundle {
    std::optional<int> status;
    std::optional<QString> subscribeUrl;
    std::optional<MarlowenUser> user;
};

// The outcome of a change: a text for the user and whether it worked.
struct MarlowenOutcome {
    QString message;
    bool ok = false;
    bool operator==(const MarlowenOutcome&) const = default;
};

// A new order: exactly one of the two is set.
struct MarlowenOrderOutcome {
    std::optional<QString> error;
    std::optional<QString> tradeNo;
};

struct MarlowenSubscription {
    QByteArray bytes;
    QString url;  // the mirror's stable URL that served it
};

// The one client of the service's API. Every call is tried on the mirror
// bases in their order until one answers; a change is sent to a further
// mirror only when it certainly never reached a server. Operations turn
// every outcome into a value; only the two subscription reads raise.
class MarlowenApi {
public:
    struct Call {
        QByteArray method = QByteArrayLiteral("GET");
        std::optional<Json> data;  // sent as the JSON body
        // Query items, each key and value percent-encoded.
        QList<std::pair<QString, QString>> query;
        // Sent as "Authorization" exactly as given.
        std::optional<QString> token;
        bool idempotent = true;
        bool retryOn401 = false;
    };

    // `client` (its proxy choice applies to every call) must outlive the API.
    // The mirrors, the web origin and a test CA come from `settings`.
    MarlowenApi(QNetworkAccessManager& client, RequestSettings settings);

    const QList<QUrl>& mirrorBases() const { return m_settings.marlowenMirrorBases; }
    // The origin of the service's web pages: the setting, else the first mirror's.
    QUrl webOrigin() const;
    // A developer run's test CA, trusted on loopback hosts only; none in a release.
    const QList<QSslCertificate>& testCaCertificates() const { return m_settings.testCaCertificates; }

    // The fail-over request: `path` (starting with "/") below each base's
    // "/api/v1". Gives the first reply below status 500 (401 and 403 move
    // on with `retryOn401`), or raises.
    QCoro::Task<MarlowenApiReply> tryRequest(QString path, Call call);

    // A picture the service names (a payment method's icon, say) over
    // http(s), within the icon download's size and time limits, its
    // certificate checked. Raises an AppError.
    QCoro::Task<QByteArray> downloadPicture(QString url);

    QCoro::Task<MarlowenAuthResult> login(QString email, QString password);
    // The body carries the invite and e-mail codes only when they are not blank.
    QCoro::Task<MarlowenAuthResult> register_(QString email, QString emailCode, QString inviteCode, QString password);
    QCoro::Task<bool> sendEmailVerify(QString email);
    QCoro::Task<MarlowenClientConfig> getClientConfig();
    // Raise every error.
    QCoro::Task<MarlowenSubscribeBundle> getSubscribeBundle(QString token);
    QCoro::Task<std::optional<QString>> getSubscribeUrl(QString token);
    QCoro::Task<std::optional<MarlowenSubscription>> fetchSubscribeBytes(QString subscribeUrl);
    QCoro::Task<std::optional<qint64>> fetchBalanceCents(QString token);
    QCoro::Task<std::vector<MarlowenPlan>> fetchPlans(QString token);
    QCoro::Task<MarlowenOrderOutcome> createOrder(QString token, QString periodKey, qint64 planId);
    QCoro::Task<std::vector<MarlowenPayMethod>> fetchPaymentMethods(QString token);
    QCoro::Task<MarlowenCheckoutResult> checkout(QString token, qint64 methodId, QString tradeNo);
    QCoro::Task<std::optional<qint64>> checkOrder(QString token, QString tradeNo);
    QCoro::Task<std::vector<MarlowenOrder>> fetchOrders(QString token);
    QCoro::Task<bool> cancelOrder(QString token, QString tradeNo);
    QCoro::Task<std::vector<MarlowenNotice>> fetchNotices(QString token);
    QCoro::Task<std::vector<MarlowenTrafficLog>> fetchTrafficLog(QString token);
    QCoro::Task<std::optional<MarlowenTrialStatus>> getTrialStatus(QString token);
    QCoro::Task<MarlowenOutcome> applyTrial(QString token);
    QCoro::Task<std::vector<MarlowenTicket>> fetchTickets(QString token);
    QCoro::Task<std::optional<MarlowenTicket>> fetchTicketDetail(QString token, qint64 ticketId);
    QCoro::Task<MarlowenOutcome> replyTicket(QString token, qint64 ticketId, QString text);
    QCoro::Task<bool> closeTicket(QString token, qint64 ticketId);
    QCoro::Task<MarlowenOutcome> submitFeedback(QString token, QString text);
    QCoro::Task<std::optional<MarlowenInviteData>> fetchInviteData(QString token);
    QCoro::Task<bool> generateInviteCode(QString token);
    QCoro::Task<MarlowenOutcome> transferCommission(QString token, qint64 amountCents);
    QCoro::Task<MarlowenOutcome> withdraw(QString token, QString account, QString method);
    QCoro::Task<MarlowenOutcome> changePassword(QString token, QString newPassword, QString currentPassword);
    QCoro::Task<MarlowenOutcome> resetSecurity(QString token);

    // How a checkout answer reads (status 200 only; anything else is the error outcome).
    static MarlowenCheckoutResult readCheckout(const MarlowenApiReply& reply);

private:
    QNetworkRequest requestFor(const QUrl& url) const;
    QCoro::Task<MarlowenAuthResult> postAuth(QString path, QString email, QString password, QString defaultError,
                                             Json extra, bool idempotent);
    template <typename T>
    QCoro::Task<std::vector<T>> fetchList(QString path, QString token);
    // A change whose success is "200 with true" (`needsTrue`) or "200 with
    // data". `otherError` words an error that is not the HTTP client's (which
    // gives the network error with the client's message); without it, every
    // error gives the network error with its full text.
    QCoro::Task<MarlowenOutcome> change(QString path, Call call, bool needsTrue, QString success, QString failure,
                                        std::function<QString(QString)> otherError);

    QNetworkAccessManager& m_client;
    RequestSettings m_settings;
};

}  // namespace vantrel
