#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include "marlowen/detection/detection_records.h"

namespace vantrel {

class HttpClient;

// The two capitals of a JSON member in a body: the first `"member": "XX"`
// whose value is exactly two letters A to Z, or the empty text.
QString twoCapitalsOf(const QString& body, const QString& member, bool spacesAroundColon = true);
// The two capitals after "loc=" in a trace answer, or the empty text.
QString traceLocation(const QString& body);
// The flag of a two-letter country code (either case); the globe for
// anything that is not exactly two letters A to Z.
QString countryCodeToEmoji(const QString& code);

// What the detection page asks of a prober.
class DetectionProber {
public:
    virtual ~DetectionProber() = default;
    using Check = std::function<QCoro::Task<UnlockResult>()>;
    virtual QCoro::Task<std::optional<int>> ping(QUrl url) = 0;
    virtual QCoro::Task<std::optional<ExitIpInfo>> exitIp() = 0;
    virtual QCoro::Task<std::vector<SplitRouteResult>> splitTest() = 0;
    // The nine checks, in their fixed order.
    virtual std::vector<Check> all() = 0;
    // The latency targets of the page, name and URL, in their order.
    virtual std::vector<std::pair<QString, QUrl>> domesticTargets() const = 0;
    virtual std::vector<std::pair<QString, QUrl>> internationalTargets() const = 0;
};

// The HTTP prober behind the detection page: latency, the exit address, the
// split-routing test and the unlock checks, each through the core's mixed
// port (direct when the port is 0 or less). No operation raises: a failure
// is an absent value, a `no` or an `error`.
class DetectionService : public DetectionProber {
public:
    DetectionService(int mixedPort, DetectionSettings settings = {});
    ~DetectionService() override;
    DetectionService(const DetectionService&) = delete;
    DetectionService& operator=(const DetectionService&) = delete;

    QCoro::Task<std::optional<int>> ping(QUrl url) override;
    QCoro::Task<std::optional<ExitIpInfo>> exitIp() override;
    QCoro::Task<std::vector<SplitRouteResult>> splitTest() override;
    std::vector<Check> all() override;

    QCoro::Task<UnlockResult> youtubePremium();
    QCoro::Task<UnlockResult> netflix();
    QCoro::Task<UnlockResult> disney();
    QCoro::Task<UnlockResult> chatgpt();
    QCoro::Task<UnlockResult> claude();
    QCoro::Task<UnlockResult> spotify();
    QCoro::Task<UnlockResult> tiktok();
    QCoro::Task<UnlockResult> biliMainland();
    QCoro::Task<UnlockResult> biliHkMoTw();

    std::vector<std::pair<QString, QUrl>> domesticTargets() const override;
    std::vector<std::pair<QString, QUrl>> internationalTargets() const override;

    const DetectionSettings& settings() const { return m_settings; }

    // The fixed browser User-Agent every request carries.
    static const QByteArray& userAgent();

private:
    struct ProbeAnswer {
        QString body;
        std::optional<int> status;  // none when no HTTP answer came back
        QByteArray location;
    };
    struct ProbeOptions {
        std::optional<Millis> timeout;
        bool followRedirects = true;
        bool serverErrorFails = false;
    };
    QCoro::Task<ProbeAnswer> probe(QUrl url);
    QCoro::Task<ProbeAnswer> probe(QUrl url, ProbeOptions options);
    QCoro::Task<std::optional<ExitIpInfo>> ipFrom(QUrl url, int source);
    QCoro::Task<SplitRouteResult> splitIntlOne(QString name, QUrl url);
    QCoro::Task<SplitRouteResult> splitDomestic();
    QCoro::Task<UnlockResult> bili(QString name, QString episodeId);

    QUrl at(const QUrl& base, const QString& path, const QList<std::pair<QString, QString>>& query = {}) const;

    DetectionSettings m_settings;
    std::unique_ptr<HttpClient> m_client;
};

}  // namespace vantrel
