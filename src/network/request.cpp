/*
 * Carries out the app's outside HTTP calls. Address lookups and the update check go through the
 * general client, text and subscription downloads through the app client. checkIp starts seven
 * lookups side by side, and they share one IpRace whose promise takes the first address, a
 * cancellation or, once all have failed, an empty success. checkForUpdate fetches the manifest and
 * leaves its reading to readUpdateManifest.
 */
#include "network/request.h"

#include <QFuture>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>

#include <QCoroFuture>

#include "errors/errors.h"
#include "common/log.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "common/utils.h"

namespace vantrel {

namespace {

// Subscription servers and the app's own User-Agent name the same client of
// the core family; the subscription download's value starts with it.
QString otherClientToken() {
    const QByteArray agent = NetworkSubscriptionFetcher::userAgent();
    return QString::fromLatin1(agent.left(agent.indexOf('/')));
}

// Trailing slashes of the base are dropped first, so a base path "/a/" with "/json" gives
// "/a/json" and an empty one gives "/json". `path` must begin with a slash.
QUrl withPath(QUrl base, const QString& path) {
    QString joined = base.path();
    while (joined.endsWith(QLatin1Char('/'))) joined.chop(1);
    base.setPath(joined + path);
    return base;
}

// The lookups of one check race for this: the first to complete it wins.
struct IpRace {
    explicit IpRace(int rows) : rows(rows) { promise.start(); }

    void complete(Result<IpInfo> result) {
        if (done) return;
        done = true;
        promise.addResult(std::move(result));
        promise.finish();
    }
    // After an ordinary failure: when every lookup has failed, no address.
    void countFailure() {
        // With 7 rows, six failures keep the race open and the seventh ends it.
        ++failures;
        if (failures == rows) complete(Result<IpInfo>{std::nullopt, ResultType::success, QString()});
    }

    const int rows;
    int failures = 0;
    bool done = false;
    QPromise<Result<IpInfo>> promise;
};

// The parameters are values, so they live in the coroutine frame; the shared race must outlast
// checkIp, which returns while other lookups may still run.
QCoro::Task<> lookup(QPointer<HttpClient> client, IpLookupService service, CancelToken token, std::shared_ptr<IpRace> race) {
    if (!client) {
        race->countFailure();
        co_return;
    }
    HttpCallOptions options;
    options.limit = timings().ipLookupTimeout;
    options.cancelToken = token;
    auto calling = httpCall(*client, QNetworkRequest(service.url), options);
    const HttpResponse response = co_await std::move(calling);
    if (response.failure == HttpFailure::cancelled) {
        // Not countFailure: as the seventh failure it would answer an empty success before the
        // error is given.
        ++race->failures;
        race->complete(Result<IpInfo>::error(QStringLiteral("cancelled")));
        co_return;
    }
    if (!response.ok()) {
        appLog(QStringLiteral("checkIp error ") + response.errorText, LogLevel::warning);
        race->countFailure();
        co_return;
    }
    // Stricter than ok(), which lets 204 or 206 through: a lookup needs status 200 and a body.
    if (response.statusCode != 200 || response.body.isEmpty()) {
        appLog(QStringLiteral("checkIp data empty"));
        race->countFailure();
        co_return;
    }
    // An answer that does not parse, or that makes the reader raise, counts as one failed lookup
    // and leaves the others racing.
    try {
        race->complete(Result<IpInfo>::success(service.reader(parseJson(response.body))));
    } catch (const std::exception& e) {
        appLog(QStringLiteral("checkIp error ") + errorText(e), LogLevel::warning);
        race->countFailure();
    }
}

// An object rather than nothing, because an empty optional from checkForUpdate means up to date.
Json netErrorAnswer() { return Json{{"__net_error__", true}}; }

}  // namespace

std::optional<Json> readUpdateManifest(const QByteArray& body, const QString& packageVersion) {
    const Json manifest = parseJson(body);
    if (!manifest.is_object()) throw FormatError(QStringLiteral("the manifest is not an object"));
    const auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object()) return std::nullopt;
    const auto windows = platforms->find("windows");
    if (windows == platforms->end() || !windows->is_object()) return std::nullopt;
    // A missing key and an explicit null both give none; a number or other non-text raises below.
    const Json latest = windows->value("latest_version", Json());
    if (latest.is_null()) return std::nullopt;
    if (!latest.is_string()) throw FormatError(QStringLiteral("latest_version is not a text"));
    const QString latestVersion = fromStd(latest.get<std::string>());
    if (latestVersion.isEmpty()) return std::nullopt;
    // Only a result of 1 or more counts as newer; a latest_version of "1.4.0" then becomes the
    // tag_name "v1.4.0".
    if (utils().compareVersions(latestVersion, packageVersion) < 1) return std::nullopt;
    return Json{{"tag_name", toStd(QStringLiteral("v") + latestVersion)},
                {"body", windows->value("changelog", Json())},
                {"download_url", windows->value("download_url", Json())}};
}

// Each base is paired by index with its path and the reader for its answer fields, so reordering
// the bases would hand replies to the wrong reader.
std::array<IpLookupService, 7> ipLookupServices(const std::array<QUrl, 7>& bases) {
    const QString root = QStringLiteral("/");
    const QString json = QStringLiteral("/json");
    return {{
        {withPath(bases[0], root), &IpInfo::fromIpCountryCodeJson},
        {withPath(bases[1], root), &IpInfo::fromIpCcJson},
        {withPath(bases[2], json), &IpInfo::fromIpCountryCodeJson},
        {withPath(bases[3], json), &IpInfo::fromIpCcJson},
        {withPath(bases[4], json), &IpInfo::fromQueryCountryCodeJson},
        {withPath(bases[5], QStringLiteral("/geoip")), &IpInfo::fromIpCountryCodeJson},
        {withPath(bases[6], json), &IpInfo::fromIpCountryJson},
    }};
}

QString packageUserAgent(const QString& packageVersion) {
    return displayName() + QStringLiteral("/v") + packageVersion + QLatin1Char(' ') + otherClientToken() +
           QStringLiteral(" Platform/windows");
}

QString appUserAgent(const std::optional<QString>& globalUa, const QString& packageVersion) {
    return takeFirstValid(globalUa, {packageUserAgent(packageVersion)});
}

QByteArray Request::browserUserAgent() {
    return QByteArrayLiteral(
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36");
}

// m_settings is declared first, so it is filled before the app client's callback copies the
// version from it. The config provider is held by reference and must outlive that client; globalUa
// is read at each request that needs a default.
Request::Request(const VantrelHttpOverrides& overrides, const Readable<PatchClashConfig>& patchClashConfigProvider,
                 RequestSettings settings)
    : m_settings(std::move(settings)),
      m_generalClient(overrides.createHttpClient([] { return browserUserAgent(); })),
      m_appClient(overrides.createHttpClient([&patchClashConfigProvider, version = m_settings.packageVersion] {
          return appUserAgent(patchClashConfigProvider.get().globalUa, version).toUtf8();
      })),
      m_subscriptions(std::make_unique<NetworkSubscriptionFetcher>(m_appClient.get())) {}

// Members are destroyed in reverse order: the subscription fetcher goes before the app client it
// points to.
Request::~Request() = default;

QCoro::Task<SubscriptionResponse> Request::getFileResponseForUrl(QString url, DownloadProgress* progress) {
    auto downloading = m_subscriptions->getFileResponseForUrl(std::move(url), progress);
    SubscriptionResponse response = co_await std::move(downloading);
    co_return response;
}

QCoro::Task<QString> Request::getTextResponseForUrl(QString url) {
    auto calling = httpCall(*m_appClient, QNetworkRequest(QUrl(url)));
    const HttpResponse response = co_await std::move(calling);
    if (!response.ok()) throw AppError(response.errorText);
    co_return QString::fromUtf8(response.body);
}

QCoro::Task<Result<IpInfo>> Request::checkIp(CancelToken cancelToken) {
    const auto services = ipLookupServices(m_settings.ipLookupBases);
    auto race = std::make_shared<IpRace>(int(services.size()));
    const QFuture<Result<IpInfo>> first = race->promise.future();
    const QPointer<HttpClient> client(m_generalClient.get());
    for (const IpLookupService& service : services)
        spawn(lookup(client, service, cancelToken, race), QStringLiteral("checkIp"));
    // Goes on at the first completion; lookups that end later still call complete, which ignores
    // them.
    Result<IpInfo> result = co_await first;
    // The lookups still running are of no use now.
    cancelToken.cancel();
    co_return result;
}

QCoro::Task<std::optional<Json>> Request::checkForUpdate() {
    const QUrl manifest = withPath(m_settings.updateServer, QStringLiteral("/downloads/version.json"));
    auto calling = httpCall(*m_generalClient, QNetworkRequest(manifest));
    const HttpResponse response = co_await std::move(calling);
    try {
        // Raised only to reach the handler below, so a failed fetch and an unreadable manifest are
        // logged and answered alike.
        if (!response.ok()) throw AppError(response.errorText);
        if (response.statusCode != 200) co_return netErrorAnswer();
        co_return readUpdateManifest(response.body, m_settings.packageVersion);
    } catch (const std::exception&) {
        appLog(QStringLiteral("checkForUpdate failed"), LogLevel::warning);
    }
    co_return netErrorAnswer();
}

}  // namespace vantrel
