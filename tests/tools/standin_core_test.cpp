#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include "core_harness.h"
#include "support/test_support.h"

using namespace vantrel::test;
using Env = QList<std::pair<QString, QString>>;

namespace {

std::string str(const QString& s) { return s.toStdString(); }

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << str(path);
    file.write(content);
}

// A plain HTTP server on loopback: the destination of proxied traffic.
class TargetServer {
public:
    TargetServer() {
        m_server.route(QStringLiteral("/hello"), [] { return QHttpServerResponse(QByteArrayLiteral("text/plain"), "hello from target"); });
        m_server.route(QStringLiteral("/big"), [] { return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArray(100000, 'b')); });
        m_server.route(QStringLiteral("/provider"), [this] { return QHttpServerResponse(QByteArrayLiteral("text/yaml"), providerBody); });
        port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }

    quint16 port = 0;
    QByteArray providerBody;

private:
    QHttpServer m_server;
};

// An upstream proxy node speaking HTTP CONNECT and SOCKS5 (no authentication);
// it records where each tunnel went.
class UpstreamProxy {
public:
    UpstreamProxy() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) serve(client);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList targets;

private:
    void serve(QTcpSocket* client) {
        auto buffer = std::make_shared<QByteArray>();
        auto step = std::make_shared<int>(0);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer, step] {
            if (*step == 3) return;
            *buffer += client->readAll();
            if (*step == 0 && !buffer->isEmpty() && buffer->at(0) != 0x05) {  // HTTP CONNECT
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                const QString authority = QString::fromLatin1(buffer->split(' ').value(1));
                const int colon = authority.lastIndexOf(QLatin1Char(':'));
                open(client, authority.left(colon), quint16(authority.mid(colon + 1).toUInt()),
                     "HTTP/1.1 200 Connection established\r\n\r\n", buffer->mid(end + 4));
                *step = 3;
                return;
            }
            if (*step == 0) {  // SOCKS5 greeting
                if (buffer->size() < 3) return;
                client->write(QByteArray("\x05\x00", 2));
                buffer->remove(0, 2 + quint8(buffer->at(1)));
                *step = 1;
            }
            if (*step == 1 && buffer->size() >= 5) {  // SOCKS5 CONNECT, domain or IPv4
                const quint8 type = quint8(buffer->at(3));
                const qsizetype length = type == 1 ? 4 : 1 + quint8(buffer->at(4));
                if (buffer->size() < 4 + length + 2) return;
                const QString host = type == 1 ? QHostAddress(qFromBigEndian<quint32>(buffer->constData() + 4)).toString()
                                               : QString::fromUtf8(buffer->mid(5, length - 1));
                const quint16 port = qFromBigEndian<quint16>(buffer->constData() + 4 + length);
                open(client, host, port, QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10),
                     buffer->mid(4 + length + 2));
                *step = 3;
            }
        });
    }

    void open(QTcpSocket* client, const QString& host, quint16 port, const QByteArray& okReply, const QByteArray& early) {
        targets.append(QStringLiteral("%1:%2").arg(host).arg(port));
        auto* target = new QTcpSocket(client);
        QObject::connect(target, &QTcpSocket::connected, client, [client, target, okReply, early] {
            client->write(okReply);
            target->write(early);
            QObject::connect(client, &QTcpSocket::readyRead, target, [client, target] { target->write(client->readAll()); });
            QObject::connect(target, &QTcpSocket::readyRead, client, [client, target] { client->write(target->readAll()); });
            QObject::connect(target, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        });
        target->connectToHost(host, port);
    }

    QTcpServer m_server;
};

struct HttpResult {
    int status = 0;
    QByteArray body;
    QString error;
};

HttpResult getThrough(QNetworkProxy::ProxyType type, quint16 proxyPort, const QString& url) {
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy(type, QStringLiteral("127.0.0.1"), proxyPort));
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 10s)) << str(url);
    HttpResult result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->error() == QNetworkReply::NoError ? QString() : reply->errorString()};
    delete reply;
    return result;
}

// Two proxies, two groups (one hidden, one with its own test URL), an
// upstream node for chaining, and rules under "rules".
std::string profile(quint16 mixedPort, quint16 upstreamPort = 1) {
    return R"(mixed-port: )" + std::to_string(mixedPort) + R"(
mode: rule
log-level: debug
proxies:
  - name: a
    type: http
    server: 127.0.0.1
    port: )" + std::to_string(upstreamPort) + R"(
  - name: b
    type: socks5
    server: 127.0.0.1
    port: )" + std::to_string(upstreamPort) + R"(
  - name: s
    type: ss
    server: example.test
    port: 8388
proxy-groups:
  - name: Proxy
    type: select
    proxies: [a, b, Auto, DIRECT, REJECT]
  - name: Auto
    type: url-test
    url: http://delay.test/generate_204
    proxies: [s, a]
  - name: Quiet
    type: select
    hidden: true
    icon: http://icons.test/q.png
    proxies: [DIRECT]
rules:
  - DOMAIN-SUFFIX,example.test,Proxy
  - MATCH,Proxy
)";
}

}  // namespace

// ---- link and protocol ------------------------------------------------------------------

TEST(StandinCore, ConnectsAndAnswersInTheAppsMessageShape) {
    CoreHarness core;
    core.startConnected();
    const auto reply = core.tryRequest("getIsInit");
    ASSERT_TRUE(reply);
    // Keys in this order, the id echoed, code 0.
    EXPECT_EQ(reply->dump().substr(0, 30), R"({"method":"getIsInit","data":f)");
    EXPECT_EQ((*reply)["data"], Json(false));
    EXPECT_EQ((*reply)["code"], Json(0));
    EXPECT_TRUE((*reply)["id"].get<std::string>().starts_with("getIsInit#"));

    EXPECT_EQ(core.requestRecord("initClash", Json{{"home-dir", str(core.homeDir())}, {"version", 10}}), Json(true));
    EXPECT_EQ(core.request("getIsInit"), Json(true));
    // A home that is not an absolute path is refused.
    EXPECT_EQ(core.requestRecord("initClash", Json{{"home-dir", "relative/home"}, {"version", 10}}), Json(false));
}

TEST(StandinCore, RepliesCarryTheTypesTheAppExpects) {
    CoreHarness core;
    core.startInitialised();
    core.setupConfig(profile(freeTcpPort()));
    struct Case {
        std::string method;
        Json data;
        Json::value_t type;
    };
    const QList<Case> cases{
        {"forceGc", nullptr, Json::value_t::boolean},
        {"resetTraffic", nullptr, Json::value_t::boolean},
        {"startLog", nullptr, Json::value_t::boolean},
        {"stopLog", nullptr, Json::value_t::boolean},
        {"closeConnections", nullptr, Json::value_t::boolean},
        {"resetConnections", nullptr, Json::value_t::boolean},
        {"closeConnection", "no-such-id", Json::value_t::boolean},
        {"startListener", nullptr, Json::value_t::boolean},
        {"stopListener", nullptr, Json::value_t::boolean},
        {"getMemory", nullptr, Json::value_t::string},
        {"getTraffic", true, Json::value_t::string},
        {"getTotalTraffic", false, Json::value_t::string},
        {"getConnections", nullptr, Json::value_t::string},
        {"getExternalProviders", nullptr, Json::value_t::string},
        {"getExternalProvider", "none", Json::value_t::string},
        {"getProxies", nullptr, Json::value_t::object},
    };
    for (const Case& c : cases) EXPECT_EQ(core.request(c.method, c.data).type(), c.type) << c.method;

    EXPECT_GT(std::stoll(core.request("getMemory").get<std::string>()), 0);
    const Json traffic = Json::parse(core.request("getTraffic", true).get<std::string>());
    EXPECT_TRUE(traffic["up"].is_number() && traffic["down"].is_number());
    EXPECT_EQ(Json::parse(core.request("getConnections").get<std::string>()), Json::parse(R"({"connections":[]})"));
    EXPECT_EQ(core.request("getExternalProviders"), Json("[]"));
    EXPECT_EQ(core.request("getExternalProvider", "none"), Json(""));
    EXPECT_EQ(core.requestRecord("updateGeoData", Json{{"geo-type", "GEOIP"}, {"geo-name", "GEOIP.dat"}}), Json(""));
    EXPECT_TRUE(QFile::exists(core.homeDir() + "/GEOIP.dat"));
    EXPECT_NE(core.requestRecord("updateGeoData", Json{{"geo-type", "GEOIP"}, {"geo-name", "../GEOIP.dat"}}), Json(""));
}

TEST(StandinCore, MethodsTheAppNeverSendsAnswerWithCodeMinusOne) {
    CoreHarness core;
    core.startInitialised();
    for (const char* method : {"message", "getCountryCode", "setState", "startTun", "stopTun", "getRunTime", "updateDns",
                               "getAndroidVpnOptions", "getCurrentProfileName"}) {
        const auto reply = core.tryRequest(method);
        ASSERT_TRUE(reply) << method;
        EXPECT_EQ((*reply)["code"], Json(-1)) << method;
        EXPECT_EQ((*reply)["method"], Json(method));
    }
    // A name outside the 39 cannot be answered at all; the core carries on.
    EXPECT_FALSE(core.tryRequest("noSuchMethod", nullptr, 300ms));
    core.sendRaw(vantrel::encodeFrame("not json"));
    EXPECT_EQ(core.request("forceGc"), Json(true));
}

TEST(StandinCore, ShutdownAnswersThenEndsTheProcess) {
    CoreHarness core;
    core.startConnected();
    EXPECT_EQ(core.request("shutdown"), Json(true));
    ASSERT_TRUE(core.waitExit());
    EXPECT_EQ(core.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(core.process().exitCode(), 0);
}

TEST(StandinCore, ExitsWhenTheAppDropsTheConnection) {
    CoreHarness core;
    core.startConnected();
    core.disconnectCore();
    ASSERT_TRUE(core.waitExit());
    EXPECT_EQ(core.process().exitCode(), 0);
}

TEST(StandinCore, DropsTheConnectionOnAFrameAboveTheCap) {
    CoreHarness core;
    core.startConnected();
    QByteArray header(4, '\0');
    qToBigEndian(vantrel::kMaxFramePayload + 1, header.data());
    core.sendRaw(header);
    ASSERT_TRUE(core.waitExit());
    EXPECT_EQ(core.process().exitCode(), 0);
}

TEST(StandinCore, GivesUpWhenNoServerListens) {
    CoreHarness core;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTREL_CORE_CONNECT_TIMEOUT_MS"), QStringLiteral("300"));
    process.setProcessEnvironment(env);
    process.start(standinCorePath(), {core.serverName() + QStringLiteral("_absent")});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 1);

    process.start(standinCorePath(), {});  // exactly one argument
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 2);
}
