#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include "marlowen/service_environment.h"
#include "network/network_test_support.h"
#include "service_harness.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

TEST(MarlowenServiceEnvironment, MirrorsOriginAndTestCaComeFromTheEnvironment) {
    const TestTls tls = TestTls::make(tempRoot() + QStringLiteral("/env-tls"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("VANTREL_MARLOWEN_MIRRORS"),
                       QStringLiteral(" https://127.0.0.1:4431/, http://plain.example, https://user@a.example,"
                                      "https://b.example/path, https://c.example, https://d.example:8443,"
                                      "https://e.example, https://f.example"));
    environment.insert(QStringLiteral("VANTREL_MARLOWEN_WEB_ORIGIN"), QStringLiteral("https://www.marlowen.example/"));
    environment.insert(QStringLiteral("VANTREL_TEST_CA_FILE"), tls.caFile);
    RequestSettings settings;
    applyServiceEnvironment(settings, environment);
    EXPECT_EQ(settings.marlowenMirrorBases,
              (QList<QUrl>{QUrl("https://127.0.0.1:4431"), QUrl("https://c.example"), QUrl("https://d.example:8443"),
                           QUrl("https://e.example")}));
    EXPECT_EQ(settings.marlowenWebOrigin, QUrl("https://www.marlowen.example"));
    EXPECT_EQ(settings.testCaCertificates, tls.authorities());

    // Nothing usable leaves the release values alone, and a release carries no test CA.
    const RequestSettings release;
    EXPECT_TRUE(release.testCaCertificates.isEmpty());
    EXPECT_EQ(release.marlowenMirrorBases.size(), 4);
    for (const QUrl& base : release.marlowenMirrorBases) EXPECT_EQ(base.scheme(), QStringLiteral("https"));
    LogCapture log;
    QProcessEnvironment unusable;
    unusable.insert(QStringLiteral("VANTREL_MARLOWEN_MIRRORS"),
                    QStringLiteral("http://ada:s3cret@plain.example/?token=t0ken"));
    unusable.insert(QStringLiteral("VANTREL_MARLOWEN_WEB_ORIGIN"), QStringLiteral("ftp://x.example"));
    unusable.insert(QStringLiteral("VANTREL_TEST_CA_FILE"), tempRoot() + QStringLiteral("/missing.pem"));
    RequestSettings unchanged;
    applyServiceEnvironment(unchanged, unusable);
    EXPECT_EQ(unchanged.marlowenMirrorBases, release.marlowenMirrorBases);
    EXPECT_TRUE(unchanged.marlowenWebOrigin.isEmpty());
    EXPECT_TRUE(unchanged.testCaCertificates.isEmpty());
    ASSERT_FALSE(log.lines.isEmpty());
    for (const Log& line : log.lines) {
        EXPECT_FALSE(line.payload.contains(QStringLiteral("s3cret"))) << line.payload.toStdString();
        EXPECT_FALSE(line.payload.contains(QStringLiteral("t0ken"))) << line.payload.toStdString();
    }
}

TEST(MarlowenServiceEnvironment, TheWebOriginIsTheFirstMirrorsUnlessSet) {
    QNetworkAccessManager client;
    RequestSettings settings;
    settings.marlowenMirrorBases = {QUrl("https://api.marlowen.example:8443"), QUrl("https://b.example")};
    EXPECT_EQ(MarlowenApi(client, settings).webOrigin(), QUrl("https://api.marlowen.example:8443"));
    settings.marlowenWebOrigin = QUrl("https://www.marlowen.example");
    EXPECT_EQ(MarlowenApi(client, settings).webOrigin(), QUrl("https://www.marlowen.example"));
}
