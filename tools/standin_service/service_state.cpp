/*
 * Plays a subscription service in memory, with accounts, sessions, plans, orders, trials, tickets
 * and invites. The constructor loads a JSON seed and fills a route table; handle then picks a page
 * or a route, finds the signed-in user where the route asks for one, and calls the handler, which
 * returns an Answer. Handlers share the lists held by the object and report refusals as a JSON
 * message with a 4xx status. Payment ties several together: saveOrder adds an order, checkout or
 * the payment page marks it paid, and that step applies the plan which getSubscribe and
 * subscription then report.
 */
#include "service_state.h"

#include <algorithm>
#include <stdexcept>

#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

namespace standin {

namespace {

// Plans and seeds give quotas in this unit, while transferEnable is kept in bytes and compared
// with u + d: a quota of 10 becomes 10737418240.
constexpr qint64 kGiB = 1024LL * 1024 * 1024;
constexpr qint64 kDay = 86400;
// Seeded codes count towards this limit too, though the seed itself may bring more.
constexpr int kMaxInviteCodes = 5;

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// The value must be a JSON string, since get throws on other types; callers test is_string first.
QString str(const Json& j) { return QString::fromStdString(j.get<std::string>()); }
std::string std_(const QString& s) { return s.toStdString(); }

// Numbers may come as numbers or as texts, as from any web form.
std::optional<qint64> number(const Json& j) {
    // JSON booleans are not numbers here, so true ends up as nullopt.
    if (j.is_number_integer()) return j.get<qint64>();
    // The fraction is cut off, not rounded: 12.9 becomes 12 and -12.9 becomes -12.
    if (j.is_number_float()) return qint64(j.get<double>());
    if (j.is_string()) {
        bool ok = false;
        // The whole text must be an integer: " 42 " gives 42, while "42.5", "42 GB" and an empty
        // text give nullopt.
        const qint64 v = str(j).trimmed().toLongLong(&ok);
        if (ok) return v;
    }
    return std::nullopt;
}

// A non-object, a missing key, a null and an unreadable text all give nullopt, so the caller
// either picks a default with value_or or refuses the request.
std::optional<qint64> numberAt(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return std::nullopt;
    return number(object.at(key));
}

// Missing and null both give an empty text. Other values are written out as JSON, so a password
// sent as the number 12345678 equals the text "12345678".
QString textAt(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || object.at(key).is_null()) return QString();
    const Json& v = object.at(key);
    return v.is_string() ? str(v) : QString::fromStdString(v.dump());
}

// Two characters come out per byte, so 16 bytes make a token of 32 characters.
QString randomHex(int bytes) {
    QByteArray raw(bytes, '\0');
    // bounded leaves out its upper limit, so the values run from 0 to 255 and fit one byte.
    for (char& c : raw) c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// Built as text so that leading zeros survive: six digits may well be "004217".
QString randomDigits(int count) {
    QString digits;
    for (int i = 0; i < count; ++i) digits += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return digits;
}

Answer json(int status, const Json& body) { return Answer{status, QByteArray::fromStdString(body.dump())}; }
// Puts the payload under "data". Handlers that need another field beside it, such as "type" or
// "total", call json directly.
Answer ok(const Json& data) { return json(200, Json{{"data", data}}); }
Answer fail(int status, const QString& message) { return json(status, Json{{"message", std_(message)}}); }

// Nullopt means that the body does not parse or is not an object, such as [1, 2]. An empty body
// counts as an empty object, so the handler goes on to report the field it misses instead of a bad
// format.
std::optional<Json> bodyObject(const Incoming& in) {
    if (in.body.trimmed().isEmpty()) return Json::object();
    try {
        Json body = Json::parse(in.body.toStdString());
        if (body.is_object()) return body;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

bool isEmail(const QString& email) {
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && email.indexOf(QLatin1Char('.'), at) > at + 1 && !email.endsWith(QLatin1Char('.')) &&
           !email.contains(QLatin1Char(' '));
}

// Days of each price key; the one-time period never ends.
std::optional<qint64> periodDays(const QString& period) {
    static const std::map<QString, qint64> days{
        {QStringLiteral("month_price"), 30},       {QStringLiteral("quarter_price"), 90},
        {QStringLiteral("half_year_price"), 180},  {QStringLiteral("year_price"), 365},
        {QStringLiteral("two_year_price"), 730},   {QStringLiteral("three_year_price"), 1095},
        {QStringLiteral("onetime_price"), 0},
    };
    const auto it = days.find(period);
    // Nullopt for an unknown key differs from the 0 of the one-time period; saveOrder relies on
    // that to refuse made-up periods.
    if (it == days.end()) return std::nullopt;
    return it->second;
}

// The price may stand on the plan itself or under "prices". The plan's own number wins; a null or
// unreadable one falls through to "prices". Zero or less means that the period is not for sale, so
// an own price of 0 ends the search even when "prices" has a positive one.
std::optional<qint64> priceOf(const Json& plan, const QString& period) {
    const std::string key = std_(period);
    std::optional<qint64> price = numberAt(plan, key.c_str());
    if (!price && plan.contains("prices")) price = numberAt(plan.at("prices"), key.c_str());
    if (!price || *price <= 0) return std::nullopt;
    return price;
}

// Sent by subscriptionYaml when the seed has no "subscription" text.
const char* kDefaultProfile = R"(proxies:
  - {name: "Marlowen Tokyo 01", type: direct}
  - {name: "Marlowen Singapore 01", type: direct}
  - {name: "Marlowen Frankfurt 01", type: direct}
proxy-groups:
  - name: Marlowen
    type: select
    proxies: ["Marlowen Tokyo 01", "Marlowen Singapore 01", "Marlowen Frankfurt 01"]
rules:
  - MATCH,Marlowen
)";

// Starting values that the seed's "config" overrides key by key, so a short seed still gives
// clients all of these keys.
Json defaultConfig() {
    return Json{{"is_email_verify", 0},      {"is_invite_force", 0},        {"email_whitelist_suffix", 0},
                {"is_captcha", 0},           {"captcha_type", "recaptcha-v3"}, {"recaptcha_site_key", nullptr},
                {"recaptcha_v3_site_key", nullptr}, {"turnstile_site_key", nullptr}, {"tos_url", nullptr}};
}

}  // namespace

// The name must be passed in lower case, as the comparison is exact. The first match wins, and a
// missing header gives an empty array.
QByteArray Incoming::header(const QByteArray& lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return value;
    return {};
}

// Throws on a seed of the wrong shape instead of running with it. Plans are loaded before the
// users because addUser looks them up to price the seeded orders.
ServiceState::ServiceState(const Json& seed) {
    if (!seed.is_object()) throw std::runtime_error("the seed is not a JSON object");
    m_config = defaultConfig();
    if (seed.contains("config") && seed.at("config").is_object())
        for (const auto& [key, value] : seed.at("config").items()) m_config[key] = value;
    if (seed.contains("plans")) m_plans = seed.at("plans");
    if (seed.contains("payment_methods")) m_paymentMethods = seed.at("payment_methods");
    if (seed.contains("notices")) m_notices = seed.at("notices");
    if (seed.contains("icon_files")) m_iconFiles = seed.at("icon_files");
    // Checked once here, so iconFile can call find and the handlers can loop over the lists
    // without testing their types again.
    if (!m_iconFiles.is_object()) throw std::runtime_error("icon_files must be an object");
    if (!m_plans.is_array() || !m_paymentMethods.is_array() || !m_notices.is_array())
        throw std::runtime_error("plans, payment_methods and notices must be lists");
    // Stored without a type check: applyTrial reads it through numberAt, which yields the defaults
    // for anything but an object.
    m_trial = seed.value("trial", Json::object());
    // With a fixed code a test knows the value in advance; otherwise sendEmailVerify draws six
    // digits.
    if (seed.contains("email_code") && seed.at("email_code").is_string()) m_fixedEmailCode = str(seed.at("email_code"));
    if (seed.contains("subscription") && seed.at("subscription").is_string())
        m_subscriptionYaml = str(seed.at("subscription"));
    for (const Json& user : seed.value("users", Json::array())) addUser(user);

    // The key is the method, a space and the path without "/api/v1", just as handle builds it.
    // With signedIn true the handler gets a non-null user and may use it unchecked; with false it
    // gets null, so those handlers leave the parameter unnamed.
    const auto route = [this](const char* key, Handler handler, bool signedIn) {
        m_routes[QString::fromLatin1(key)] = Route{handler, signedIn};
    };
    route("POST /passport/auth/login", &ServiceState::login, false);
    route("POST /passport/auth/register", &ServiceState::registerUser, false);
    route("POST /passport/comm/sendEmailVerify", &ServiceState::sendEmailVerify, false);
    route("GET /guest/comm/config", &ServiceState::guestConfig, false);
    route("GET /user/getSubscribe", &ServiceState::getSubscribe, true);
    route("GET /user/info", &ServiceState::info, true);
    route("GET /user/plan/fetch", &ServiceState::plans, true);
    route("POST /user/order/save", &ServiceState::saveOrder, true);
    route("GET /user/order/getPaymentMethod", &ServiceState::paymentMethods, true);
    route("POST /user/order/checkout", &ServiceState::checkout, true);
    route("GET /user/order/check", &ServiceState::checkOrder, true);
    route("GET /user/order/fetch", &ServiceState::orders, true);
    route("POST /user/order/cancel", &ServiceState::cancelOrder, true);
    route("GET /user/notice/fetch", &ServiceState::notices, true);
    route("GET /user/stat/getTrafficLog", &ServiceState::trafficLog, true);
    route("GET /user/trial/status", &ServiceState::trialStatus, true);
    route("POST /user/trial/apply", &ServiceState::applyTrial, true);
    route("GET /user/ticket/fetch", &ServiceState::tickets, true);
    route("POST /user/ticket/reply", &ServiceState::replyTicket, true);
    route("POST /user/ticket/close", &ServiceState::closeTicket, true);
    route("POST /user/ticket/save", &ServiceState::saveTicket, true);
    route("GET /user/invite/fetch", &ServiceState::inviteData, true);
    route("POST /user/invite/save", &ServiceState::saveInvite, true);
    route("POST /user/transfer", &ServiceState::transfer, true);
    route("POST /user/ticket/withdraw", &ServiceState::withdraw, true);
    route("POST /user/changePassword", &ServiceState::changePassword, true);
    route("GET /user/resetSecurity", &ServiceState::resetSecurity, true);
}

// Serves both the seed and registerUser, so absent fields have to mean a new account without a
// plan. A bad address or an empty password throws before the user is stored. The result refers to
// an element of m_users; do not hold it across another addUser.
ServiceState::User& ServiceState::addUser(const Json& seed) {
    User user;
    // One counter numbers users, tickets and messages, so ids do not repeat between them.
    user.id = m_nextId++;
    user.email = textAt(seed, "email").trimmed();
    user.password = textAt(seed, "password");
    if (!isEmail(user.email) || user.password.isEmpty()) throw std::runtime_error("every user needs an e-mail and a password");
    user.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    user.subscribeToken = randomHex(16);
    user.balance = numberAt(seed, "balance").value_or(0);
    user.commissionBalance = numberAt(seed, "commission_balance").value_or(0);
    user.planId = numberAt(seed, "plan_id");
    // A seeded plan counts as paid unless "paid_plan" is false. Without a plan the flag is false
    // whatever the seed says.
    user.paidPlan = user.planId.has_value() && seed.value("paid_plan", true);
    // A negative number makes an account that has already expired; leaving the field out means no
    // end date.
    if (auto days = numberAt(seed, "expires_in_days")) user.expiredAt = now() + *days * kDay;
    user.transferEnable = numberAt(seed, "transfer_enable_gb").value_or(0) * kGiB;
    user.u = numberAt(seed, "u").value_or(0);
    user.d = numberAt(seed, "d").value_or(0);
    user.deviceLimit = numberAt(seed, "device_limit");
    user.trialUsed = seed.value("trial_used", false);
    for (const Json& code : seed.value("invite_codes", Json::array()))
        if (code.is_string()) user.inviteCodes.push_back(str(code));
    user.invitedCount = numberAt(seed, "invited_count").value_or(0);
    // Integer division drops the time of day and leaves midnight UTC: 200000 / 86400 is 2, and 2 *
    // 86400 is 172800. Log entries therefore fall on whole days.
    const qint64 today = now() / kDay * kDay;
    for (const Json& day : seed.value("traffic_log", Json::array()))
        user.trafficLog.push_back(Json{{"user_id", user.id},
                                       {"u", numberAt(day, "u").value_or(0)},
                                       {"d", numberAt(day, "d").value_or(0)},
                                       {"server_rate", "1.00"},
                                       {"record_at", today - numberAt(day, "days_ago").value_or(0) * kDay}});
    user.createdAt = now() - 30 * kDay;
    m_users.push_back(user);
    User& added = m_users.back();

    for (const Json& ticket : seed.value("tickets", Json::array())) {
        // addTicket supplies the id and the owner; the lines below replace its dates, states and
        // messages with those of the seed. The empty first message keeps it from adding one of its
        // own.
        addTicket(added.id, textAt(ticket, "subject"), numberAt(ticket, "level").value_or(1), QString());
        Ticket& t = m_tickets.back();
        t.messages.clear();
        t.status = numberAt(ticket, "status").value_or(0);
        t.replyStatus = numberAt(ticket, "reply_status").value_or(0);
        // "days_ago" dates the ticket; each message may say its "minutes_ago" (a day by default).
        t.createdAt = t.updatedAt = now() - numberAt(ticket, "days_ago").value_or(0) * kDay;
        for (const Json& message : ticket.value("messages", Json::array()))
            t.messages.push_back({m_nextId++, message.value("is_me", true), textAt(message, "message"),
                                  now() - numberAt(message, "minutes_ago").value_or(24 * 60) * 60});
    }
    for (const Json& order : seed.value("orders", Json::array())) {
        Order o;
        // The time to the second plus six random digits, 20 characters in all, moved back by the
        // same days as createdAt.
        o.tradeNo = QDateTime::currentDateTimeUtc().addDays(-numberAt(order, "days_ago").value_or(0)).toString(
                        QStringLiteral("yyyyMMddHHmmss")) +
                    randomDigits(6);
        o.userId = added.id;
        o.planId = numberAt(order, "plan_id").value_or(0);
        o.period = textAt(order, "period");
        const Json* plan = planById(o.planId);
        // An unknown plan or a period without a price gives 0, so the order still loads.
        o.totalAmount = plan ? priceOf(*plan, o.period).value_or(0) : 0;
        // Seeding an order as paid sets its status and nothing else. applyPlan does not run, so
        // the user's plan has to be seeded as well.
        o.status = numberAt(order, "status").value_or(0);
        o.createdAt = now() - numberAt(order, "days_ago").value_or(0) * kDay;
        m_orders.push_back(o);
    }
    return m_users.back();
}

// Appends to the end of m_tickets, where addUser picks the ticket up with back(). An empty first
// message leaves the message list empty.
void ServiceState::addTicket(qint64 userId, const QString& subject, qint64 level, const QString& firstMessage) {
    Ticket ticket;
    ticket.id = m_nextId++;
    ticket.userId = userId;
    ticket.subject = subject;
    ticket.level = level;
    ticket.replyStatus = 1;
    ticket.createdAt = ticket.updatedAt = now();
    if (!firstMessage.isEmpty()) ticket.messages.push_back({m_nextId++, true, firstMessage, now()});
    m_tickets.push_back(ticket);
}

// ---- dispatch ---------------------------------------------------------------------

Answer ServiceState::handle(const Incoming& in) {
    // Pages outside this prefix are matched first, since a browser opens them without an
    // authorization header.
    static const QString apiPrefix = QStringLiteral("/api/v1");
    // Accepts any method, as paymentPage itself tells the POST that pays from a plain visit.
    // mid(5) cuts off "/pay/" and leaves the trade number.
    if (in.path.startsWith(QStringLiteral("/pay/"))) return paymentPage(in, in.path.mid(5));
    if (in.method == "GET" && in.path.startsWith(QStringLiteral("/icons/"))) return iconFile(in.path.mid(7));
    // The service's web pages, for a person trying the app.
    if (in.path == u"/api/v2/passport/auth/google") return webSignIn(in);
    if (in.method == "GET" && in.path == u"/cs.html") return supportPage(in);
    if (in.method == "GET" && in.path == u"/") return webHome(in);
    // The slash belongs to the test, so "/api/v10/x" is refused instead of being cut into a wrong
    // path.
    if (!in.path.startsWith(apiPrefix + QLatin1Char('/'))) return fail(404, QStringLiteral("Not found"));
    const QString path = in.path.mid(apiPrefix.size());
    // Stays out of the route table because it is opened by the token in its query, not by a
    // session.
    if (in.method == "GET" && path == u"/client/subscribe") return subscription(in);

    // "/api/v1/user/info" asked for with GET becomes the key "GET /user/info". A known path with
    // another method finds no route and gets 404 as well.
    const auto route = m_routes.find(QString::fromLatin1(in.method) + QLatin1Char(' ') + path);
    if (route == m_routes.end()) return fail(404, QStringLiteral("Not found"));
    User* user = nullptr;
    if (route->second.signedIn) {
        // The whole header value is the key, "Bearer " included, just as newSession stored it.
        const auto session = m_sessions.find(QString::fromUtf8(in.header("authorization")));
        if (session != m_sessions.end()) user = userById(session->second);
        // One answer covers a missing header, an unknown session and an id without a user. Past
        // this line a signed-in route has its user.
        if (!user) return fail(403, QStringLiteral("Not signed in, or the session has expired"));
    }
    return (this->*route->second.handler)(in, user);
}

// Ignores case and outer spaces, so registering an existing address in another spelling still
// finds the account. The pointer leads into m_users; let go of it before a user is added.
ServiceState::User* ServiceState::userByEmail(const QString& email) {
    for (User& user : m_users)
        if (user.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0) return &user;
    return nullptr;
}

ServiceState::User* ServiceState::userById(qint64 id) {
    for (User& user : m_users)
        if (user.id == id) return &user;
    return nullptr;
}

// Ids are read as numbers, so "3" in the seed matches 3, and a plan without a readable id is never
// found.
const Json* ServiceState::planById(qint64 id) const {
    for (const Json& plan : m_plans)
        if (numberAt(plan, "id") == id) return &plan;
    return nullptr;
}

// The owner is part of the match, so another user's order looks just like a missing one.
ServiceState::Order* ServiceState::orderOf(const QString& tradeNo, qint64 userId) {
    for (Order& order : m_orders)
        if (order.tradeNo == tradeNo && order.userId == userId) return &order;
    return nullptr;
}

// Follows the owner rule of orderOf, for the same reason.
ServiceState::Ticket* ServiceState::ticketOf(qint64 id, qint64 userId) {
    for (Ticket& ticket : m_tickets)
        if (ticket.id == id && ticket.userId == userId) return &ticket;
    return nullptr;
}

// ---- accounts -----------------------------------------------------------------------

QString ServiceState::newSession(const User& user) {
    // 24 random bytes make 48 hex characters. Earlier entries stay in the map, so one user can be
    // signed in several times at once.
    const QString authData = QStringLiteral("Bearer ") + randomHex(24);
    m_sessions[authData] = user.id;
    return authData;
}

// Hands out two different credentials: "auth_data" is what the authorization header must repeat,
// while "token" opens the subscription link.
Answer ServiceState::signedInAnswer(User& user) {
    const QString authData = newSession(user);
    return ok(Json{{"token", std_(user.subscribeToken)}, {"is_admin", 0}, {"auth_data", std_(authData)}});
}

// An unknown address and a wrong password get the same message, so the answer does not tell which
// accounts exist. The password is compared untrimmed, as registerUser stores it.
Answer ServiceState::login(const Incoming& in, User*) {
    const auto body = bodyObject(in);
    if (!body) return fail(422, QStringLiteral("The request is not a JSON object"));
    User* user = userByEmail(textAt(*body, "email"));
    if (!user || user->password != textAt(*body, "password"))
        return fail(400, QStringLiteral("Incorrect e-mail or password"));
    return signedInAnswer(*user);
}

// The checks come before the first change, so a refused registration leaves neither a user nor a
// higher invite count. They also turn a bad address or a short password into a 422, where addUser
// would throw.
Answer ServiceState::registerUser(const Incoming& in, User*) {
    const auto body = bodyObject(in);
    if (!body) return fail(422, QStringLiteral("The request is not a JSON object"));
    const QString email = textAt(*body, "email").trimmed();
    const QString password = textAt(*body, "password");
    if (!isEmail(email)) return fail(422, QStringLiteral("The e-mail address is not valid"));
    if (password.size() < 8) return fail(422, QStringLiteral("The password needs at least 8 characters"));
    if (userByEmail(email)) return fail(400, QStringLiteral("This e-mail is already registered"));
    // Both 1 and "1" turn the check on; a missing key leaves it off.
    if (number(m_config.value("is_email_verify", Json(0))).value_or(0) == 1) {
        // sendEmailVerify stores its codes under the lower-case address, so the lookup must lower
        // it too.
        const auto code = m_emailCodes.find(email.toLower());
        if (code == m_emailCodes.end() || code->second != textAt(*body, "email_code").trimmed())
            return fail(400, QStringLiteral("The e-mail code is wrong"));
    }
    User* inviter = nullptr;
    const QString inviteCode = textAt(*body, "invite_code").trimmed();
    if (!inviteCode.isEmpty()) {
        // The loop runs to the end, so if two users hold the same code, the later one in the list
        // gets the credit.
        for (User& candidate : m_users)
            if (std::find(candidate.inviteCodes.begin(), candidate.inviteCodes.end(), inviteCode) !=
                candidate.inviteCodes.end())
                inviter = &candidate;
        if (!inviter) return fail(400, QStringLiteral("The invite code is not valid"));
    }
    // Carries the id, not the pointer, across addUser, which appends to m_users; the inviter is
    // looked up afresh afterwards.
    const qint64 inviterId = inviter ? inviter->id : 0;
    User& user = addUser(Json{{"email", std_(email)}, {"password", std_(password)}});
    if (User* found = userById(inviterId)) ++found->invitedCount;
    return signedInAnswer(user);
}

// Sends no mail. The code goes into m_emailCodes, where registerUser checks it and emailCode can
// read it; asking again replaces the entry for that address.
Answer ServiceState::sendEmailVerify(const Incoming& in, User*) {
    const auto body = bodyObject(in);
    const QString email = body ? textAt(*body, "email").trimmed() : QString();
    if (!isEmail(email)) return fail(422, QStringLiteral("The e-mail address is not valid"));
    m_emailCodes[email.toLower()] = m_fixedEmailCode.value_or(randomDigits(6));
    return ok(true);
}

// Trims and lowers the address the way sendEmailVerify does. Nullopt means that no code was
// requested for it.
std::optional<QString> ServiceState::emailCode(const QString& email) const {
    const auto it = m_emailCodes.find(email.trimmed().toLower());
    if (it == m_emailCodes.end()) return std::nullopt;
    return it->second;
}

Answer ServiceState::guestConfig(const Incoming&, User*) { return ok(m_config); }

// Needs a plan, an end date that is absent or still ahead, and traffic left. The last comparison
// is strict: once u + d equals transferEnable the plan is used up, and a quota of 0 without
// traffic is not active either.
bool ServiceState::planIsActive(const User& user) const {
    return user.planId && (!user.expiredAt || *user.expiredAt > now()) && user.u + user.d < user.transferEnable;
}

// Built on the mirror that received the request, so a client that has switched mirrors gets a link
// to the one that answers it.
QString ServiceState::subscribeUrl(const User& user, const QUrl& mirrorBase) const {
    return mirrorBase.toString() + QStringLiteral("/api/v1/client/subscribe?token=") + user.subscribeToken;
}

// Missing values go out as null, not 0: a null "expired_at" means no end, whereas 0 would read as
// a date in 1970. A plan id absent from m_plans keeps its number but leaves "plan" null.
Json ServiceState::userSubscribe(const User& user, const QUrl& mirrorBase) const {
    Json plan = nullptr;
    if (user.planId)
        if (const Json* p = planById(*user.planId)) plan = Json{{"id", *user.planId}, {"name", p->value("name", Json())}};
    return Json{{"plan_id", user.planId ? Json(*user.planId) : Json()},
                {"token", std_(user.subscribeToken)},
                {"expired_at", user.expiredAt ? Json(*user.expiredAt) : Json()},
                {"u", user.u},
                {"d", user.d},
                {"transfer_enable", user.transferEnable},
                {"device_limit", user.deviceLimit ? Json(*user.deviceLimit) : Json()},
                {"email", std_(user.email)},
                {"uuid", std_(user.uuid)},
                {"plan", plan},
                {"subscribe_url", std_(subscribeUrl(user, mirrorBase))},
                {"reset_day", nullptr}};
}

Answer ServiceState::getSubscribe(const Incoming& in, User* user) { return ok(userSubscribe(*user, in.mirrorBase)); }

// "last_login_at" is the time of this request, not the time of a stored login.
Answer ServiceState::info(const Incoming&, User* user) {
    return ok(Json{{"email", std_(user->email)},
                   {"transfer_enable", user->transferEnable},
                   {"last_login_at", now()},
                   {"created_at", user->createdAt},
                   {"banned", 0},
                   {"remind_expire", 1},
                   {"remind_traffic", 1},
                   {"expired_at", user->expiredAt ? Json(*user->expiredAt) : Json()},
                   {"balance", user->balance},
                   {"commission_balance", user->commissionBalance},
                   {"plan_id", user->planId ? Json(*user->planId) : Json()},
                   {"discount", nullptr},
                   {"commission_rate", user->commissionRate},
                   {"uuid", std_(user->uuid)},
                   {"avatar_url", ""}});
}

Answer ServiceState::trafficLog(const Incoming&, User* user) {
    Json days = Json::array();
    for (const Json& day : user->trafficLog) days.push_back(day);
    return ok(days);
}

Answer ServiceState::notices(const Incoming&, User*) {
    // Bypasses ok because "total" has to stand beside "data", not inside it.
    return json(200, Json{{"data", m_notices}, {"total", m_notices.size()}});
}

// ---- plans, orders and payment --------------------------------------------------

Answer ServiceState::plans(const Incoming&, User*) { return ok(m_plans); }

// Gives the user a freshly bought plan. The quota is set, not added, and the traffic starts from
// zero on a renewal too, so unused traffic is not carried over.
void ServiceState::applyPlan(User& user, qint64 planId, const QString& period) {
    const Json* plan = planById(planId);
    // saveOrder lets through known periods only; the 30 days serve seeded orders, whose period is
    // stored unchecked.
    const qint64 days = periodDays(period).value_or(30);
    // Must be worked out before planId is overwritten below, or a change of plan would look like a
    // renewal. Renewing month_price with 10 days left ends 40 days from now; another plan, or one
    // that has run out, counts its 30 days from now.
    const bool renewal = user.planId == planId && user.expiredAt && *user.expiredAt > now();
    user.planId = planId;
    user.transferEnable = (plan ? numberAt(*plan, "transfer_enable").value_or(0) : 0) * kGiB;
    user.u = user.d = 0;
    // The one-time period clears the end date, which planIsActive reads as no time limit.
    if (days == 0) user.expiredAt.reset();
    else user.expiredAt = (renewal ? *user.expiredAt : now()) + days * kDay;
}

// Records the order and its price but takes no money. The trade number it returns is what
// checkout, checkOrder and cancelOrder ask for.
Answer ServiceState::saveOrder(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    if (!body) return fail(422, QStringLiteral("The request is not a JSON object"));
    const std::optional<qint64> planId = numberAt(*body, "plan_id");
    const Json* plan = planId ? planById(*planId) : nullptr;
    if (!plan) return fail(400, QStringLiteral("This plan does not exist"));
    const QString period = textAt(*body, "period");
    // The period is the client's text and is used as a field name of the plan. Without the
    // periodDays test, "transfer_enable" would pass as a period and the quota would be charged as
    // the price.
    const std::optional<qint64> price = periodDays(period) ? priceOf(*plan, period) : std::nullopt;
    if (!price) return fail(400, QStringLiteral("This period cannot be bought, please choose another"));
    Order order;
    order.tradeNo = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")) + randomDigits(6);
    order.userId = user->id;
    order.planId = *planId;
    order.period = period;
    order.totalAmount = *price;
    order.createdAt = now();
    m_orders.push_back(order);
    return ok(std_(order.tradeNo));
}

namespace {

// A seeded icon link may start with "{mirror}": the mirror that answers.
Json withMirror(const Json& icon, const QUrl& mirrorBase) {
    // A method without an icon arrives here as null and goes back unchanged.
    if (!icon.is_string()) return icon;
    QString link = str(icon);
    // 8 is the length of "{mirror}". "{mirror}/icons/a.png" becomes the mirror's base followed by
    // "/icons/a.png", a path that iconFile serves.
    if (link.startsWith(QStringLiteral("{mirror}"))) link.replace(0, 8, mirrorBase.toString());
    return std_(link);
}

}  // namespace

// Binary files come as "base64", which wins over "body" when both are present. An unknown name and
// an entry that is not an object both give 404.
Answer ServiceState::iconFile(const QString& name) const {
    const auto file = m_iconFiles.find(name.toStdString());
    if (file == m_iconFiles.end() || !file->is_object()) return fail(404, QStringLiteral("Not found"));
    const std::string type = file->value("content_type", std::string("application/octet-stream"));
    const QByteArray body = file->contains("base64")
                                ? QByteArray::fromBase64(QByteArray::fromStdString(file->value("base64", std::string())))
                                : QByteArray::fromStdString(file->value("body", std::string()));
    return Answer{200, body, QByteArray::fromStdString(type)};
}

// Copies chosen fields and passes the seed's "kind" on as "payment". A seeded "link" is left out
// here and goes to the client at checkout.
Answer ServiceState::paymentMethods(const Incoming& in, User*) {
    Json methods = Json::array();
    for (const Json& method : m_paymentMethods)
        methods.push_back(Json{{"id", method.value("id", Json(0))},
                               {"name", method.value("name", Json())},
                               {"payment", method.value("kind", Json("url"))},
                               {"icon", withMirror(method.value("icon", Json()), in.mirrorBase)},
                               {"handling_fee_fixed", nullptr},
                               {"handling_fee_percent", nullptr}});
    return ok(methods);
}

// Method 0 pays at once from the balance. A listed method just hands back something to open or
// scan, and the order keeps status 0 until markOrderPaid runs, for instance through a POST to the
// payment page.
Answer ServiceState::checkout(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    if (!body) return fail(422, QStringLiteral("The request is not a JSON object"));
    Order* order = orderOf(textAt(*body, "trade_no"), user->id);
    if (!order || order->status != 0) return fail(400, QStringLiteral("The order does not exist or has been paid"));
    // A missing or unreadable method becomes -1, so that it is not taken for 0, which would spend
    // the balance.
    const qint64 method = numberAt(*body, "method").value_or(-1);
    if (method == 0) {
        // Tested before either change, so a refusal leaves the balance and the order as they were.
        // A balance equal to the amount is enough and ends at 0.
        if (user->balance < order->totalAmount) return fail(400, QStringLiteral("Insufficient balance"));
        user->balance -= order->totalAmount;
        markOrderPaid(order->tradeNo);
        // "type" tells the client what "data" holds: -1 is paid already, 0 is the text for a QR
        // code and 1 is a link.
        return json(200, Json{{"type", -1}, {"data", true}});
    }
    for (const Json& m : m_paymentMethods) {
        if (numberAt(m, "id") != method) continue;
        // A seeded "link" is answered as it is, so tests can send any scheme.
        if (m.contains("link") && m["link"].is_string()) return json(200, Json{{"type", 1}, {"data", m["link"]}});
        if (m.value("kind", std::string("url")) == "qrcode")
            return json(200, Json{{"type", 0}, {"data", std_(QStringLiteral("marlowen-pay://order/") + order->tradeNo)}});
        return json(200, Json{{"type", 1}, {"data", std_(in.mirrorBase.toString() + QStringLiteral("/pay/") + order->tradeNo)}});
    }
    return fail(400, QStringLiteral("This payment method is not available"));
}

// Gives the bare status number. This code sets 2 for cancelled and 3 for paid, and treats 0 as
// awaiting payment; a seeded order may hold other values.
Answer ServiceState::checkOrder(const Incoming& in, User* user) {
    const Order* order = orderOf(in.query.queryItemValue(QStringLiteral("trade_no"), QUrl::FullyDecoded), user->id);
    if (!order) return fail(400, QStringLiteral("The order does not exist"));
    return ok(order->status);
}

Answer ServiceState::orders(const Incoming&, User* user) {
    Json list = Json::array();
    // New orders are appended, so walking backwards lists the latest one first.
    for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it) {
        if (it->userId != user->id) continue;
        const Json* plan = planById(it->planId);
        list.push_back(Json{{"trade_no", std_(it->tradeNo)},
                            {"plan_id", it->planId},
                            {"period", std_(it->period)},
                            {"total_amount", it->totalAmount},
                            {"status", it->status},
                            {"created_at", it->createdAt},
                            {"plan", plan ? Json{{"id", it->planId}, {"name", plan->value("name", Json())}} : Json()}});
    }
    return ok(list);
}

Answer ServiceState::cancelOrder(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    Order* order = body ? orderOf(textAt(*body, "trade_no"), user->id) : nullptr;
    // Status 0 is the one state that can be left by cancelling, so a paid order stays paid and a
    // second cancel is refused.
    if (!order || order->status != 0) return fail(400, QStringLiteral("Only an order that awaits payment can be cancelled"));
    order->status = 2;
    return ok(true);
}

// True means that the order exists, not that this call paid it. The plan is applied on the step
// from 0 to 3 alone, so sending the payment form twice does not add a second 30 days.
bool ServiceState::markOrderPaid(const QString& tradeNo) {
    for (Order& order : m_orders) {
        if (order.tradeNo != tradeNo) continue;
        if (order.status == 0) {
            order.status = 3;
            if (User* user = userById(order.userId)) {
                applyPlan(*user, order.planId, order.period);
                user->paidPlan = true;
            }
        }
        return true;
    }
    return false;
}

Answer ServiceState::paymentPage(const Incoming& in, const QString& tradeNo) {
    // Escaped because the trade number comes from the URL and is written into HTML.
    const QString shown = tradeNo.toHtmlEscaped();
    QString page;
    if (in.method == "POST") {
        page = markOrderPaid(tradeNo) ? QStringLiteral("<p>Order %1 is paid. You can return to the app.</p>").arg(shown)
                                      : QStringLiteral("<p>There is no order %1.</p>").arg(shown);
    } else {
        // The form names no action, so the browser posts to the same /pay/ path and lands in the
        // branch above.
        page = QStringLiteral("<p>Stand-in payment for order %1.</p><form method=\"post\"><button>Pay now</button></form>")
                   .arg(shown);
    }
    return Answer{200, (QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Payment</title>") + page).toUtf8(),
                  "text/html; charset=utf-8"};
}

// ---- trial ------------------------------------------------------------------------

Answer ServiceState::trialStatus(const Incoming&, User* user) {
    // A trial plan has paidPlan false and does not count here. A paid plan that has expired or is
    // used up does not count either, which leaves the trial open.
    const bool paidActive = user->paidPlan && planIsActive(*user);
    return ok(Json{{"eligible", !user->trialUsed && !paidActive}, {"has_active_paid_plan", paidActive}});
}

// Repeats the test of trialStatus, since a client may call this without asking first. The trial
// replaces whatever plan the user had, with fresh traffic.
Answer ServiceState::applyTrial(const Incoming&, User* user) {
    if (user->trialUsed || (user->paidPlan && planIsActive(*user)))
        return fail(400, QStringLiteral("The free trial is not available for this account"));
    const qint64 planId = numberAt(m_trial, "plan_id").value_or(0);
    user->planId = planId;
    // Has to be false, or trialStatus would report the running trial as a paid plan.
    user->paidPlan = false;
    user->trialUsed = true;
    // Without a "trial" object in the seed this gives 1 GiB, and the line for expiredAt gives one
    // day.
    user->transferEnable = numberAt(m_trial, "transfer_enable_gb").value_or(1) * kGiB;
    user->u = user->d = 0;
    user->expiredAt = now() + numberAt(m_trial, "days").value_or(1) * kDay;
    return ok(Json{{"expired_at", *user->expiredAt}});
}

// ---- tickets ----------------------------------------------------------------------

Answer ServiceState::tickets(const Incoming& in, User* user) {
    // Shared by the list and the single ticket, so both show the same fields; the messages are
    // added to the single one alone.
    const auto asJson = [](const Ticket& t) {
        return Json{{"id", t.id},           {"subject", std_(t.subject)},     {"level", t.level},
                    {"status", t.status},   {"reply_status", t.replyStatus}, {"created_at", t.createdAt},
                    {"updated_at", t.updatedAt}};
    };
    // An "id" in the query asks for one ticket with its messages, otherwise the user's tickets are
    // listed without them. An id such as "abc" gets the same refusal as a ticket of another user.
    if (in.query.hasQueryItem(QStringLiteral("id"))) {
        bool valid = false;
        const qint64 id = in.query.queryItemValue(QStringLiteral("id")).toLongLong(&valid);
        const Ticket* ticket = valid ? ticketOf(id, user->id) : nullptr;
        if (!ticket) return fail(400, QStringLiteral("The ticket does not exist"));
        Json detail = asJson(*ticket);
        Json messages = Json::array();
        for (const TicketMessage& m : ticket->messages)
            messages.push_back(Json{{"id", m.id},
                                    {"ticket_id", ticket->id},
                                    {"is_me", m.isMe},
                                    {"message", std_(m.message)},
                                    {"created_at", m.createdAt}});
        detail["message"] = messages;
        return ok(detail);
    }
    Json list = Json::array();
    for (const Ticket& t : m_tickets)
        if (t.userId == user->id) list.push_back(asJson(t));
    return ok(list);
}

// Status 1 is what closeTicket sets, and it blocks replies. That test comes last, so an empty
// message to a closed ticket is answered with 422.
Answer ServiceState::replyTicket(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    if (!body) return fail(422, QStringLiteral("The request is not a JSON object"));
    Ticket* ticket = ticketOf(numberAt(*body, "id").value_or(0), user->id);
    if (!ticket) return fail(400, QStringLiteral("The ticket does not exist"));
    const QString message = textAt(*body, "message").trimmed();
    if (message.isEmpty()) return fail(422, QStringLiteral("The message must not be empty"));
    if (ticket->status == 1) return fail(400, QStringLiteral("The ticket is closed"));
    ticket->messages.push_back({m_nextId++, true, message, now()});
    // The same value that addTicket gives a new ticket; in both cases the user has just written.
    ticket->replyStatus = 1;
    ticket->updatedAt = now();
    return ok(true);
}

// Closing a closed ticket succeeds again, and updatedAt is left alone.
Answer ServiceState::closeTicket(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    Ticket* ticket = body ? ticketOf(numberAt(*body, "id").value_or(0), user->id) : nullptr;
    if (!ticket) return fail(400, QStringLiteral("The ticket does not exist"));
    ticket->status = 1;
    return ok(true);
}

// Both texts are trimmed before the test, so spaces alone count as empty and the ticket starts
// with a real first message.
Answer ServiceState::saveTicket(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    if (!body) return fail(422, QStringLiteral("The request is not a JSON object"));
    const QString subject = textAt(*body, "subject").trimmed();
    const QString message = textAt(*body, "message").trimmed();
    if (subject.isEmpty() || message.isEmpty()) return fail(422, QStringLiteral("Subject and message are required"));
    addTicket(user->id, subject, numberAt(*body, "level").value_or(1), message);
    return ok(true);
}

// ---- invites and commission -------------------------------------------------------

Answer ServiceState::inviteData(const Incoming&, User* user) {
    Json codes = Json::array();
    // No date is kept for a code, so it is shown with the creation time of its owner's account.
    for (const QString& code : user->inviteCodes)
        codes.push_back(Json{{"user_id", user->id}, {"code", std_(code)}, {"status", 0}, {"pv", 0}, {"created_at", user->createdAt}});
    // [invited users, commission earned, commission available, rate, pending]
    return ok(Json{{"codes", codes},
                   {"stat", Json::array({user->invitedCount, user->commissionBalance, user->commissionBalance,
                                         user->commissionRate, 0})}});
}

// Four bytes give eight hex characters in upper case. registerUser compares codes exactly, so the
// same code typed in lower case is not found.
Answer ServiceState::saveInvite(const Incoming&, User* user) {
    if (user->inviteCodes.size() >= kMaxInviteCodes)
        return fail(400, QStringLiteral("At most %1 invite codes can be made").arg(kMaxInviteCodes));
    user->inviteCodes.push_back(randomHex(4).toUpper());
    return ok(true);
}

// Moves money from the commission to the balance and keeps their sum: 500 and 100 with an amount
// of 200 become 300 and 300. The test for a positive amount matters, because a negative one would
// pass the limit check and move money the other way.
Answer ServiceState::transfer(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    const std::optional<qint64> amount = body ? numberAt(*body, "transfer_amount") : std::nullopt;
    if (!amount || *amount <= 0) return fail(422, QStringLiteral("The amount is not valid"));
    if (*amount > user->commissionBalance) return fail(400, QStringLiteral("The amount exceeds the commission balance"));
    user->commissionBalance -= *amount;
    user->balance += *amount;
    return ok(true);
}

// Opens a ticket of level 2 with the details and leaves the commission balance as it is.
Answer ServiceState::withdraw(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    const QString method = body ? textAt(*body, "withdraw_method").trimmed() : QString();
    const QString account = body ? textAt(*body, "withdraw_account").trimmed() : QString();
    if (method.isEmpty() || account.isEmpty()) return fail(422, QStringLiteral("Method and account are required"));
    if (user->commissionBalance <= 0) return fail(400, QStringLiteral("There is no commission to withdraw"));
    // The arg call with two texts fills both places in one pass, so a "%2" typed into the method
    // is not replaced by the account.
    addTicket(user->id, QStringLiteral("Commission withdrawal"), 2,
              QStringLiteral("Method: %1\nAccount: %2").arg(method, account));
    return ok(true);
}

// Asks for the old password even though the user is signed in. Sessions hang on their own random
// value, not on the password, so the current one goes on working.
Answer ServiceState::changePassword(const Incoming& in, User* user) {
    const auto body = bodyObject(in);
    if (!body) return fail(422, QStringLiteral("The request is not a JSON object"));
    if (textAt(*body, "old_password") != user->password) return fail(400, QStringLiteral("The old password is wrong"));
    const QString next = textAt(*body, "new_password");
    if (next.size() < 8) return fail(422, QStringLiteral("The new password needs at least 8 characters"));
    user->password = next;
    return ok(true);
}

// Changes the account although it is a GET. The old link stops at once, since subscription
// compares with the current token; sessions are not touched.
Answer ServiceState::resetSecurity(const Incoming& in, User* user) {
    user->subscribeToken = randomHex(16);
    user->uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return ok(std_(subscribeUrl(*user, in.mirrorBase)));
}

// ---- subscription -----------------------------------------------------------------

QByteArray ServiceState::subscriptionYaml(const User&) const {
    // The profile is the same for all users; what differs per user goes into the headers that
    // subscription adds.
    return m_subscriptionYaml.value_or(QString::fromUtf8(kDefaultProfile)).toUtf8();
}

Answer ServiceState::subscription(const Incoming& in) {
    const QString token = in.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    const auto user = std::find_if(m_users.begin(), m_users.end(), [&token](const User& u) {
        // An empty token is ruled out first, so a request without one does not match a user.
        return !token.isEmpty() && u.subscribeToken == token;
    });
    if (user == m_users.end()) return fail(403, QStringLiteral("The subscription token is not valid"));
    // Neither the end date nor the traffic is tested, so an expired user still gets the profile
    // and learns the state from the header below.
    Answer answer{200, subscriptionYaml(*user), "text/yaml; charset=utf-8"};
    // Traffic is given in bytes and the end as seconds since 1970. A plan without an end date is
    // sent as expire=0.
    answer.headers.push_back({"subscription-userinfo", QStringLiteral("upload=%1; download=%2; total=%3; expire=%4")
                                                        .arg(user->u)
                                                        .arg(user->d)
                                                        .arg(user->transferEnable)
                                                        .arg(user->expiredAt.value_or(0))
                                                        .toLatin1()});
    answer.headers.push_back({"content-disposition", "attachment; filename*=UTF-8''Marlowen"});
    answer.headers.push_back({"profile-update-interval", "1"});
    return answer;
}

// ---- control ----------------------------------------------------------------------

bool ServiceState::expireUser(const QString& email) {
    User* user = userByEmail(email);
    if (!user) return false;
    // A full day back makes planIsActive false at once, and gives an end date even to an account
    // that had none.
    user->expiredAt = now() - kDay;
    return true;
}

bool ServiceState::useUpData(const QString& email) {
    User* user = userByEmail(email);
    if (!user) return false;
    // With a quota of 10 and u at 3, d becomes 7, so the sum reaches the quota and planIsActive
    // turns false. When u alone is above the quota, max keeps d at 0 instead of a negative number.
    user->d = std::max<qint64>(0, user->transferEnable - user->u);
    return true;
}

}  // namespace standin
