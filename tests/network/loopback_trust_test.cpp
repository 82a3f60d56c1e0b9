#include <gtest/gtest.h>

#include <QFile>

#include "loopback_servers.h"
#include "network/loopback_trust.h"
#include "support/test_support.h"

// The web view's extra trust in a developer run's test CA: only for a
// loopback https server whose certificate that CA signed.

namespace vantrel::test {
namespace {

QList<QSslCertificate> certificates(const char* name) {
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/network/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QSslCertificate::fromData(file.readAll());
}

TEST(LoopbackTrust, OnlyTheTestCaOnALoopbackHost) {
    ScriptedHttpServer server(testServerTls());
    const QList<QSslCertificate> ca = certificates("test-ca.pem");
    ASSERT_FALSE(ca.isEmpty());
    const QString port = QString::number(server.serverPort());
    const struct {
        const char* name;
        QString url;
        QList<QSslCertificate> authorities;
        bool trusted;
    } cases[] = {
        {"loopback address", QStringLiteral("https://127.0.0.1:") + port + QStringLiteral("/cs.html"), ca, true},
        {"localhost", QStringLiteral("https://localhost:") + port, ca, true},
        {"no test CA (a release)", QStringLiteral("https://127.0.0.1:") + port, {}, false},
        // The server's own certificate is no authority.
        {"another authority", QStringLiteral("https://127.0.0.1:") + port, certificates("server.pem"), false},
        {"not https", QStringLiteral("http://127.0.0.1:") + port, ca, false},
        {"not loopback", QStringLiteral("https://example.com:") + port, ca, false},
        {"nobody listening", QStringLiteral("https://127.0.0.1:1"), ca, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runTask(loopbackServerTrusted(QUrl(c.url), c.authorities, std::chrono::seconds(5))), c.trusted);
    }
    EXPECT_TRUE(isLoopbackUrl(QUrl(QStringLiteral("https://[::1]:8443"))));
    EXPECT_FALSE(isLoopbackUrl(QUrl(QStringLiteral("https://10.0.0.1"))));
}

}  // namespace
}  // namespace vantrel::test
