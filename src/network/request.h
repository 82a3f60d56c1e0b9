#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include "common/json.h"
#include "common/result.h"
#include "models/core_reports.h"
#include "models/patch_clash_config.h"
#include "models/subscription_fetcher.h"
#include "network/cancel_token.h"
#include "network/http_client.h"
#include "network/http_overrides.h"
#include "state/observable.h"

namespace vantrel {

// One public service that tells a caller its public address.
struct IpLookupService {
    QUrl url;
    IpInfo (*reader)(const Json&);
};

// Where the HTTP service finds the outside services; tests point them at loopback.
struct RequestSettings {
    // The app's own version: in its User-Agent and compared with the update manifest.
    QString packageVersion = QStringLiteral("0.0.0");
    // The update server; the manifest is "/downloads/version.json" on it.
    QUrl updateServer = QUrl(QStringLiteral("https://marlowen.com"));
    // Scheme and host of the seven exit-address lookups, in their fixed order;
    // each row's path and answer fields are fixed (ipLookupServices).
    std::array<QUrl, 7> ipLookupBases = {
        QUrl(QStringLiteral("https://ipwho.is")),   QUrl(QStringLiteral("https://api.myip.com")),
        QUrl(QStringLiteral("https://ipapi.co")),   QUrl(QStringLiteral("https://ident.me")),
        QUrl(QStringLiteral("http://ip-api.com")),  QUrl(QStringLiteral("https://api.ip.sb")),
        QUrl(QStringLiteral("https://ipinfo.io")),
    };
    // The service's API mirrors (https and a host each), tried in this order.
    QList<QUrl> marlowenMirrorBases = {
        QUrl(QStringLiteral("https://api.marlowen.com")),
        QUrl(QStringLiteral("https://api.marlowen.net")),
        QUrl(QStringLiteral("https://api2.marlowen.com")),
        QUrl(QStringLiteral("https://api2.marlowen.net")),
    };
    // The origin of the service's web pages; empty: the first mirror's.
    QUrl marlowenWebOrigin;
    // A test setting, empty in every release: certificate authorities trusted
    // beside the system's store, for loopback hosts only.
    QList<QSslCertificate> testCaCertificates;
};

// The update manifest's answer for an app of `packageVersion`: none when up to
// date or without a Windows entry, else {"tag_name", "body", "download_url"}.
// Raises an AppError-kind error when the text is not a manifest.
std::optional<Json> readUpdateManifest(const QByteArray& body, const QString& packageVersion);

// The lookup table: each base with its path and answer reader.
std::array<IpLookupService, 7> ipLookupServices(const std::array<QUrl, 7>& bases);

// The app's own User-Agent: "Marlowen marlowen/v<version> <client token> Platform/windows".
QString packageUserAgent(const QString& packageVersion);
// The User-Agent of the app client: the user's "global-ua" when not blank
// (trimmed), else the package's.
QString appUserAgent(const std::optional<QString>& globalUa, const QString& packageVersion);

// The app's HTTP service for everything but the service's own API. Two
// clients, both following the process-wide proxy choice: the general one
// (a fixed browser User-Agent) and the app one (the app's User-Agent).
class Request : public SubscriptionFetcher {
public:
    Request(const VantrelHttpOverrides& overrides, const Readable<PatchClashConfig>& patchClashConfigProvider,
            RequestSettings settings = {});
    ~Request() override;

    // A subscription download through the app client, with its fixed headers,
    // time limits and size cap. Raises an AppError (see SubscriptionFetcher).
    QCoro::Task<SubscriptionResponse> getFileResponseForUrl(QString url, DownloadProgress* progress = nullptr) override;
    // A text download through the app client; failures raise an AppError.
    QCoro::Task<QString> getTextResponseForUrl(QString url);

    // Asks every exit-address lookup at once: success with the first address
    // any of them reports, success with none when all failed, or the error
    // "cancelled" when `cancelToken` was cancelled first. Never raises.
    QCoro::Task<Result<IpInfo>> checkIp(CancelToken cancelToken);

    // None when up to date (or the manifest has no Windows entry);
    // {"tag_name", "body", "download_url"} for a newer version;
    // {"__net_error__": true} when the manifest could not be fetched or read.
    QCoro::Task<std::optional<Json>> checkForUpdate();

    HttpClient& generalClient() { return *m_generalClient; }
    HttpClient& appClient() { return *m_appClient; }
    const RequestSettings& settings() const { return m_settings; }

    // Every request of the general client carries this.
    static QByteArray browserUserAgent();

private:
    RequestSettings m_settings;
    std::unique_ptr<HttpClient> m_generalClient;
    std::unique_ptr<HttpClient> m_appClient;
    std::unique_ptr<NetworkSubscriptionFetcher> m_subscriptions;
};

}  // namespace vantrel
