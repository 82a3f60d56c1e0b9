#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "marlowen/marlowen_api.h"
#include "network/http_overrides.h"
#include "network/network_test_support.h"

// The stand-in service as a real process on loopback, with a CA and a
// certificate made for this test by openssl, and the service client under test.

namespace vantrel::test {

// A CA and a server certificate for 127.0.0.1, made in `folder`.
struct TestTls {
    QString caFile;
    QString certFile;
    QString keyFile;

    static TestTls make(const QString& folder);
    QList<QSslCertificate> authorities() const;
};

class ServiceHarness {
public:
    // Starts MarlowenStandin with the seed (the fixture seed.json unless given).
    explicit ServiceHarness(std::optional<Json> seed = std::nullopt, int mirrors = 4);
    ~ServiceHarness();

    bool isRunning() const { return m_process.state() == QProcess::Running && !m_bases.isEmpty(); }
    const QList<QUrl>& bases() const { return m_bases; }
    const TestTls& tls() const { return m_tls; }

    // The settings that point the client at this service and trust its CA.
    RequestSettings settings() const;

    // Control switches; each fails the test when refused.
    void setMode(int mirror, const Json& mode);
    void refuse(int mirror) { setMode(mirror, Json{{"mode", "refuse"}}); }
    void stall(int mirror) { setMode(mirror, Json{{"mode", "stall"}}); }
    void answer(int mirror, int status, const std::string& body = "{}") {
        setMode(mirror, Json{{"mode", "reply"}, {"status", status}, {"body", body}});
    }
    void control(const QByteArray& verb, const QString& path, const Json& body = nullptr);
    Json controlGet(const QString& path);

    // Requests mirror n (1-based) received since the last clear.
    Json journal(int mirror);
    void clearJournal() { control("DELETE", QStringLiteral("/journal")); }

    // A client of this service: real HTTP client, direct on loopback.
    MarlowenApi& api();
    QNetworkAccessManager& client() { return *m_client; }
    MarlowenApi makeApi(RequestSettings settings);

    static constexpr const char* kEmail = "ada@marlowen.example";
    static constexpr const char* kPassword = "correct horse 1";
    // Signs the seeded user in; fails the test when it does not work.
    QString signIn();

private:
    TestTls m_tls;
    QProcess m_process;
    QList<QUrl> m_bases;
    QUrl m_control;
    ProxyChoiceState m_proxyChoice;
    std::unique_ptr<VantrelHttpOverrides> m_overrides;
    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<MarlowenApi> m_api;
};

}  // namespace vantrel::test
