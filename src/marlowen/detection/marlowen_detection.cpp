/*
 * Asks outside services over HTTP and turns their answers into latencies, an exit address, routing
 * results and unlock verdicts. The constructor gives the shared client its proxy, and the requests
 * then go out through that client. The checks go through `probe`, which reports a failed transfer
 * as an answer without a status, and judge the status and body they get back. `youtubePremium` is
 * the exception: it reads its reply as a stream, so it can decide and stop before the page is
 * complete.
 */
#include "marlowen/detection/marlowen_detection.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include "l10n/app_localizations.h"
#include "network/http_client.h"

namespace vantrel {

namespace {

// Plain texts: a QStringLiteral inside an awaited expression trips the compiler.
QString qs(const char* text) { return QString::fromUtf8(text); }

const AppLocalizations& texts() { return AppLocalizations::current(); }

UnlockResult verdict(QString name, UnlockStatus status, QString region = {}, QString note = {}) {
    return UnlockResult{std::move(name), status, std::move(region), std::move(note)};
}

// A JSON value as text: numbers turned into text, anything absent empty.
QString textOf(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers are printed without a fraction or exponent, so 64500.0 becomes "64500".
        // Others get 17 significant digits, enough to give back the same double.
        if (number == double(qint64(number))) return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    if (value.isBool()) return value.toBool() ? qs("true") : qs("false");
    return {};
}

// Resolves once more data arrived or the reply finished.
QFuture<void> moreData(QNetworkReply* reply) {
    // The signal handlers share the promise, which keeps it alive after this function returns.
    // More than one of them may fire, so `settle` finishes it only once.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto settle = [promise] {
        if (!promise->future().isFinished()) promise->finish();
    };
    // The connections hang on the guard, so deleting it drops them together and repeated waits on
    // one reply do not pile up handlers. As a child of the reply, it also goes when the reply
    // does.
    auto* guard = new QObject(reply);
    QObject::connect(reply, &QNetworkReply::readyRead, guard, [guard, settle] { settle(); guard->deleteLater(); });
    QObject::connect(reply, &QNetworkReply::finished, guard, [guard, settle] { settle(); guard->deleteLater(); });
    // Without this, a reply destroyed during the wait would leave the caller waiting forever. The
    // caller has to check its own pointer after the await.
    QObject::connect(reply, &QObject::destroyed, guard, settle);
    return promise->future();
}

// The phrases are English, so this depends on the request asking for an English page, as
// `youtubePremium` does with its query, cookie and language header.
bool premiumUnavailable(const QString& text) {
    return text.contains(qs("Premium is not available")) ||
           text.contains(qs("not available in your country"));
}

}  // namespace

QString twoCapitalsOf(const QString& body, const QString& member, bool spacesAroundColon) {
    const QString colon = spacesAroundColon ? qs("\\s*:\\s*") : qs(":");
    // For the member `countryCode`, the text `"countryCode":"DE"` gives DE, while `"de"` and
    // `"DEU"` do not match because the closing quote must follow two capitals. The first match
    // counts, and no match gives an empty string. Without `spacesAroundColon`, a space beside the
    // colon also prevents a match.
    const QRegularExpression pattern(QLatin1Char('"') + QRegularExpression::escape(member) + QLatin1Char('"') + colon +
                                     qs("\"([A-Z]{2})\""));
    return pattern.match(body).captured(1);
}

QString traceLocation(const QString& body) {
    // A line `loc=JP` gives JP. Without a match the result is empty, which callers must treat as
    // an unknown place.
    static const QRegularExpression loc(qs("loc=([A-Z]{2})"));
    return loc.match(body).captured(1);
}

QString countryCodeToEmoji(const QString& code) {
    const QString upper = code.toUpper();
    // Only A to Z make a flag: anything else would become a symbol that is no letter.
    const bool letters = upper.size() == 2 && std::all_of(upper.begin(), upper.end(), [](QChar c) {
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    });
    if (!letters) return qs("🌐");
    QString flag;
    for (const QChar c : upper) {
        // Each letter moves to the regional indicator at the same distance from A. For "US", U is
        // 20 places on and gives 0x1F1FA, S is 18 places on and gives 0x1F1F8, and the pair is
        // drawn as one flag. These points lie above 0xFFFF, so each takes two QChars in the
        // result.
        const char32_t point = 0x1F1E6 + char32_t(c.unicode() - u'A');
        flag += QString::fromUcs4(&point, 1);
    }
    return flag;
}

const QByteArray& DetectionService::userAgent() {
    static const QByteArray agent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36";
    return agent;
}

DetectionService::DetectionService(int mixedPort, DetectionSettings settings)
    : m_settings(std::move(settings)), m_client(std::make_unique<HttpClient>([] { return userAgent(); })) {
    // A port below 1 means a direct connection. That is set explicitly, because a client left at
    // Qt's default proxy would follow the application-wide one.
    if (mixedPort >= 1)
        m_client->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, qs("127.0.0.1"), quint16(mixedPort)));
    else
        m_client->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

DetectionService::~DetectionService() = default;

QUrl DetectionService::at(const QUrl& base, const QString& path, const QList<std::pair<QString, QString>>& query) const {
    QUrl url = base;
    // The path replaces the one in `base`, while scheme, host and port stay, so a setting may
    // point at another host or port without changing the checks.
    url.setPath(path);
    if (!query.isEmpty()) {
        QUrlQuery q;
        for (const auto& [key, value] : query) q.addQueryItem(key, value);
        url.setQuery(q);
    }
    return url;
}

// Built on each call, so the names follow the language in use at that moment.
std::vector<std::pair<QString, QUrl>> DetectionService::domesticTargets() const {
    const QString favicon = qs("/favicon.ico");
    return {
        {texts().mwBaidu(), at(m_settings.baidu, favicon)},
        {texts().mwTaobao(), at(m_settings.taobao, favicon)},
        {texts().mwBilibili(), at(m_settings.bilibili, favicon)},
        {texts().mwWeChat(), at(m_settings.wechat, qs("/a/wx_fed/assets/res/NTI4MWU5.ico"))},
        {texts().mwDouyin(), at(m_settings.douyin, favicon)},
    };
}

std::vector<std::pair<QString, QUrl>> DetectionService::internationalTargets() const {
    return {
        {qs("Cloudflare"), at(m_settings.cloudflare, qs("/cdn-cgi/trace"))},
        {qs("Google"), at(m_settings.google, qs("/generate_204"))},
        {qs("YouTube"), at(m_settings.youtubeImages, qs("/generate_204"))},
        {qs("jsDelivr"), at(m_settings.jsdelivr, qs("/npm/latency-test@1.0.0/generate_200"))},
    };
}

QCoro::Task<DetectionService::ProbeAnswer> DetectionService::probe(QUrl url) { return probe(std::move(url), ProbeOptions{}); }

QCoro::Task<DetectionService::ProbeAnswer> DetectionService::probe(QUrl url, ProbeOptions options) {
    QNetworkRequest request(url);
    request.setTransferTimeout(int((options.timeout ? *options.timeout : m_settings.timings.probe).count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    const HttpResponse response = co_await httpCall(*m_client, request);
    ProbeAnswer answer;
    // A reply marked `badResponse` still counts as an answer, because checks such as `netflix`
    // judge by 403 and 404. In other failures the status stays empty, and a comparison such as
    // `status == 200` is then simply false.
    const bool answered = response.statusCode > 0 &&
                          (response.failure == HttpFailure::none || response.failure == HttpFailure::badResponse);
    if (!answered) co_return answer;
    // With this option a 503 looks to the caller just like no answer at all.
    if (options.serverErrorFails && response.statusCode >= 500) co_return answer;
    answer.status = response.statusCode;
    answer.body = QString::fromUtf8(response.body);
    // HTTP header names ignore case, so "Location" and "location" both match. `disney` needs this
    // value, since it does not follow redirects.
    for (const auto& [name, value] : response.headers)
        if (name.compare("location", Qt::CaseInsensitive) == 0) answer.location = value;
    co_return answer;
}

QCoro::Task<std::optional<int>> DetectionService::ping(QUrl url) {
    // The lambda's coroutine reads `this` and `url` from the lambda object, so `once` must live
    // until its task is done. It stays in this frame, and each attempt is awaited before the next
    // step.
    const auto once = [this, url]() -> QCoro::Task<std::optional<int>> {
        QElapsedTimer clock;
        clock.start();
        const ProbeAnswer answer = co_await probe(url, ProbeOptions{m_settings.timings.ping, true, false});
        if (!answer.status) co_return std::nullopt;
        co_return int(clock.elapsed());
    };
    // Up to three tries whose times are thrown away; the first success ends them. They leave name
    // lookup and connection setup out of the timed tries where the connection is reused. If all
    // three fail, the timed tries still run, so a silent host costs five tries.
    for (int warm = 0; warm < 3; ++warm) {
        auto attempt = once();
        if (co_await std::move(attempt)) break;
    }
    std::optional<int> best;
    for (int timed = 0; timed < 2; ++timed) {
        auto attempt = once();
        const std::optional<int> ms = co_await std::move(attempt);
        // The lower time wins: 90 and 60 give 60, a failure and 70 give 70, and two failures give
        // none.
        if (ms && (!best || *ms < *best)) best = ms;
    }
    co_return best;
}

QCoro::Task<std::optional<ExitIpInfo>> DetectionService::ipFrom(QUrl url, int source) {
    const ProbeAnswer answer = co_await probe(url);
    if (answer.status != 200) co_return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) co_return std::nullopt;
    const QJsonObject o = document.object();
    ExitIpInfo info;
    info.ip = textOf(o.value(qs("ip")));
    info.countryCode = textOf(o.value(qs("country_code")));
    info.city = textOf(o.value(qs("city")));
    // The sources use different member names for country and provider, and `source` picks the set
    // that fits the URL. Giving up here is not final: `exitIp` goes on to the next source.
    switch (source) {
    case 0: {
        info.country = textOf(o.value(qs("country")));
        const QJsonValue connection = o.value(qs("connection"));
        // A missing `connection` is accepted and gives an empty provider. One that is present but
        // no object, null included, rejects the whole answer.
        if (!connection.isUndefined() && !connection.isObject()) co_return std::nullopt;
        info.isp = textOf(connection.toObject().value(qs("isp")));
        break;
    }
    case 1:
        info.country = textOf(o.value(qs("country_name")));
        info.isp = textOf(o.value(qs("org")));
        break;
    default: {
        info.country = textOf(o.value(qs("country")));
        const QJsonValue isp = o.value(qs("isp"));
        // `organization` stands in only when `isp` is missing or null; an `isp` that is an empty
        // string is kept.
        info.isp = textOf(isp.isUndefined() || isp.isNull() ? o.value(qs("organization")) : isp);
        break;
    }
    }
    co_return info;
}

QCoro::Task<std::optional<ExitIpInfo>> DetectionService::exitIp() {
    // Each URL carries its number, so the shuffle below cannot separate a source from the way its
    // answer is read.
    std::array<std::pair<QUrl, int>, 3> sources{{{at(m_settings.ipFirst, qs("/")), 0},
                                                 {at(m_settings.ipSecond, qs("/json/")), 1},
                                                 {at(m_settings.ipThird, qs("/geoip")), 2}}};
    static thread_local std::mt19937 random{std::random_device{}()};
    std::shuffle(sources.begin(), sources.end(), random);
    for (const auto& [url, source] : sources) {
        auto asking = ipFrom(url, source);
        const std::optional<ExitIpInfo> info = co_await std::move(asking);
        // The sources are asked one after another, and the first with an address ends the search.
        // A readable answer without `ip` counts as a failure, because `ipFrom` does not check for
        // it.
        if (info && !info->ip.isEmpty()) co_return info;
    }
    co_return std::nullopt;
}

QCoro::Task<SplitRouteResult> DetectionService::splitIntlOne(QString name, QUrl url) {
    const ProbeAnswer answer = co_await probe(url);
    SplitRouteResult result{name, false, {}, false};
    if (answer.status == 200) {
        result.region = traceLocation(answer.body);
        // `ok` needs a known place outside CN: `loc=JP` gives JP and true, `loc=CN` gives CN and
        // false. A 200 without a place, or any other status, gives an empty region and false.
        result.ok = !result.region.isEmpty() && result.region != u"CN";
    }
    co_return result;
}

QCoro::Task<SplitRouteResult> DetectionService::splitDomestic() {
    const ProbeAnswer answer = co_await probe(at(m_settings.biliApi, qs("/x/web-interface/zone")));
    SplitRouteResult result{texts().mwBilibili(), true, {}, false};
    if (answer.status == 200) {
        // The capture runs up to the next quote, so it takes a name of any length. "中国" gives CN
        // and ok, "Japan" gives XX and not ok, and a missing or empty country gives an empty
        // region and not ok.
        static const QRegularExpression country(qs("\"country\"\\s*:\\s*\"([^\"]*)"));
        const QString text = country.match(answer.body).captured(1);
        const bool inChina = text.contains(qs("中国")) || text.contains(qs("China"));
        result.region = inChina ? qs("CN") : text.isEmpty() ? QString() : qs("XX");
        result.ok = inChina;
    }
    co_return result;
}

QCoro::Task<std::vector<SplitRouteResult>> DetectionService::splitTest() {
    const QString trace = qs("/cdn-cgi/trace");
    // Tasks start at once, so the four probes run together.
    auto cloudflare = splitIntlOne(qs("Cloudflare"), at(m_settings.cloudflare, trace));
    auto gpt = splitIntlOne(qs("ChatGPT"), at(m_settings.chatgpt, trace));
    auto claudeProbe = splitIntlOne(qs("Claude"), at(m_settings.claude, trace));
    auto domestic = splitDomestic();
    std::vector<SplitRouteResult> results;
    // Awaited in a fixed order, so the order of the results does not depend on which probe
    // finishes first. A slow first probe does not hold up the others, which are already running.
    results.push_back(co_await std::move(cloudflare));
    results.push_back(co_await std::move(gpt));
    results.push_back(co_await std::move(claudeProbe));
    results.push_back(co_await std::move(domestic));
    co_return results;
}

std::vector<DetectionService::Check> DetectionService::all() {
    // Nothing is sent until an entry is called. The entries hold `this`, so the service must
    // outlive the list and the tasks started from it.
    return {
        [this] { return youtubePremium(); }, [this] { return netflix(); },  [this] { return disney(); },
        [this] { return chatgpt(); },        [this] { return claude(); },   [this] { return spotify(); },
        [this] { return tiktok(); },         [this] { return biliMainland(); }, [this] { return biliHkMoTw(); },
    };
}

QCoro::Task<UnlockResult> DetectionService::youtubePremium() {
    const QString name = qs("YouTube Premium");
    QNetworkRequest request(at(m_settings.youtube, qs("/premium"), {{qs("hl"), qs("en")}}));
    request.setRawHeader("Cookie", "SOCS=CAI; PREF=hl=en");
    request.setRawHeader("Accept-Language", "en-US,en;q=0.9");
    request.setTransferTimeout(int(m_settings.timings.premium.count()));
    request.setMaximumRedirectsAllowed(10);
    QPointer<QNetworkReply> reply = m_client->get(request);
    const auto failed = [&] { return verdict(name, UnlockStatus::error, {}, texts().mwCheckFailed()); };
    QString text;
    std::optional<UnlockResult> decided;
    // Each pass judges the data at hand and waits only when there is none. The data is read before
    // `isFinished` is tested, so the last bytes of a finished reply are still judged. Control does
    // not return to the event loop between the empty read and the connections made in `moreData`,
    // so no signal is missed in between.
    while (reply) {
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty()) {
            // A character of several bytes may be cut between two chunks; decoding byte by byte
            // cannot damage it, and the texts searched for are plain ASCII. Appending to `text`
            // also lets a marker split across chunks be found.
            text += QString::fromLatin1(chunk);  // one character per byte
            // The refusals are tested before the region codes, so text that holds both gives no
            // and not yes.
            if (text.contains(m_settings.youtubeChinaMarker)) {
                decided = verdict(name, UnlockStatus::no, qs("CN"), texts().mwRegionNotSupported());
            } else if (premiumUnavailable(text)) {
                decided = verdict(name, UnlockStatus::no, {}, texts().mwRegionNotSupported());
            } else {
                QString region = twoCapitalsOf(text, qs("INNERTUBE_CONTEXT_GL"));
                if (region.isEmpty()) region = twoCapitalsOf(text, qs("GL"), false);
                // Without a verdict, reading goes on up to and including 120,000 characters, which
                // are bytes here; beyond that the check fails, so an endless page cannot hold it.
                if (!region.isEmpty()) decided = verdict(name, UnlockStatus::yes, region);
                else if (text.size() > 120000) decided = failed();
            }
            if (decided) break;
            continue;
        }
        if (reply->isFinished()) break;
        co_await moreData(reply.get());
    }
    // A null reply was destroyed during a wait, so there is nothing left to abort or delete.
    if (!reply) co_return failed();
    if (decided) {
        if (!reply->isFinished()) reply->abort();  // stop reading the rest
        reply->deleteLater();
        co_return *decided;
    }
    reply->deleteLater();
    co_return failed();
}

QCoro::Task<UnlockResult> DetectionService::netflix() {
    const QString name = qs("Netflix");
    const QUrl apiUrl = at(m_settings.netflixApi, qs("/netflix/speedtest/v2"),
                           {{qs("https"), qs("true")}, {qs("token"), m_settings.netflixToken}, {qs("urlCount"), qs("1")}});
    // This request only supplies the region. When it fails, the region stays empty and the title
    // page still decides the verdict.
    const ProbeAnswer api = co_await probe(apiUrl);
    QString region;
    if (api.status == 200) {
        // The part before `country` may not contain a closing brace, so the match stays within the
        // location object: `"location":{"city":"A","country":"SG"}` gives SG, and a country in a
        // later object is not taken.
        static const QRegularExpression location(
            qs("\"location\"\\s*:\\s*\\{[^}]*\"country\"\\s*:\\s*\"([A-Z]{2})\""));
        region = location.match(api.body).captured(1);
    }
    const ProbeAnswer title = co_await probe(at(m_settings.netflix, qs("/title/81280792")));
    if (title.status == 200 || title.status == 301 || title.status == 302) co_return verdict(name, UnlockStatus::yes, region);
    // A 404 on this title still counts as yes, with a note that limits it. Statuses not named
    // here, and no answer at all, end in a plain no.
    if (title.status == 404) co_return verdict(name, UnlockStatus::yes, region, texts().mwOriginalsOnly());
    if (title.status == 403) co_return verdict(name, UnlockStatus::no, {}, texts().mwRegionBlocked());
    co_return verdict(name, UnlockStatus::no);
}

QCoro::Task<UnlockResult> DetectionService::disney() {
    const QString name = qs("Disney+");
    ProbeOptions options;
    // Here the redirect itself is the evidence; if it were followed, its target would not reach
    // the test below.
    options.followRedirects = false;
    options.serverErrorFails = true;
    const ProbeAnswer answer = co_await probe(at(m_settings.disney, qs("/")), options);
    if (answer.status == 200) co_return verdict(name, UnlockStatus::yes);
    // A 302 to an address containing "unavailable", in any case, gives no. A 302 to elsewhere, a
    // 404 and a missing answer all give a failed check, not a refusal.
    if (answer.status && *answer.status >= 300 && *answer.status <= 399 &&
        QString::fromUtf8(answer.location).toLower().contains(qs("unavailable")))
        co_return verdict(name, UnlockStatus::no, {}, texts().mwRegionRestricted());
    co_return verdict(name, UnlockStatus::error, {}, texts().mwCheckFailed());
}

QCoro::Task<UnlockResult> DetectionService::chatgpt() {
    const QString name = qs("ChatGPT");
    const ProbeAnswer trace = co_await probe(at(m_settings.chatgpt, qs("/cdn-cgi/trace")));
    // Without the trace page the verdict is no, not a failed check, and the second request is not
    // sent.
    if (trace.status != 200) co_return verdict(name, UnlockStatus::no);
    const QString region = traceLocation(trace.body);
    const ProbeAnswer compliance = co_await probe(at(m_settings.chatgptApi, qs("/compliance/cookie_requirements")));
    // This answer can only turn the verdict to no. When the request fails, the region list below
    // decides alone.
    if (compliance.status && compliance.body.toLower().contains(qs("unsupported_country")))
        co_return verdict(name, UnlockStatus::no, region, texts().mwRegionNotSupported());
    static const QStringList blocked{"CN", "RU", "KP", "IR", "SY", "CU", "HK"};
    // An empty region is not in the list, so a trace page without a place gives yes with no region
    // shown.
    if (blocked.contains(region)) co_return verdict(name, UnlockStatus::no, region, texts().mwRegionNotSupported());
    co_return verdict(name, UnlockStatus::yes, region);
}

QCoro::Task<UnlockResult> DetectionService::claude() {
    const QString name = qs("Claude");
    const ProbeAnswer trace = co_await probe(at(m_settings.claude, qs("/cdn-cgi/trace")));
    if (trace.status != 200) co_return verdict(name, UnlockStatus::no);
    const QString region = traceLocation(trace.body);
    static const QStringList blocked{"AF", "BY", "CN", "CU", "HK", "IR", "KP", "MO", "RU", "SY"};
    // The region is passed on even with a refusal, so the result can show which place was refused.
    // A trace without a place is not in the list and gives yes.
    if (blocked.contains(region)) co_return verdict(name, UnlockStatus::no, region, texts().mwRegionRestricted());
    co_return verdict(name, UnlockStatus::yes, region);
}

QCoro::Task<UnlockResult> DetectionService::spotify() {
    const QString name = qs("Spotify");
    const QUrl url = at(m_settings.spotify, qs("/api/content/v1/country-selector"),
                        {{qs("platform"), qs("web")}, {qs("format"), qs("json")}});
    const ProbeAnswer answer = co_await probe(url);
    if (answer.status == 403 || answer.status == 451) co_return verdict(name, UnlockStatus::no, {}, texts().mwRegionRestricted());
    // Redirect statuses count as yes too, with an empty region when the body has no `countryCode`.
    // Other statuses and a missing answer fall through to a plain no.
    if (answer.status && *answer.status >= 200 && *answer.status <= 399)
        co_return verdict(name, UnlockStatus::yes, twoCapitalsOf(answer.body, qs("countryCode")));
    co_return verdict(name, UnlockStatus::no);
}

QCoro::Task<UnlockResult> DetectionService::tiktok() {
    const QString name = qs("TikTok");
    const ProbeAnswer answer = co_await probe(at(m_settings.tiktok, qs("/")));
    // An answer with a status is enough, even a 403; the body only adds the region.
    if (!answer.status) co_return verdict(name, UnlockStatus::no);
    co_return verdict(name, UnlockStatus::yes, twoCapitalsOf(answer.body, qs("region")));
}

QCoro::Task<UnlockResult> DetectionService::biliMainland() {
    return bili(texts().mwBiliMainland(), qs("307247"));
}

QCoro::Task<UnlockResult> DetectionService::biliHkMoTw() {
    return bili(texts().mwBiliHkMoTw(), qs("183799"));
}

QCoro::Task<UnlockResult> DetectionService::bili(QString name, QString episodeId) {
    const QUrl url = at(m_settings.biliApi, qs("/pgc/player/web/playurl"),
                        {{qs("qn"), qs("0")}, {qs("otype"), qs("json")}, {qs("ep_id"), episodeId}, {qs("fnval"), qs("16")},
                         {qs("fourk"), qs("1")}, {qs("session"), m_settings.biliSession}, {qs("module"), qs("bangumi")}});
    const ProbeAnswer answer = co_await probe(url);
    // The minus sign is part of the capture and the first `code` in the body counts: `"code":0`
    // gives "0" and yes, `"code":-10403` gives "-10403" and a refusal. Any other code, a body
    // without one and a missing answer give a failed check.
    static const QRegularExpression code(qs("\"code\"\\s*:\\s*(-?\\d+)"));
    const QString value = answer.status ? code.match(answer.body).captured(1) : QString();
    if (value == u"0") co_return verdict(name, UnlockStatus::yes);
    if (value == u"-10403") co_return verdict(name, UnlockStatus::no, {}, texts().mwRegionRestricted());
    co_return verdict(name, UnlockStatus::error, {}, texts().mwCheckFailed());
}

}  // namespace vantrel
