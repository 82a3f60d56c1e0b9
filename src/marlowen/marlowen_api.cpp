/*
 * Talks to the service over HTTP and turns its JSON answers into values for the app. An operation
 * fills a Call with method, body, query and token; tryRequest sends it to the mirror bases in
 * turn, and the operation then judges the reply by its status and its "data" member. Reads mostly
 * pass over a 401 or 403 to the next mirror, while changes are marked not idempotent so that one
 * which may have arrived is not sent again. The subscription download walks the mirrors in a loop
 * of its own, and pictures go straight to their own URL. The object holds just the network client
 * and the settings; the token comes in with the call, so operations share no session state.
 */
#include "marlowen/marlowen_api.h"

#include <functional>

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringList>

#include "common/log.h"
#include "l10n/app_localizations.h"
#include "marlowen/lenient.h"
#include "models/subscription_fetcher.h"
#include "network/icon_download.h"
#include "network/loopback_trust.h"

namespace vantrel {

using marlowen::member;
using marlowen::readFlag;
using marlowen::readInt;
using marlowen::readText;

namespace {

// Asked for at the moment of use and not kept, so a text comes from the localization that is
// current then.
const AppLocalizations& texts() { return AppLocalizations::current(); }

// A test CA is trusted on loopback hosts only, beside the system's.
void trustOnLoopback(QNetworkRequest& request, const QList<QSslCertificate>& authorities) {
    // The host test reads the request's URL, so the URL must be set before this is called. Without
    // authorities, or on any other host, the request keeps its TLS configuration unchanged.
    if (authorities.isEmpty() || !isLoopbackUrl(request.url())) return;
    // sslConfiguration() gives a copy: the added certificates take effect only once the copy is
    // set back on the request.
    QSslConfiguration tls = request.sslConfiguration();
    tls.addCaCertificates(authorities);
    request.setSslConfiguration(tls);
}

// Encodes the UTF-8 bytes of everything but letters, digits and "-._~", so a typed "&" or "="
// cannot split a query item: "a&b=c" becomes "a%26b%3Dc". The result is plain ASCII, which is why
// reading it as Latin-1 loses nothing.
QString percentEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Builds an operation's address below a mirror base. Scheme, host, port and user info come from
// the base; a base path "/app/" with path "/user/info" gives "/app/api/v1/user/info". The path
// must start with "/", as nothing is put between it and "/api/v1".
QUrl endpoint(const QUrl& base, const QString& path, const QList<std::pair<QString, QString>>& query) {
    QUrl url(base);
    QString prefix = base.path();
    while (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    // The trailing slashes had to go first, or a base path of "/" would give "//api/v1".
    url.setPath(prefix + QStringLiteral("/api/v1") + path);
    // With no items the base's own query, if it has one, stays; otherwise the items replace it
    // whole.
    if (!query.isEmpty()) {
        QStringList items;
        for (const auto& [key, value] : query) items << percentEncoded(key) + QLatin1Char('=') + percentEncoded(value);
        // The items are encoded already; tolerant mode keeps a "%26" as it is, so it still stands
        // for a literal "&" inside a value.
        url.setQuery(items.join(QLatin1Char('&')), QUrl::TolerantMode);
    }
    return url;
}

// For logs: the mirror without anything a user typed.
QString mirrorName(const QUrl& base) { return base.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery); }

// The stable URL with "_t" set to now: in place of an earlier "_t", else last.
QUrl withTimestamp(const QUrl& stable) {
    // Milliseconds since the epoch, so two downloads at different moments ask for different URLs
    // and a cache keyed by URL does not answer the second from the first.
    const QString stamp = QStringLiteral("_t=") + QString::number(QDateTime::currentMSecsSinceEpoch());
    // Split in the fully encoded form: decoded, an "&" inside a value would be taken for a
    // separator.
    QStringList items = stable.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    bool replaced = false;
    // The first "_t" takes the new stamp in its place and later ones are emptied for removal:
    // "a=1&_t=5&b=2&_t=6" becomes "a=1&_t=<now>&b=2".
    for (QString& item : items) {
        // Compares the whole name before the first "=", so a bare "_t" matches and "_tx=1" does
        // not.
        if (item.section(QLatin1Char('='), 0, 0) != u"_t") continue;
        item = replaced ? QString() : stamp;
        replaced = true;
    }
    // Empty parts were skipped at the split, so this removes just the repeated "_t" items emptied
    // above.
    items.removeAll(QString());
    if (!replaced) items << stamp;
    QUrl target(stable);
    target.setQuery(items.join(QLatin1Char('&')), QUrl::TolerantMode);
    return target;
}

// Reads the body as JSON without ever failing on its content: an empty or unparsable body leaves
// json null, while status and raw body are kept. A page of HTML from a mirror therefore counts as
// an answer, and it is for the operation to reject it, through isObject or requireObject.
MarlowenApiReply readReply(MarlowenHttpReply raw) {
    MarlowenApiReply reply{raw.statusCode, std::move(raw.body), Json()};
    try {
        // Must read reply.body, as raw.body was moved from just above.
        if (!reply.body.isEmpty()) reply.json = parseJson(reply.body);
    } catch (const std::exception&) {
        reply.json = Json();
    }
    return reply;
}

// An answer that is not a JSON object fails its operation like an error.
void requireObject(const MarlowenApiReply& reply) {
    if (!reply.isObject()) throw FormatError(QStringLiteral("the answer is not a JSON object"));
}

// Success needs status 200 exactly and any "data" but null: false, 0, an empty text and an empty
// list all count as data here. Where false means a refusal, isOkWithTrue is the right test.
bool isOkWithData(const MarlowenApiReply& reply) { return reply.statusCode == 200 && !reply.data().is_null(); }

// Stricter than readFlag: the number 1 and the text "true" do not pass. The type is tested before
// get<bool>(), which raises on a value that is not a boolean.
bool isOkWithTrue(const MarlowenApiReply& reply) {
    return reply.statusCode == 200 && reply.data().is_boolean() && reply.data().get<bool>();
}

// The first present member of `keys`, as text.
std::optional<QString> firstText(const Json& object, std::initializer_list<const char*> keys) {
    // Present means not null, so a null member falls through to the next key, but an empty text
    // ends the search: with "auth_data" empty and "token" filled the result is the empty text.
    for (const char* key : keys)
        if (!member(object, key).is_null()) return readText(member(object, key));
    return std::nullopt;
}

// Only an explicit kind of 0 means a QR code: a missing kind is a link, in
// the object form as in the text form.
bool isQrKind(const Json& kind) { return !kind.is_null() && readInt(kind) == 0; }

QString networkErrorText(const MarlowenHttpError& e) { return texts().mwNetworkErrorWith(e.messageOrKind()); }

}  // namespace

// When the member exists, the reference points into this reply's json, so it holds only while the
// reply lives. Callers keep the reply in a local for as long as they read from it.
const Json& MarlowenApiReply::data() const { return member(json, "data"); }

std::optional<QString> MarlowenApiReply::message() const {
    const std::optional<QString> text = readText(member(json, "message"));
    // A blank message tells the user nothing; the caller's own text does.
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    // Trimming serves the blank test alone; the text goes out with the blanks it came with.
    return text;
}

MarlowenApi::MarlowenApi(QNetworkAccessManager& client, RequestSettings settings)
    : m_client(client), m_settings(std::move(settings)) {}

QUrl MarlowenApi::webOrigin() const {
    if (!m_settings.marlowenWebOrigin.isEmpty()) return m_settings.marlowenWebOrigin;
    // front() on an empty list is undefined, so without mirrors the origin is an empty URL, which
    // callers must expect.
    if (m_settings.marlowenMirrorBases.isEmpty()) return QUrl();
    // Keeps scheme, host and port: a mirror on port 8443 with a path "/app" gives its origin with
    // port 8443 and no path.
    return m_settings.marlowenMirrorBases.front().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                                           QUrl::RemoveUserInfo);
}

QNetworkRequest MarlowenApi::requestFor(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // Whether a request went out decides whether a change may go to another
    // mirror; Qt tells it for HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Done for the URL of this request, so in one fail-over a loopback mirror gets the test CA and
    // the mirrors beside it do not.
    trustOnLoopback(request, m_settings.testCaCertificates);
    return request;
}

// Goes to the given URL alone, with no mirrors and without requestFor, so the JSON Accept header
// is not sent, and no token is attached. Strict parsing makes a malformed address an invalid URL
// and does not repair it.
QCoro::Task<QByteArray> MarlowenApi::downloadPicture(QString url) {
    QNetworkRequest request(QUrl(url, QUrl::StrictMode));
    trustOnLoopback(request, m_settings.testCaCertificates);
    return downloadIcon(m_client, std::move(request));
}

// Tries the bases one after another. A reply that marlowenHttpCall gives without raising ends the
// walk whatever its status, except a 401 or 403 with retryOn401; a MarlowenHttpError moves on if
// the call allows it, and any other exception leaves at once. Path and call are taken by value, so
// they live in the coroutine's frame while it is suspended; the object itself must outlive the
// task, since later rounds read its client and settings.
QCoro::Task<MarlowenApiReply> MarlowenApi::tryRequest(QString path, Call call) {
    // Written out once, so every mirror tried gets the same bytes; a call without data has an
    // empty body and, below, no content type.
    const QByteArray body = call.data ? dumpJson(*call.data).toUtf8() : QByteArray();
    std::exception_ptr lastError;
    std::optional<MarlowenApiReply> refused;
    // The loop suspends inside its body; walking a copy of the list keeps its iterators
    // independent of m_settings during the wait.
    const QList<QUrl> bases = m_settings.marlowenMirrorBases;
    for (const QUrl& base : bases) {
        QNetworkRequest request = requestFor(endpoint(base, path, call.query));
        if (call.token) request.setRawHeader("Authorization", call.token->toUtf8());
        if (call.data) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        MarlowenHttpCall http;
        http.verb = call.method;
        http.body = body;
        try {
            auto calling = marlowenHttpCall(m_client, request, http);
            MarlowenHttpReply raw = co_await std::move(calling);
            MarlowenApiReply reply = readReply(std::move(raw));
            if (call.retryOn401 && (reply.statusCode == 401 || reply.statusCode == 403)) {
                // Another mirror may still accept the token, so the refusal is only put aside. A
                // later refusal replaces it, and a later accepted reply makes it irrelevant.
                refused = std::move(reply);
                continue;
            }
            co_return reply;
        } catch (const MarlowenHttpError& e) {
            appLog(QStringLiteral("MarlowenApi %1 %2 at %3: %4")
                       .arg(QString::fromLatin1(call.method), path, mirrorName(base), e.message()),
                   LogLevel::warning);
            // The exception_ptr keeps the error alive beyond this handler, so it can be raised
            // after the last mirror. For a change the next test decides: a connection that was
            // never made goes on to the next mirror, while a failure after sending is raised here
            // and now.
            lastError = std::current_exception();
            // A change that may have reached a server must not run twice.
            if (!call.idempotent && !e.neverReachedServer()) throw;
        }
    }
    // An error outranks a refusal, in whatever order they came: with mirrors answering 401, then
    // failing, the failure is raised. Only when no mirror failed does the caller get the last 401
    // or 403 as a normal reply.
    if (lastError) std::rethrow_exception(lastError);
    if (refused) co_return std::move(*refused);
    // Reached only when the list of bases is empty, because each round that neither returns nor
    // raises sets lastError or refused.
    throw AppError(texts().mwAllEndpointsUnreachable());
}

// ---- sign-in and sign-up ------------------------------------------------------

QCoro::Task<MarlowenAuthResult> MarlowenApi::postAuth(QString path, QString email, QString password,
                                                      QString defaultError, Json extra, bool idempotent) {
    // The address is trimmed, the password is not: blanks in a password may belong to it, and
    // dropping them would send a different one.
    Json body{{"email", toStd(email.trimmed())}, {"password", toStd(password)}};
    // Merged after the two fixed members, so a key "email" or "password" in extra would replace
    // them.
    for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
    Call call;
    call.method = QByteArrayLiteral("POST");
    call.data = std::move(body);
    call.idempotent = idempotent;
    MarlowenAuthResult result;
    try {
        // retryOn401 stays off: here a 401 or 403 is the verdict on what the user typed, and the
        // first mirror's verdict stands.
        auto requesting = tryRequest(path, std::move(call));
        const MarlowenApiReply reply = co_await std::move(requesting);
        if (!reply.isObject()) {
            // A reply nobody can read is the service's fault, never the user's password.
            result = MarlowenAuthResult::error(texts().mwEmptyResponseRetry());
        } else if (reply.statusCode == 200 && !reply.data().is_null()) {
            const Json& data = reply.data();
            // Raised inside the try, so it does not leave the function: the std::exception handler
            // below turns it into an error result that starts with defaultError.
            if (!data.is_object()) throw FormatError(QStringLiteral("the answer's data is not an object"));
            const QString token = firstText(data, {"auth_data", "token"}).value_or(QString());
            result = token.isEmpty() ? MarlowenAuthResult::error(texts().mwEmptyResponseRetry())
                                     : MarlowenAuthResult::success(token);
        } else {
            // Takes in every other status and also a 200 whose "data" is null or absent. The
            // service's own message wins over the operation's default text.
            result = MarlowenAuthResult::error(reply.message().value_or(defaultError));
        }
    } catch (const MarlowenHttpError& e) {
        // This handler must stay ahead of the std::exception one, so that a connection failure is
        // worded as a network error and not as, say, a wrong password.
        result = MarlowenAuthResult::error(networkErrorText(e));
    } catch (const std::exception& e) {
        result = MarlowenAuthResult::error(defaultError + QStringLiteral(": ") + errorText(e));
    }
    co_return result;
}

// Marked idempotent: a sign-in that may have reached one mirror is still tried on the next.
QCoro::Task<MarlowenAuthResult> MarlowenApi::login(QString email, QString password) {
    auto signingIn = postAuth(QStringLiteral("/passport/auth/login"), std::move(email), std::move(password),
                              texts().mwWrongEmailOrPassword(), Json::object(), true);
    co_return co_await std::move(signingIn);
}

// Not idempotent, unlike login: an account may already exist after a request whose answer was
// lost, so it is not sent again elsewhere. The name ends in an underscore because "register" is a
// C++ keyword.
QCoro::Task<MarlowenAuthResult> MarlowenApi::register_(QString email, QString emailCode, QString inviteCode,
                                                       QString password) {
    // Must start as an object, not as null, so that postAuth finds an object to merge even when
    // both codes are blank.
    Json extra = Json::object();
    if (!inviteCode.trimmed().isEmpty()) extra["invite_code"] = toStd(inviteCode.trimmed());
    if (!emailCode.trimmed().isEmpty()) extra["email_code"] = toStd(emailCode.trimmed());
    auto signingUp = postAuth(QStringLiteral("/passport/auth/register"), std::move(email), std::move(password),
                              texts().mwSignUpFailed(), std::move(extra), false);
    co_return co_await std::move(signingUp);
}

// False covers a refusal as well as any failure; the caller cannot tell them apart. Since it is
// not idempotent, a lost answer does not lead to a second mail through another mirror.
QCoro::Task<bool> MarlowenApi::sendEmailVerify(QString email) {
    Call call;
    call.method = QByteArrayLiteral("POST");
    call.data = Json{{"email", toStd(email.trimmed())}};
    call.idempotent = false;
    try {
        auto sending = tryRequest(QStringLiteral("/passport/comm/sendEmailVerify"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(sending);
        co_return reply.isObject() && isOkWithTrue(reply);
    } catch (const std::exception&) {
    }
    co_return false;
}

QCoro::Task<MarlowenClientConfig> MarlowenApi::getClientConfig() {
    try {
        auto fetching = tryRequest(QStringLiteral("/guest/comm/config"), Call{});
        const MarlowenApiReply reply = co_await std::move(fetching);
        if (reply.data().is_object()) co_return MarlowenClientConfig::fromJson(reply.data());
    } catch (const std::exception&) {
    }
    // Reached both when the answer carries no data object and when the request raised, so the
    // caller gets the default configuration and no sign of the failure.
    co_return MarlowenClientConfig{};
}

// ---- subscription ---------------------------------------------------------------

QCoro::Task<MarlowenSubscribeBundle> MarlowenApi::getSubscribeBundle(QString token) {
    Call call;
    call.token = std::move(token);
    // If every mirror refuses, tryRequest gives back the last refusal, and its status ends up in
    // the bundle, where the caller can see that the token was not accepted.
    call.retryOn401 = true;
    auto fetching = tryRequest(QStringLiteral("/user/getSubscribe"), std::move(call));
    const MarlowenApiReply reply = co_await std::move(fetching);
    requireObject(reply);
    MarlowenSubscribeBundle bundle;
    bundle.status = reply.statusCode;
    const Json& data = reply.data();
    // The service may answer with a record holding the address or with the bare address as a text;
    // in the second case the bundle has no user. With any other data both stay unset and only the
    // status is filled.
    if (data.is_object()) {
        bundle.user = MarlowenUser::fromJson(data);
        bundle.subscribeUrl = readText(member(data, "subscribe_url"));
    } else if (data.is_string()) {
        bundle.subscribeUrl = fromStd(data.get<std::string>());
    }
    co_return bundle;
}

// Asks the same operation as getSubscribeBundle but gives the address alone. None means that a
// JSON object came back without an address, which includes a refused token; transport errors and
// non-object answers are raised.
QCoro::Task<std::optional<QString>> MarlowenApi::getSubscribeUrl(QString token) {
    Call call;
    call.token = std::move(token);
    call.retryOn401 = true;
    auto fetching = tryRequest(QStringLiteral("/user/getSubscribe"), std::move(call));
    const MarlowenApiReply reply = co_await std::move(fetching);
    requireObject(reply);
    const Json& data = reply.data();
    if (data.is_object()) co_return readText(member(data, "subscribe_url"));
    if (data.is_string()) co_return fromStd(data.get<std::string>());
    co_return std::nullopt;
}

// Fetches the subscription itself by moving its address onto each mirror: path and query stay,
// while scheme, host and port are replaced. None means that the address was unusable or no mirror
// delivered. No token is sent, so the address itself must identify the subscription.
QCoro::Task<std::optional<MarlowenSubscription>> MarlowenApi::fetchSubscribeBytes(QString subscribeUrl) {
    const QUrl source(subscribeUrl.trimmed());
    // A text without a host, such as an empty one or a bare path, is not a full address and ends
    // here before any request.
    if (!source.isValid() || source.host().isEmpty()) co_return std::nullopt;
    const QList<QUrl> bases = m_settings.marlowenMirrorBases;
    for (const QUrl& base : bases) {
        // The mirror's whole address: a base may name a port of its own.
        QUrl stable(source);
        stable.setScheme(QStringLiteral("https"));
        stable.setHost(base.host());
        // port() is -1 when the base names none, and setting -1 clears the port that the source
        // address carried. Without this line a source port would be tried on every mirror.
        stable.setPort(base.port());
        // Only the request carries the stamp; stable stays without a new one, so the URL handed
        // back does not change from download to download.
        QNetworkRequest request = requestFor(withTimestamp(stable));
        request.setRawHeader("User-Agent", NetworkSubscriptionFetcher::userAgent());
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Pragma", "no-cache");
        try {
            auto downloading = marlowenHttpCall(m_client, request, MarlowenHttpCall{});
            const MarlowenHttpReply reply = co_await std::move(downloading);
            // A 200 with an empty body is no subscription, so the next mirror is asked, as after
            // any other status.
            if (reply.statusCode == 200 && !reply.body.isEmpty())
                co_return MarlowenSubscription{reply.body, stable.toString(QUrl::FullyEncoded)};
            appLog(QStringLiteral("MarlowenApi subscription at %1: status %2, %3 bytes")
                       .arg(mirrorName(base))
                       .arg(reply.statusCode)
                       .arg(reply.body.size()),
                   LogLevel::warning);
        } catch (const std::exception& e) {
            // A plain read may be repeated, so every error, sent or not, just moves on to the next
            // mirror.
            appLog(QStringLiteral("MarlowenApi subscription at %1: %2").arg(mirrorName(base), errorText(e)),
                   LogLevel::warning);
        }
    }
    co_return std::nullopt;
}

// ---- reads ------------------------------------------------------------------------

template <typename T>
QCoro::Task<std::vector<T>> MarlowenApi::fetchList(QString path, QString token) {
    // Shared by the list reads. T needs a static fromJson taking a Json. List members that are not
    // objects are skipped, and a failed request gives an empty list, which the caller cannot tell
    // from a list that is really empty. As a template defined in this source file, it can be
    // instantiated only from here.
    std::vector<T> items;
    Call call;
    call.token = std::move(token);
    call.retryOn401 = true;
    try {
        auto fetching = tryRequest(std::move(path), std::move(call));
        const MarlowenApiReply reply = co_await std::move(fetching);
        const Json& data = reply.data();
        if (data.is_array())
            for (const Json& item : data)
                if (item.is_object()) items.push_back(T::fromJson(item));
    } catch (const std::exception&) {
        // All or nothing: if the third of five records raises in fromJson, the two already read
        // are dropped too, so a partial list does not pass for a whole one.
        items.clear();
    }
    co_return items;
}

QCoro::Task<std::optional<qint64>> MarlowenApi::fetchBalanceCents(QString token) {
    Call call;
    call.token = std::move(token);
    call.retryOn401 = true;
    try {
        auto fetching = tryRequest(QStringLiteral("/user/info"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(fetching);
        // A data object without a balance reads as 0, whereas a failed request or an answer
        // without a data object gives none; callers can show the two differently.
        if (reply.data().is_object()) co_return readInt(member(reply.data(), "balance"));
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::vector<MarlowenPlan>> MarlowenApi::fetchPlans(QString token) {
    auto fetching = fetchList<MarlowenPlan>(QStringLiteral("/user/plan/fetch"), std::move(token));
    std::vector<MarlowenPlan> plans = co_await std::move(fetching);
    // An order must name a period, as createOrder sends one, so a plan without periods could not
    // be bought and is left out.
    std::erase_if(plans, [](const MarlowenPlan& plan) { return plan.periods.empty(); });
    co_return plans;
}

QCoro::Task<std::vector<MarlowenPayMethod>> MarlowenApi::fetchPaymentMethods(QString token) {
    auto fetching = fetchList<MarlowenPayMethod>(QStringLiteral("/user/order/getPaymentMethod"), std::move(token));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::vector<MarlowenOrder>> MarlowenApi::fetchOrders(QString token) {
    auto fetching = fetchList<MarlowenOrder>(QStringLiteral("/user/order/fetch"), std::move(token));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::vector<MarlowenNotice>> MarlowenApi::fetchNotices(QString token) {
    auto fetching = fetchList<MarlowenNotice>(QStringLiteral("/user/notice/fetch"), std::move(token));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::vector<MarlowenTrafficLog>> MarlowenApi::fetchTrafficLog(QString token) {
    auto fetching = fetchList<MarlowenTrafficLog>(QStringLiteral("/user/stat/getTrafficLog"), std::move(token));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::vector<MarlowenTicket>> MarlowenApi::fetchTickets(QString token) {
    auto fetching = fetchList<MarlowenTicket>(QStringLiteral("/user/ticket/fetch"), std::move(token));
    co_return co_await std::move(fetching);
}

QCoro::Task<std::optional<qint64>> MarlowenApi::checkOrder(QString token, QString tradeNo) {
    Call call;
    call.token = std::move(token);
    call.retryOn401 = true;
    // The query is percent-encoded by endpoint, so the trade number goes in raw; encoding it here
    // would encode it twice.
    call.query = {{QStringLiteral("trade_no"), tradeNo}};
    try {
        auto checking = tryRequest(QStringLiteral("/user/order/check"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(checking);
        // Needed because data() is null for a non-object answer and readInt(null) is 0: without
        // the check an unreadable answer would look like an order state of 0. Raised here, it is
        // caught below and gives none.
        requireObject(reply);
        co_return readInt(reply.data());
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

// Leaves retryOn401 off, unlike most reads with a token: the first mirror's 401 or 403 ends the
// walk and, having no data object, normally comes out as none.
QCoro::Task<std::optional<MarlowenTrialStatus>> MarlowenApi::getTrialStatus(QString token) {
    Call call;
    call.token = std::move(token);
    try {
        auto fetching = tryRequest(QStringLiteral("/user/trial/status"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(fetching);
        if (reply.data().is_object()) co_return MarlowenTrialStatus::fromJson(reply.data());
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<MarlowenTicket>> MarlowenApi::fetchTicketDetail(QString token, qint64 ticketId) {
    Call call;
    call.token = std::move(token);
    call.retryOn401 = true;
    // The path is the one fetchTickets uses; the id is what asks for a single ticket, which is why
    // the data is expected to be an object here and a list there.
    call.query = {{QStringLiteral("id"), QString::number(ticketId)}};
    try {
        auto fetching = tryRequest(QStringLiteral("/user/ticket/fetch"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(fetching);
        if (reply.data().is_object()) co_return MarlowenTicket::fromJson(reply.data());
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<MarlowenInviteData>> MarlowenApi::fetchInviteData(QString token) {
    Call call;
    call.token = std::move(token);
    call.retryOn401 = true;
    try {
        auto fetching = tryRequest(QStringLiteral("/user/invite/fetch"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(fetching);
        if (reply.data().is_object()) co_return MarlowenInviteData::fromJson(reply.data());
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

// ---- changes ----------------------------------------------------------------------

namespace {

// The common start of the POST changes. Turning idempotent off is the point: it stops tryRequest
// from repeating a change that may have arrived. retryOn401 keeps its default of false, so a
// refusal is final at the first mirror. With no data the POST goes out without a body.
MarlowenApi::Call changeCall(QString token, std::optional<Json> data) {
    MarlowenApi::Call call;
    call.method = QByteArrayLiteral("POST");
    call.token = std::move(token);
    call.data = std::move(data);
    call.idempotent = false;
    return call;
}

}  // namespace

// Runs a change whose result is one text and a flag. On success the text is the caller's fixed
// one; on a refusal it is the service's message if not blank, else failure. Errors are caught and
// worded here, so awaiting it gives an outcome for every std::exception.
QCoro::Task<MarlowenOutcome> MarlowenApi::change(QString path, Call call, bool needsTrue, QString success,
                                                 QString failure, std::function<QString(QString)> otherError) {
    MarlowenOutcome outcome;
    try {
        auto changing = tryRequest(std::move(path), std::move(call));
        const MarlowenApiReply reply = co_await std::move(changing);
        // A non-object answer is raised into the std::exception handler below, so it is worded
        // like an error and not with the plain failure text.
        requireObject(reply);
        if (needsTrue ? isOkWithTrue(reply) : isOkWithData(reply)) outcome = {success, true};
        else outcome = {reply.message().value_or(failure), false};
    } catch (const MarlowenHttpError& e) {
        // otherError selects the wording even though it is not called here: with it the text uses
        // the client's message or kind, without it the full error text.
        outcome = {otherError ? networkErrorText(e) : texts().mwNetworkErrorWith(errorText(e)), false};
    } catch (const std::exception& e) {
        // An unreadable answer to replyTicket thus reads as a failed sending with its reason,
        // while the same answer to withdraw, which passes nullptr, reads as a network error.
        outcome = {otherError ? otherError(errorText(e)) : texts().mwNetworkErrorWith(errorText(e)), false};
    }
    co_return outcome;
}

QCoro::Task<MarlowenOrderOutcome> MarlowenApi::createOrder(QString token, QString periodKey, qint64 planId) {
    Call call = changeCall(std::move(token), Json{{"plan_id", planId}, {"period", toStd(periodKey)}});
    MarlowenOrderOutcome outcome;
    try {
        auto ordering = tryRequest(QStringLiteral("/user/order/save"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(ordering);
        requireObject(reply);
        std::optional<QString> tradeNo;
        if (isOkWithData(reply)) {
            const Json& data = reply.data();
            // The trade number comes as a bare text or inside an object. Data of another type,
            // such as a number or a list, leaves it unset although the status was 200.
            if (data.is_string()) tradeNo = fromStd(data.get<std::string>());
            else if (data.is_object()) tradeNo = readText(member(data, "trade_no"));
        }
        // This test keeps the rule that exactly one member is set: an empty trade number counts as
        // none, because checkout and checkOrder could not name the order with it.
        if (tradeNo && !tradeNo->isEmpty()) outcome.tradeNo = tradeNo;
        else outcome.error = reply.message().value_or(texts().mwOrderFailedRetry());
    } catch (const MarlowenHttpError& e) {
        outcome.error = networkErrorText(e);
    } catch (const std::exception& e) {
        outcome.error = texts().mwOrderFailedWith(errorText(e));
    }
    co_return outcome;
}

MarlowenCheckoutResult MarlowenApi::readCheckout(const MarlowenApiReply& reply) {
    if (reply.statusCode == 200) {
        const Json& data = reply.data();
        // A plain true means there is nothing left to pay by link: the result is the balance one.
        // False matches none of the cases and falls through to the error at the end.
        if (data.is_boolean() && data.get<bool>()) return MarlowenCheckoutResult::balance();
        if (data.is_string() && !data.get<std::string>().empty()) {
            const QString link = fromStd(data.get<std::string>());
            // With a bare text the kind stands beside "data" in the outer object: a "type" of 0
            // gives a QR code, 1 or no "type" a link.
            return isQrKind(member(reply.json, "type")) ? MarlowenCheckoutResult::qrcode(link)
                                                        : MarlowenCheckoutResult::url(link);
        }
        if (data.is_object()) {
            // In the object form the link and its "type" both sit inside "data". The key that held
            // the link does not decide the kind: one found under "qr_code" without a "type" is
            // still given as a URL.
            const QString link = firstText(data, {"data", "url", "qr_code"}).value_or(QString());
            if (!link.isEmpty())
                return isQrKind(member(data, "type")) ? MarlowenCheckoutResult::qrcode(link)
                                                      : MarlowenCheckoutResult::url(link);
        }
    }
    // Also the end for every status but 200 and for a 200 with an empty link or unknown data.
    return MarlowenCheckoutResult::error(reply.message().value_or(texts().mwPaymentStartFailed()));
}

// Built with changeCall, so a payment start whose answer was lost is not repeated on another
// mirror. The reply is read by readCheckout; only errors raised on the way are worded here.
QCoro::Task<MarlowenCheckoutResult> MarlowenApi::checkout(QString token, qint64 methodId, QString tradeNo) {
    Call call = changeCall(std::move(token), Json{{"trade_no", toStd(tradeNo)}, {"method", methodId}});
    MarlowenCheckoutResult result;
    try {
        auto paying = tryRequest(QStringLiteral("/user/order/checkout"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(paying);
        requireObject(reply);
        result = readCheckout(reply);
    } catch (const MarlowenHttpError& e) {
        result = MarlowenCheckoutResult::error(networkErrorText(e));
    } catch (const std::exception& e) {
        result = MarlowenCheckoutResult::error(texts().mwPaymentStartFailedWith(errorText(e)));
    }
    co_return result;
}

// Needs an explicit true from the service; false may also mean that the answer was lost, in which
// case the order may be cancelled all the same.
QCoro::Task<bool> MarlowenApi::cancelOrder(QString token, QString tradeNo) {
    Call call = changeCall(std::move(token), Json{{"trade_no", toStd(tradeNo)}});
    try {
        auto cancelling = tryRequest(QStringLiteral("/user/order/cancel"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(cancelling);
        co_return reply.isObject() && isOkWithTrue(reply);
    } catch (const std::exception&) {
    }
    co_return false;
}

QCoro::Task<MarlowenOutcome> MarlowenApi::applyTrial(QString token) {
    Call call = changeCall(std::move(token), Json{{"source", "android_app"}, {"goal", toStd(texts().mwOneTapTrialInApp())}});
    MarlowenOutcome outcome;
    try {
        auto applying = tryRequest(QStringLiteral("/user/trial/apply"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(applying);
        requireObject(reply);
        if (isOkWithData(reply)) {
            // On success the text lies inside "data", not in the outer "message" that is read on a
            // refusal. Data that is no object has no such member, so member gives null and the
            // app's own text is used.
            const std::optional<QString> said = readText(member(reply.data(), "message"));
            outcome = {said.value_or(texts().mwFreeTrialActivated()), true};
        } else {
            outcome = {reply.message().value_or(texts().mwActivateFailedRetry()), false};
        }
    } catch (const MarlowenHttpError& e) {
        outcome = {networkErrorText(e), false};
    } catch (const std::exception& e) {
        outcome = {texts().mwActivateFailedWith(errorText(e)), false};
    }
    co_return outcome;
}

QCoro::Task<MarlowenOutcome> MarlowenApi::replyTicket(QString token, qint64 ticketId, QString text) {
    auto replying = change(QStringLiteral("/user/ticket/reply"),
                           changeCall(std::move(token), Json{{"id", ticketId}, {"message", toStd(text)}}), false,
                           texts().mwSent(), texts().mwSendFailedRetryComma(),
                           [](QString error) { return texts().mwSendFailedWith(error); });
    co_return co_await std::move(replying);
}

// Status 200 with any JSON object is enough; unlike cancelOrder it does not look at "data".
QCoro::Task<bool> MarlowenApi::closeTicket(QString token, qint64 ticketId) {
    Call call = changeCall(std::move(token), Json{{"id", ticketId}});
    try {
        auto closing = tryRequest(QStringLiteral("/user/ticket/close"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(closing);
        co_return reply.isObject() && reply.statusCode == 200;
    } catch (const std::exception&) {
    }
    co_return false;
}

// Opens a new ticket with a fixed subject and the user's text as its message, where replyTicket
// adds to an existing one by id.
QCoro::Task<MarlowenOutcome> MarlowenApi::submitFeedback(QString token, QString text) {
    const Json body{{"subject", toStd(texts().mwAppFeedbackLogs())}, {"level", 1}, {"message", toStd(text)}};
    auto submitting = change(QStringLiteral("/user/ticket/save"), changeCall(std::move(token), body), false,
                             texts().mwSubmittedSupportWillFollowUp(), texts().mwSubmitFailedRetry(),
                             [](QString error) { return texts().mwSubmitFailedWith(error); });
    co_return co_await std::move(submitting);
}

QCoro::Task<bool> MarlowenApi::generateInviteCode(QString token) {
    // The operation takes no input, so the POST has neither body nor content type. The result says
    // only whether it worked; the codes themselves are read through fetchInviteData.
    Call call = changeCall(std::move(token), std::nullopt);
    try {
        auto generating = tryRequest(QStringLiteral("/user/invite/save"), std::move(call));
        const MarlowenApiReply reply = co_await std::move(generating);
        co_return reply.isObject() && isOkWithData(reply);
    } catch (const std::exception&) {
    }
    co_return false;
}

// The amount is in cents and is sent as given, with no range check on this side. Only a 200 with
// true counts as done.
QCoro::Task<MarlowenOutcome> MarlowenApi::transferCommission(QString token, qint64 amountCents) {
    auto transferring = change(QStringLiteral("/user/transfer"),
                               changeCall(std::move(token), Json{{"transfer_amount", amountCents}}), true,
                               texts().mwTransferredToBalance(), texts().mwTransferFailed(), nullptr);
    co_return co_await std::move(transferring);
}

QCoro::Task<MarlowenOutcome> MarlowenApi::withdraw(QString token, QString account, QString method) {
    const Json body{{"withdraw_method", toStd(method)}, {"withdraw_account", toStd(account)}};
    auto withdrawing = change(QStringLiteral("/user/ticket/withdraw"), changeCall(std::move(token), body), true,
                              texts().mwWithdrawSubmitted(), texts().mwWithdrawFailed(), nullptr);
    co_return co_await std::move(withdrawing);
}

// The new password comes before the current one in the parameters, the reverse of the body below.
// Both are QString, so a call with the two swapped still compiles.
QCoro::Task<MarlowenOutcome> MarlowenApi::changePassword(QString token, QString newPassword, QString currentPassword) {
    const Json body{{"old_password", toStd(currentPassword)}, {"new_password", toStd(newPassword)}};
    auto changing = change(QStringLiteral("/user/changePassword"), changeCall(std::move(token), body), true,
                           texts().mwPasswordChanged(), texts().mwChangeFailedCheckOldPassword(), nullptr);
    co_return co_await std::move(changing);
}

QCoro::Task<MarlowenOutcome> MarlowenApi::resetSecurity(QString token) {
    // A GET that changes the subscription: tried further only when it never reached a server.
    Call call;
    // Filled by hand because changeCall would make it a POST; the method keeps its default GET and
    // only the protection against repeating is added.
    call.token = std::move(token);
    call.idempotent = false;
    auto resetting = change(QStringLiteral("/user/resetSecurity"), std::move(call), false,
                            texts().mwSubscriptionResetFetching(), texts().mwResetFailed(), nullptr);
    co_return co_await std::move(resetting);
}

}  // namespace vantrel
