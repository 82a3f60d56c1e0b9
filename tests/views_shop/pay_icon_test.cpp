/*
 * Checks how a payment method's link becomes a picture, from reading the link to the bytes the
 * icon holds. payIconLink is tested alone, as a function from text to kind; the fixture then
 * installs shop services whose API client the icon downloads through, and the parameterised cases
 * run a PayIcon against the scripted server. Services and timings are process-wide, so they are
 * set before an icon gets its link and put back after each test. In the failing cases the icon
 * ends with empty bytes, which stand for the tile's fallback.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "common/timings.h"
#include "loopback_servers.h"
#include "marlowen/marlowen_api.h"
#include "network/http_client.h"
#include "network/icon_download.h"
#include "support/test_support.h"
#include "views/shop/pay_icon.h"
#include "views/shop/shop_logic.h"

// A payment method's own picture: from a data link at once, or downloaded
// over HTTPS from a real loopback server through the service's client, with
// the icon download's limits and the certificate checked.

namespace vantrel::test {
namespace {

using namespace std::chrono_literals;
using Reply = ScriptedHttpServer::Reply;
using Kind = shop::PayIconLink::Kind;

QByteArray iconFixture(const char* name) {
    return readFile(QStringLiteral(VANTREL_TEST_DATA_DIR "/icons/") + QString::fromLatin1(name));
}
QSslCertificate testCa() {
    return QSslCertificate(readFile(QStringLiteral(VANTREL_TEST_DATA_DIR "/network/test-ca.pem")));
}
QString dataLink(const QByteArray& svg) {
    return QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg.toBase64());
}

TEST(PayIconLink, TellsWhatALinkGives) {
    const QByteArray svg = iconFixture("group.svg");
    // Only an inline SVG carries bytes; the other kinds expect none. The payload must decode from
    // base64, be non-empty and be valid text, so the one starting with FF FE falls back. Web links
    // are only sorted here, not fetched: "/logo.png" is a picture, while "/stripe" without an
    // extension counts as an SVG.
    const struct {
        QString link;
        Kind kind;
        QByteArray svg;
    } cases[] = {
        {QString(), Kind::fallback, {}},
        {dataLink(svg), Kind::svg, svg},
        // The payload is what follows the last comma.
        {QStringLiteral("data:image/svg+xml;charset=utf-8;base64,x,") + QString::fromLatin1(svg.toBase64()), Kind::svg, svg},
        {QStringLiteral("data:image/svg+xml;base64,%%%not base64"), Kind::fallback, {}},
        {QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(QByteArray("\xff\xfe<svg/>").toBase64()),
         Kind::fallback, {}},
        {QStringLiteral("data:image/svg+xml;base64,"), Kind::fallback, {}},
        {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(svg.toBase64()), Kind::fallback, {}},
        {QStringLiteral("https://pay.example/alipay.svg"), Kind::svgDownload, {}},
        {QStringLiteral("https://cdn.simpleicons.org/stripe"), Kind::svgDownload, {}},
        {QStringLiteral("http://pay.example/logo.png"), Kind::pictureDownload, {}},
        {QStringLiteral("ftp://pay.example/logo.svg"), Kind::fallback, {}},
        {QStringLiteral("/icons/logo.png"), Kind::fallback, {}},
    };
    for (const auto& c : cases) {
        const shop::PayIconLink got = shop::payIconLink(c.link);
        // The kinds are compared as ints so that a failure prints numbers, and the link is cut to
        // 60 characters because the base64 of a whole file would flood the message.
        EXPECT_EQ(int(got.kind), int(c.kind)) << c.link.left(60).toStdString();
        EXPECT_EQ(got.svg, c.svg) << c.link.left(60).toStdString();
    }
}

// The service's client as the app has it, trusting the test CA on loopback
// only when `trustCa`, installed for the pay icons.
class PayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = timings();
        timings().iconDownloadTimeout = 5s;  // shortened only where the time-out is the point
    }
    // The installed services hold a lambda over this fixture, so they are taken out before its
    // members are destroyed.
    void TearDown() override {
        setShopServices(std::nullopt);
        timings() = m_saved;
    }
    void useApi(bool trustCa) {
        RequestSettings settings;
        if (trustCa) settings.testCaCertificates = {testCa()};
        m_api = std::make_unique<MarlowenApi>(m_client, settings);
        ShopServices services;
        services.api = [this] { return m_api.get(); };
        services.token = [] { return std::optional<QString>(); };
        setShopServices(services);
    }
    // The icon once it settled.
    static void settle(PayIcon& icon) { ASSERT_TRUE(QTest::qWaitFor([&] { return !icon.loading(); }, 10000)); }

    ScriptedHttpServer server{testServerTls()};

private:
    Timings m_saved;
    // Declared before m_api, which is built on it, so that it is destroyed after it.
    HttpClient m_client{[] { return QByteArrayLiteral("Vantrel test"); }};
    std::unique_ptr<MarlowenApi> m_api;
};

TEST_F(PayIconTest, DrawsADataLinkAtOnceAndNothingWhenItDoesNotDecode) {
    useApi(true);
    const QByteArray svg = iconFixture("group.svg");
    PayIcon icon;
    icon.setLink(dataLink(svg));
    EXPECT_FALSE(icon.loading());
    EXPECT_TRUE(icon.isSvg());
    EXPECT_EQ(icon.bytes(), svg);

    icon.setLink(QStringLiteral("data:image/svg+xml;base64,!!"));
    EXPECT_FALSE(icon.loading());
    EXPECT_TRUE(icon.bytes().isEmpty()) << "the tile's fallback";
    EXPECT_TRUE(server.requests().isEmpty());
}

// A case that gives only a name, a path and a reply trusts the CA, has five seconds and expects
// the fallback.
struct DownloadCase {
    const char* name;
    const char* path;
    Reply reply;
    bool trustCa = true;
    std::chrono::milliseconds timeout = 5s;
    // What the icon shows: "svg" (the body), "picture" (a rounded PNG) or "fallback".
    const char* shows = "fallback";
};

// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class PayIconDownloadTest : public PayIconTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(PayIconDownloadTest, ShowsTheDownloadOrTheFallback) {
    const DownloadCase& c = GetParam();
    timings().iconDownloadTimeout = c.timeout;
    useApi(c.trustCa);
    server.on(QString::fromLatin1(c.path), c.reply);
    PayIcon icon;
    icon.setLink(server.url(QString::fromLatin1(c.path)));
    EXPECT_TRUE(icon.loading());
    EXPECT_TRUE(icon.bytes().isEmpty()) << "the fallback while it loads";
    // settle asserts inside its own function, so a time-out there ends settle but not this test.
    settle(icon);

    const QString shows = QString::fromLatin1(c.shows);
    if (shows == u"svg") {
        EXPECT_TRUE(icon.isSvg());
        EXPECT_EQ(icon.bytes(), c.reply.body);
    } else if (shows == u"picture") {
        EXPECT_FALSE(icon.isSvg());
        const QImage drawn = QImage::fromData(icon.bytes());
        ASSERT_FALSE(drawn.isNull());
        // A downloaded picture is redrawn rather than kept as it came: 56 by 56 pixels,
        // transparent at the corner and solid in the middle.
        EXPECT_EQ(drawn.size(), QSize(56, 56));
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0) << "a rounded corner";
        EXPECT_EQ(qAlpha(drawn.pixel(28, 28)), 255);
    } else {
        EXPECT_TRUE(icon.bytes().isEmpty());
    }
    // With an untrusted certificate the TLS handshake fails before a request is sent, so the
    // server counts 0. Otherwise exactly 1 shows that neither the 404 nor the time-out is tried
    // again.
    EXPECT_EQ(server.count(QString::fromLatin1(c.path)), c.trustCa ? 1 : 0);
}

const QByteArray kSvg = iconFixture("group.svg");
const QByteArray kPng = iconFixture("group.png");

// TooLarge is one byte above the limit, and TooSlow sets a 300ms time-out against a reply held for
// 3s. The case names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PayIconDownloadTest,
    ::testing::Values(
        DownloadCase{"Svg", "/alipay.svg", Reply{200, kSvg, {{"Content-Type", "image/svg+xml"}}}, true, 5s, "svg"},
        DownloadCase{"Picture", "/stripe.png", Reply{200, kPng, {{"Content-Type", "image/png"}}}, true, 5s, "picture"},
        DownloadCase{"BrokenPicture", "/broken.png", Reply{200, iconFixture("broken.png")}},
        DownloadCase{"NotFound", "/gone.png", Reply{404, "no"}},
        DownloadCase{"TooLarge", "/huge.png", Reply{200, QByteArray(kIconMaxBytes + 1, 'x')}},
        DownloadCase{"TooSlow", "/slow.svg", Reply{200, kSvg, {}, 3s}, true, 300ms},
        // Without the test CA the server's certificate is refused.
        DownloadCase{"UntrustedCertificate", "/alipay.svg", Reply{200, kSvg}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::test
