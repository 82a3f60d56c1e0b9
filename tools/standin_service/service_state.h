#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

// The service's data in memory, seeded from a JSON file, and its API: every
// answer the app's service client reads, in the service's JSON envelope.

namespace standin {

using Json = nlohmann::ordered_json;

// One request as a mirror received it.
struct Incoming {
    QByteArray method;  // "GET", "POST" …
    QString path;       // decoded, without the query
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers;  // names lower-cased
    QByteArray body;
    QUrl mirrorBase;  // "https://127.0.0.1:<port>" of the mirror that received it

    QByteArray header(const QByteArray& lowerName) const;
};

struct Answer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<std::pair<QByteArray, QByteArray>> headers;
};

class ServiceState {
public:
    // Raises std::runtime_error when the seed does not read.
    explicit ServiceState(const Json& seed);

    Answer handle(const Incoming& request);

    // Control switches. Each gives false when the order or user is unknown.
    bool markOrderPaid(const QString& tradeNo);
    bool expireUser(const QString& email);
    bool useUpData(const QString& email);
    // The last e-mail code "sent" to the address.
    std::optional<QString> emailCode(const QString& email) const;

private:
    struct TicketMessage {
        qint64 id = 0;
        bool isMe = true;
        QString message;
        qint64 createdAt = 0;
    };
    struct Ticket {
        qint64 id = 0;
        qint64 userId = 0;
        QString subject;
        qint64 level = 0;
        qint64 status = 0;       // 1: closed
        qint64 replyStatus = 0;  // 1: waiting for support
        qint64 createdAt = 0;
        qint64 updatedAt = 0;
        std::vector<TicketMessage> messages;
    };
    struct Order {
        QString tradeNo;
        qint64 userId = 0;
        qint64 planId = 0;
        QString period;
        qint64 totalAmount = 0;
        qint64 status = 0;  // 0 pending, 1 activating, 2 cancelled, 3 completed, 4 refunded
        qint64 createdAt = 0;
    };
    struct User {
        qint64 id = 0;
        QString email;
        QString password;
        QString uuid;
        QString subscribeToken;
        qint64 balance = 0;            // cents
        qint64 commissionBalance = 0;  // cents
        qint64 commissionRate = 10;    // percent
        std::optional<qint64> planId;
        bool paidPlan = false;
        std::optional<qint64> expiredAt;  // seconds since the epoch; none: never
        qint64 transferEnable = 0;        // bytes
        qint64 u = 0;
        qint64 d = 0;
        std::optional<qint64> deviceLimit;
        bool trialUsed = false;
        std::vector<QString> inviteCodes;
        qint64 invitedCount = 0;
        std::vector<Json> trafficLog;
        qint64 createdAt = 0;
    };

    using Handler = Answer (ServiceState::*)(const Incoming&, User*);
    struct Route {
        Handler handler;
        bool signedIn;
    };

    // API operations.
    Answer login(const Incoming& in, User*);
    Answer registerUser(const Incoming& in, User*);
    Answer sendEmailVerify(const Incoming& in, User*);
    Answer guestConfig(const Incoming& in, User*);
    Answer getSubscribe(const Incoming& in, User* user);
    Answer info(const Incoming& in, User* user);
    Answer plans(const Incoming& in, User* user);
    Answer saveOrder(const Incoming& in, User* user);
    Answer paymentMethods(const Incoming& in, User* user);
    Answer checkout(const Incoming& in, User* user);
    Answer checkOrder(const Incoming& in, User* user);
    Answer orders(const Incoming& in, User* user);
    Answer cancelOrder(const Incoming& in, User* user);
    Answer notices(const Incoming& in, User* user);
    Answer trafficLog(const Incoming& in, User* user);
    Answer trialStatus(const Incoming& in, User* user);
    Answer applyTrial(const Incoming& in, User* user);
    Answer tickets(const Incoming& in, User* user);
    Answer replyTicket(const Incoming& in, User* user);
    Answer closeTicket(const Incoming& in, User* user);
    Answer saveTicket(const Incoming& in, User* user);
    Answer inviteData(const Incoming& in, User* user);
    Answer saveInvite(const Incoming& in, User* user);
    Answer transfer(const Incoming& in, User* user);
    Answer withdraw(const Incoming& in, User* user);
    Answer changePassword(const Incoming& in, User* user);
    Answer resetSecurity(const Incoming& in, User* user);

    // Outside the API: the subscription file and the payment page of a link checkout.
    Answer subscription(const Incoming& in);
    Answer paymentPage(const Incoming& in, const QString& tradeNo);
    // A file of the seed's "icon_files" (payment method icons), by its name.
    Answer iconFile(const QString& name) const;

    User* userByEmail(const QString& email);
    User* userById(qint64 id);
    const Json* planById(qint64 id) const;
    Order* orderOf(const QString& tradeNo, qint64 userId);
    Ticket* ticketOf(qint64 id, qint64 userId);
    Answer signedInAnswer(User& user);
    // A new sign-in of the user: its "auth_data".
    QString newSession(const User& user);

    // The web pages (web_pages.cpp): the browser sign-in, which returns to
    // the app's loopback callback; the web home with the shop, the sign-up
    // and the password reset; the support chat.
    Answer webSignIn(const Incoming& in);
    Answer webHome(const Incoming& in);
    Answer supportPage(const Incoming& in);
    void applyPlan(User& user, qint64 planId, const QString& period);
    bool planIsActive(const User& user) const;
    Json userSubscribe(const User& user, const QUrl& mirrorBase) const;
    QString subscribeUrl(const User& user, const QUrl& mirrorBase) const;
    QByteArray subscriptionYaml(const User& user) const;
    User& addUser(const Json& seedUser);
    void addTicket(qint64 userId, const QString& subject, qint64 level, const QString& firstMessage);

    std::map<QString, Route> m_routes;  // "GET /user/info" …
    Json m_config;
    Json m_plans = Json::array();
    Json m_paymentMethods = Json::array();
    Json m_notices = Json::array();
    Json m_iconFiles = Json::object();
    Json m_trial;
    std::optional<QString> m_fixedEmailCode;
    std::optional<QString> m_subscriptionYaml;
    std::vector<User> m_users;
    std::vector<Order> m_orders;
    std::vector<Ticket> m_tickets;
    std::map<QString, qint64> m_sessions;  // auth_data → user id
    std::map<QString, QString> m_emailCodes;
    qint64 m_nextId = 1;
};

}  // namespace standin
