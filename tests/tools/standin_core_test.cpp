/*
 * Runs the core as a separate process and checks, over its local socket link, how it answers
 * requests, sends events, carries proxy traffic, guards files and exits. CoreHarness starts the
 * process and exchanges the messages, while TargetServer and UpstreamProxy play the far end and an
 * intermediate node inside the test process. A traffic test starts the core, loads a configuration
 * built by profile(), sends startListener, and then fetches through the mixed port with
 * getThrough() or raw sockets. The in-process servers and those client sockets depend on this
 * process's Qt event loop, so their waits must keep it running. Environment variables passed at
 * start switch on scripted faults and events.
 */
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

// A plain HTTP server on loopback: the destination of proxied traffic.
class TargetServer {
public:
    // Routes are registered before listening, so the first connection finds them. Port 0 lets the
    // system pick a free port, and url() puts the resulting number into the addresses handed to
    // the core.
    TargetServer() {
        m_server.route(QStringLiteral("/hello"), [] { return QHttpServerResponse(QByteArrayLiteral("text/plain"), "hello from target"); });
        // The body is large enough that a download total above 100000 can only be reached if this
        // payload was counted.
        m_server.route(QStringLiteral("/big"), [] { return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArray(100000, 'b')); });
        // Reads providerBody when the request arrives, so a test can fill it after construction,
        // as long as it does so before the core fetches.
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
    // Listens on a port chosen by the system. The loop takes every waiting socket per signal until
    // nextPendingConnection() returns null, so none is left queued without handlers.
    UpstreamProxy() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) serve(client);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Holds "host:port" entries in the order the tunnels were requested, duplicates included, so
    // tests can count how often a route was used. An entry is added before the connection is
    // tried, so unreachable destinations appear too.
    QStringList targets;

private:
    // Handles one client as a small state machine: step 0 is before any handshake is recognised, 1
    // is after the SOCKS5 greeting, and 3 is when open() has taken over. Buffer and step are
    // shared pointers because the readyRead handler runs long after this function has returned.
    void serve(QTcpSocket* client) {
        auto buffer = std::make_shared<QByteArray>();
        auto step = std::make_shared<int>(0);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer, step] {
            // This handler stays connected after the handshake. Without the early return it would
            // swallow tunnel bytes that the relay set up in open() has to forward.
            if (*step == 3) return;
            *buffer += client->readAll();
            // The first byte tells the protocols apart: SOCKS5 messages begin with version 5,
            // while an HTTP request begins with a letter.
            if (*step == 0 && !buffer->isEmpty() && buffer->at(0) != 0x05) {  // HTTP CONNECT
                // Headers can arrive in pieces, so nothing is parsed before the blank line. Until
                // then the bytes stay in the buffer and the next readyRead adds to them.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                const QString authority = QString::fromLatin1(buffer->split(' ').value(1));
                const int colon = authority.lastIndexOf(QLatin1Char(':'));
                // Anything after the four bytes of the blank line already belongs to the tunnel,
                // so it is passed along as early data and not lost with the buffer.
                open(client, authority.left(colon), quint16(authority.mid(colon + 1).toUInt()),
                     "HTTP/1.1 200 Connection established\r\n\r\n", buffer->mid(end + 4));
                *step = 3;
                return;
            }
            if (*step == 0) {  // SOCKS5 greeting
                if (buffer->size() < 3) return;
                // The reply means version 5, no authentication. The explicit length is needed
                // because the second byte is zero and would otherwise end the string.
                client->write(QByteArray("\x05\x00", 2));
                // Drops version, method count and the methods. The greeting 05 01 00 is 2 + 1 = 3
                // bytes; whatever follows stays buffered, and falling through to the next block
                // handles a request that came in the same read.
                buffer->remove(0, 2 + quint8(buffer->at(1)));
                *step = 1;
            }
            // The request is four fixed bytes, the address, then two port bytes. Five bytes are
            // needed first because the fifth holds the length when the address is a name.
            if (*step == 1 && buffer->size() >= 5) {  // SOCKS5 CONNECT, domain or IPv4
                const quint8 type = quint8(buffer->at(3));
                // Counts the address field including a name's length byte. "localhost" gives 1 + 9
                // = 10, so the full request is 4 + 10 + 2 = 16 bytes; an IPv4 request is 4 + 4 + 2
                // = 10.
                const qsizetype length = type == 1 ? 4 : 1 + quint8(buffer->at(4));
                if (buffer->size() < 4 + length + 2) return;
                // An IPv4 address is read as one big-endian number from offset 4. A name starts at
                // offset 5, behind its length byte, which is why one is taken off the length.
                const QString host = type == 1 ? QHostAddress(qFromBigEndian<quint32>(buffer->constData() + 4)).toString()
                                               : QString::fromUtf8(buffer->mid(5, length - 1));
                const quint16 port = qFromBigEndian<quint16>(buffer->constData() + 4 + length);
                // A success reply with an all-zero IPv4 address and port, 10 bytes in total. The
                // length must be given since the literal is full of zero bytes.
                open(client, host, port, QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10),
                     buffer->mid(4 + length + 2));
                *step = 3;
            }
        });
    }

    // Records the destination and connects to it without blocking. The success reply waits for the
    // connection, so a dead far end never looks like an open tunnel to the client. The target
    // socket is a child of the client and is destroyed with it.
    void open(QTcpSocket* client, const QString& host, quint16 port, const QByteArray& okReply, const QByteArray& early) {
        targets.append(QStringLiteral("%1:%2").arg(host).arg(port));
        auto* target = new QTcpSocket(client);
        // The reply and early data are captured by value because this runs after open() has
        // returned and its reference parameters may be gone.
        QObject::connect(target, &QTcpSocket::connected, client, [client, target, okReply, early] {
            // The handshake reply goes out before the relay is connected, so no byte from the
            // target can reach the client ahead of it.
            client->write(okReply);
            target->write(early);
            // The receiving socket is the context object in both directions, so Qt drops the relay
            // when that socket is destroyed and no handler writes to a dead pointer.
            QObject::connect(client, &QTcpSocket::readyRead, target, [client, target] { target->write(client->readAll()); });
            QObject::connect(target, &QTcpSocket::readyRead, client, [client, target] { client->write(target->readAll()); });
            // When the target closes, the client is closed too. disconnectFromHost() first sends
            // what is still queued, so the end of a response is not cut off, and the client's
            // disconnected signal then deletes the pair.
            QObject::connect(target, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        });
        target->connectToHost(host, port);
    }

    QTcpServer m_server;
};

// The outcome of one proxied fetch. Status stays 0 when no HTTP response came back at all, and
// error is empty exactly when Qt reported no error.
struct HttpResult {
    int status = 0;
    QByteArray body;
    QString error;
};

// Fetches a URL through a proxy on loopback and returns once the reply is finished or ten seconds
// have passed. Waiting spins the event loop, which also lets TargetServer and UpstreamProxy do
// their part in the same process.
HttpResult getThrough(QNetworkProxy::ProxyType type, quint16 proxyPort, const QString& url) {
    QNetworkAccessManager network;
    // A new manager per call means no kept-alive connection is reused. A test that switches nodes
    // between two fetches relies on this, since a reused connection would still follow the old
    // route.
    network.setProxy(QNetworkProxy(type, QStringLiteral("127.0.0.1"), proxyPort));
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    // EXPECT is used because ASSERT returns without a value and cannot appear in a function with a
    // result. After a timeout the code goes on and returns whatever has arrived.
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 10s)) << str(url);
    HttpResult result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->error() == QNetworkReply::NoError ? QString() : reply->errorString()};
    delete reply;
    return result;
}

// Two proxies, two groups (one hidden, one with its own test URL), an
// upstream node for chaining, and rules under "rules".
std::string profile(quint16 mixedPort, quint16 upstreamPort = 1) {
    // The raw strings are the YAML itself, so their indentation is significant and must not be
    // adjusted to the surrounding C++.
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
    // startConnected() brings up the link without initClash, which is why getIsInit is still false
    // here and turns true only after the explicit call below.
    CoreHarness core;
    core.startConnected();
    const auto reply = core.tryRequest("getIsInit");
    ASSERT_TRUE(reply);
    // Keys in this order, the id echoed, code 0.
    EXPECT_EQ(reply->dump().substr(0, 30), R"({"method":"getIsInit","data":f)");
    // The 30-character prefix above ends with the f of false, so it fixes the key order and the
    // start of the value; this line checks the whole value.
    EXPECT_EQ((*reply)["data"], Json(false));
    EXPECT_EQ((*reply)["code"], Json(0));
    // Only the start of the id is fixed: the method name and a hash sign. What follows differs
    // between requests.
    EXPECT_TRUE((*reply)["id"].get<std::string>().starts_with("getIsInit#"));

    EXPECT_EQ(core.requestRecord("initClash", Json{{"home-dir", str(core.homeDir())}, {"version", 10}}), Json(true));
    EXPECT_EQ(core.request("getIsInit"), Json(true));
    // A home that is not an absolute path is refused.
    EXPECT_EQ(core.requestRecord("initClash", Json{{"home-dir", "relative/home"}, {"version", 10}}), Json(false));
}

TEST(StandinCore, RepliesCarryTheTypesTheAppExpects) {
    // The reply types are a contract in themselves: several answers are JSON text inside a string,
    // not JSON objects, and the app would fail to read them in any other form.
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
    // The method name is appended so that a failure in the shared loop says which entry broke.
    for (const Case& c : cases) EXPECT_EQ(core.request(c.method, c.data).type(), c.type) << c.method;

    // The memory figure is a number written as text. stoll() throws if it is not one, which fails
    // the test as well.
    EXPECT_GT(std::stoll(core.request("getMemory").get<std::string>()), 0);
    // The reply is a string holding JSON, so it has to be parsed a second time before its fields
    // can be read.
    const Json traffic = Json::parse(core.request("getTraffic", true).get<std::string>());
    EXPECT_TRUE(traffic["up"].is_number() && traffic["down"].is_number());
    EXPECT_EQ(Json::parse(core.request("getConnections").get<std::string>()), Json::parse(R"({"connections":[]})"));
    EXPECT_EQ(core.request("getExternalProviders"), Json("[]"));
    EXPECT_EQ(core.request("getExternalProvider", "none"), Json(""));
    // An empty string means success, and the named file must then exist in the home directory. The
    // next call uses "../GEOIP.dat", which would leave that directory, and has to come back with
    // an error text.
    EXPECT_EQ(core.requestRecord("updateGeoData", Json{{"geo-type", "GEOIP"}, {"geo-name", "GEOIP.dat"}}), Json(""));
    EXPECT_TRUE(QFile::exists(core.homeDir() + "/GEOIP.dat"));
    EXPECT_NE(core.requestRecord("updateGeoData", Json{{"geo-type", "GEOIP"}, {"geo-name", "../GEOIP.dat"}}), Json(""));
}

TEST(StandinCore, MethodsTheAppNeverSendsAnswerWithCodeMinusOne) {
    // A refused method still gets a reply carrying its own name and code -1, so a caller can match
    // it and need not wait for a timeout.
    CoreHarness core;
    core.startInitialised();
    for (const char* method : {"message", "getCountryCode", "setState", "startTun", "stopTun", "getRunTime", "updateDns",
                               "getAndroidVpnOptions", "getCurrentProfileName"}) {
        const auto reply = core.tryRequest(method);
        ASSERT_TRUE(reply) << method;
        EXPECT_EQ((*reply)["code"], Json(-1)) << method;
        EXPECT_EQ((*reply)["method"], Json(method));
    }
    // A name outside the 39 is answered under "message", so the app can still read the reply.
    const auto unknown = core.tryRequest("noSuchMethod");
    ASSERT_TRUE(unknown);
    EXPECT_EQ((*unknown)["method"], Json("message"));
    EXPECT_EQ((*unknown)["code"], Json(-1));
    // Something that is not JSON is dropped; the core carries on.
    core.sendRaw(vantrel::encodeFrame("not json"));
    // A normal answer after the unreadable frame shows that both the process and the framing
    // survived it.
    EXPECT_EQ(core.request("forceGc"), Json(true));
}

TEST(StandinCore, ShutdownAnswersThenEndsTheProcess) {
    CoreHarness core;
    core.startConnected();
    // The reply has to arrive before the process ends; a core that quit at once would fail here
    // and not at the exit check.
    EXPECT_EQ(core.request("shutdown"), Json(true));
    ASSERT_TRUE(core.waitExit());
    // An exit code means something only after a normal exit, so a death by signal is ruled out
    // first.
    EXPECT_EQ(core.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(core.process().exitCode(), 0);
}

TEST(StandinCore, ExitsWhenTheAppDropsTheConnection) {
    CoreHarness core;
    core.startConnected();
    // Closing the link from the test's side counts as an orderly end, hence exit code 0 and not an
    // error code.
    core.disconnectCore();
    ASSERT_TRUE(core.waitExit());
    EXPECT_EQ(core.process().exitCode(), 0);
}

TEST(StandinCore, DropsTheConnectionOnAFrameAboveTheCap) {
    CoreHarness core;
    core.startConnected();
    // Only the four-byte length header is sent, never a payload. The core must therefore reject
    // the frame on its announced size, one above the limit, instead of waiting for the data.
    QByteArray header(4, '\0');
    qToBigEndian(vantrel::kMaxFramePayload + 1, header.data());
    core.sendRaw(header);
    ASSERT_TRUE(core.waitExit());
    EXPECT_EQ(core.process().exitCode(), 0);
}

TEST(StandinCore, KeepsTryingUntilTheServerListens) {
    // Uses its own process and server in place of the harness, because here the process must be
    // running before anything listens under the name.
    const QString name = vantrel::test::tempRoot() + QStringLiteral("/runtime/VantrelCore_late");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(standinCorePath(), {name});
    ASSERT_TRUE(process.waitForStarted(5000));
    // Gives the core time to start and find no server. The later connection then proves that it
    // tries again.
    spinFor(300ms);
    QLocalServer late;
    ASSERT_TRUE(late.listen(name));
    EXPECT_TRUE(waitUntil([&late] { return late.hasPendingConnections(); }, 3s));
    delete late.nextPendingConnection();  // dropping the link ends the core
    EXPECT_TRUE(process.waitForFinished(3000));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(StandinCore, GivesUpWhenNoServerListens) {
    // The harness only supplies a server name here. With the suffix added, no server listens under
    // it.
    CoreHarness core;
    QProcess process;
    // Starts from the inherited environment so that adding one variable does not remove what the
    // process needs to run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Shortens the connection attempts to 300 ms, well inside the five seconds the test waits for
    // the exit.
    env.insert(QStringLiteral("VANTREL_CORE_CONNECT_TIMEOUT_MS"), QStringLiteral("300"));
    process.setProcessEnvironment(env);
    process.start(standinCorePath(), {core.serverName() + QStringLiteral("_absent")});
    ASSERT_TRUE(process.waitForFinished(5000));
    // Exit code 1 stands for no connection and 2, further down, for a wrong argument count, so a
    // launcher can tell the two apart.
    EXPECT_EQ(process.exitCode(), 1);

    process.start(standinCorePath(), {});  // exactly one argument
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 2);
}

// ---- profiles ---------------------------------------------------------------------------

TEST(StandinCore, ValidateConfigReallyValidates) {
    // Each entry is written to its own file and sent by path. The first two are valid and must
    // give an empty answer; the others break one rule each and must name it.
    CoreHarness core;
    core.startInitialised();
    struct Case {
        const char* yaml;
        const char* expected;  // "" = valid, else a piece of the error
    };
    // The second entry is valid even though its provider URL points at a port where the test runs
    // no server: validation judges the text and does not depend on a download.
    const QList<Case> cases{
        {"proxies:\n  - {name: a, type: http, server: 127.0.0.1, port: 1}\n", ""},
        {"proxy-providers:\n  p: {type: http, url: 'http://127.0.0.1:1/p', path: ./p.yaml}\n"
         "proxy-groups:\n  - {name: G, type: select, use: [p]}\n",
         ""},
        {"proxies: [\n", "yaml: line"},
        {"", "config is empty"},
        {"- just\n- a list\n", "must be a map"},
        {"mode: rule\n", "no \"proxies\""},
        {"proxies:\n  - {name: a}\n", "missing \"type\""},
        {"proxies:\n  - {type: http}\n", "missing \"name\""},
        {"proxies:\n  - {name: a, type: http}\n  - {name: a, type: ss}\n", "defined twice"},
        {"proxies:\n  - {name: a, type: http}\nproxy-groups:\n  - {name: G, type: select, proxies: [a, ghost]}\n",
         "proxy \"ghost\" not found"},
        {"proxies:\n  - {name: a, type: http}\nproxy-groups:\n  - {name: G, type: pick, proxies: [a]}\n",
         "unsupported type \"pick\""},
        {"proxies:\n  - {name: a, type: http}\nproxy-groups:\n  - {name: G, type: select, use: [nope]}\n",
         "provider \"nope\" not found"},
        {"proxies:\n  - {name: a, type: http}\nrules: [{not: text}]\n", "rule must be a text"},
        {"proxies:\n  - {name: a, type: http}\nrule-providers:\n  r: {type: file, path: ../../outside.yaml}\n",
         "not subpath of home"},
        {"proxies:\n  - {name: a, type: http}\nkey: 1\nkey: 2\n", "already defined"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The number is raised before use, giving validate-1.yaml, validate-2.yaml and so on, so
        // no case reads the file of another.
        const QString path = vantrel::test::tempRoot() + QStringLiteral("/tmp/validate-%1.yaml").arg(++index);
        writeFile(path, c.yaml);
        const std::string answer = core.request("validateConfig", str(path)).get<std::string>();
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(answer, "") << c.yaml;
        } else {
            // Two things are required of an error: the words specific to the broken rule, and one
            // of the general words checked next.
            EXPECT_NE(answer.find(c.expected), std::string::npos) << c.yaml << " gave " << answer;
            // The app files every failure as a parse failure by these words.
            EXPECT_TRUE(answer.find("yaml") != std::string::npos || answer.find("parse") != std::string::npos) << answer;
        }
    }
}

TEST(StandinCore, GetConfigGivesTheProfileAsJsonWithRulesUnderRule) {
    // Pins down how plain YAML scalars become JSON types. Quoted values stay text, 0x1F becomes 16
    // + 15 = 31 and 0o17 becomes 8 + 7 = 15, while yes and 1.2.3 stay text because they are
    // neither booleans nor numbers here.
    CoreHarness core;
    core.startInitialised();
    const QString path = core.homeDir() + QStringLiteral("/profiles/1.yaml");
    writeFile(path, R"(zeta: 1
rules:
  - MATCH,DIRECT
alpha:
  quoted: "123"
  single: 'true'
  int: 123
  negative: -7
  hex: 0x1F
  octal: 0o17
  float: 1.5
  exp: 1e3
  yes_word: yes
  bool: true
  upper: FALSE
  null_word: null
  tilde: ~
  empty:
  version: 1.2.3
  list: [1, "2", three]
)");
    const auto reply = core.tryRequest("getConfig", str(path));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["code"], Json(0));
    // The comparison below is made on the dumped text because JSON values compare numbers across
    // types: 1000 would equal 1000.0, and a float turned into an integer would go unnoticed.
    const Json& config = (*reply)["data"];
    // Key order is the profile's; "rules" comes back as "rule".
    EXPECT_EQ(config.dump(), Json::parse(R"({"zeta":1,"rule":["MATCH,DIRECT"],"alpha":{"quoted":"123","single":"true",
        "int":123,"negative":-7,"hex":31,"octal":15,"float":1.5,"exp":1000.0,"yes_word":"yes","bool":true,"upper":false,
        "null_word":null,"tilde":null,"empty":null,"version":"1.2.3","list":[1,"2","three"]}})").dump());

    // Overwrites the same path, so the second answer also shows that the file is read again on
    // each request.
    writeFile(path, "a: [1, 2\n");
    const auto broken = core.tryRequest("getConfig", str(path));
    ASSERT_TRUE(broken);
    EXPECT_EQ((*broken)["code"], Json(-1));
    // On failure the data field carries the error text in place of the configuration, so the code
    // has to be looked at before the data.
    EXPECT_TRUE((*broken)["data"].get<std::string>().starts_with("yaml: "));
    const auto missing = core.tryRequest("getConfig", str(core.homeDir() + "/profiles/none.yaml"));
    EXPECT_EQ((*missing)["code"], Json(-1));
}

TEST(StandinCore, SetupConfigThenGetProxiesInTheCoresShape) {
    CoreHarness core;
    core.startInitialised();
    // The second argument carries saved selections. Proxy takes b although a is listed first, and
    // the entry for a group that does not exist is ignored without turning the reply into an
    // error.
    EXPECT_EQ(core.setupConfig(profile(freeTcpPort()), Json{{"Proxy", "b"}, {"Gone", "x"}}), Json(""));
    const Json answer = core.request("getProxies");

    // Groups in profile order, then proxies, the built-ins, GLOBAL last.
    EXPECT_EQ(answer["all"], Json::parse(R"(["Proxy","Auto","Quiet","a","b","s","DIRECT","REJECT","GLOBAL"])"));
    const Json& proxies = answer["proxies"];
    // Comparing dumps fixes the order and the exact set of keys, so an extra or missing field
    // fails the test.
    EXPECT_EQ(proxies["Proxy"].dump(), Json::parse(R"({"name":"Proxy","type":"Selector","all":["a","b","Auto","DIRECT","REJECT"],
        "now":"b","hidden":false,"testUrl":null,"icon":""})").dump());
    EXPECT_EQ(proxies["Auto"]["type"], Json("URLTest"));
    EXPECT_EQ(proxies["Auto"]["testUrl"], Json("http://delay.test/generate_204"));
    // With no choice made and no delay measured, a URLTest group reports its first member, s.
    EXPECT_EQ(proxies["Auto"]["now"], Json("s"));
    EXPECT_EQ(proxies["Quiet"]["hidden"], Json(true));
    EXPECT_EQ(proxies["Quiet"]["icon"], Json("http://icons.test/q.png"));
    // A node from the profile has "now" set to null, while the built-in DIRECT below lacks the key
    // altogether; the difference is part of the expected shape.
    EXPECT_EQ(proxies["a"].dump(), R"({"name":"a","type":"Http","now":null})");
    EXPECT_EQ(proxies["b"]["type"], Json("Socks5"));
    EXPECT_EQ(proxies["s"]["type"], Json("Shadowsocks"));
    EXPECT_EQ(proxies["DIRECT"].dump(), R"({"name":"DIRECT","type":"Direct"})");
    // GLOBAL offers every other name in the same order but not itself, which would be a loop.
    EXPECT_EQ(proxies["GLOBAL"]["all"], Json::parse(R"(["Proxy","Auto","Quiet","a","b","s","DIRECT","REJECT"])"));
    EXPECT_EQ(proxies["GLOBAL"]["now"], Json("DIRECT"));
    EXPECT_EQ(proxies["GLOBAL"]["hidden"], Json(false));
    EXPECT_EQ(answer.dump().find("padding"), std::string::npos);
}

TEST(StandinCore, ChangeProxyKeepsSelectionsAndRefusesUnknownNames) {
    CoreHarness core;
    core.startInitialised();
    core.setupConfig(profile(freeTcpPort()));
    // Returns the error text: empty when the change was accepted, otherwise a reason.
    auto change = [&](const char* group, const char* proxy) {
        return core.requestRecord("changeProxy", Json{{"group-name", group}, {"proxy-name", proxy}}).get<std::string>();
    };
    // Asks the core again on each call, so the checks see its current state and not an earlier
    // snapshot.
    auto now = [&](const char* group) { return core.request("getProxies")["proxies"][group]["now"]; };

    EXPECT_EQ(now("Proxy"), Json("a"));  // no selection: the first member
    // A group may be selected inside another group. Auto is a member of Proxy, and "now" reports
    // the group's name, not the node behind it.
    EXPECT_EQ(change("Proxy", "Auto"), "");
    EXPECT_EQ(now("Proxy"), Json("Auto"));
    EXPECT_EQ(change("GLOBAL", "Proxy"), "");
    EXPECT_EQ(now("GLOBAL"), Json("Proxy"));

    EXPECT_NE(change("Nope", "a"), "");
    EXPECT_NE(change("Proxy", "s"), "");  // not a member
    EXPECT_NE(change("Proxy", ""), "");
    // The three refused changes left the earlier selection alone. An empty name is an error for
    // this Selector group, although the URLTest group below accepts it.
    EXPECT_EQ(now("Proxy"), Json("Auto"));

    // URLTest: a fixed choice, and "" clears it.
    EXPECT_EQ(change("Auto", "a"), "");
    EXPECT_EQ(now("Auto"), Json("a"));
    EXPECT_EQ(change("Auto", ""), "");
    EXPECT_EQ(now("Auto"), Json("s"));

    // A refused configuration keeps the running one and its selections.
    EXPECT_NE(core.setupConfig("proxies: []\n"), Json(""));
    // A faulty configuration and an empty one behave differently: the first leaves groups and
    // selections in place, the second, just below, clears them and leaves the built-ins.
    EXPECT_EQ(now("Proxy"), Json("Auto"));
    // An empty one is accepted with the words the app looks for, and nothing is left.
    const std::string empty = core.setupConfig("").get<std::string>();
    EXPECT_TRUE(empty.ends_with("is empty")) << empty;
    EXPECT_EQ(core.request("getProxies")["all"], Json::parse(R"(["DIRECT","REJECT","GLOBAL"])"));
}

// A delay test tries the node: the URL through an HTTP or SOCKS5 node, a
// connection to a node of another kind, the URL straight for DIRECT and
// direct nodes. Nothing listening, no answer in time and a dead far end are -1.
TEST(StandinCore, DelayTestsTryTheNode) {
    // The nodes share a few endpoints so that the type alone makes the difference. ss-live and
    // http-mute both use the mute server: a bare connection is enough for the first, while the
    // second needs an HTTP answer and must fail.
    TargetServer target;
    UpstreamProxy upstream;
    QTcpServer mute;  // accepts and never says a word
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    // A port that was free a moment ago and that nothing here opens. It serves both as a dead node
    // and as a dead destination.
    const quint16 closed = freeTcpPort();
    const auto node = [](const char* name, const char* type, quint16 port) {
        return "  - {name: " + std::string(name) + ", type: " + type + ", server: 127.0.0.1, port: " +
               std::to_string(port) + "}\n";
    };
    CoreHarness core;
    // The node called listed points at the working upstream, so its failure can come only from
    // this switch.
    core.startInitialised({{"VANTREL_CORE_DEAD_PROXIES", "listed"}});
    ASSERT_EQ(core.setupConfig("mixed-port: " + std::to_string(freeTcpPort()) + "\nproxies:\n" +
                               node("http-live", "http", upstream.port()) + node("socks-live", "socks5", upstream.port()) +
                               node("ss-live", "ss", mute.serverPort()) + node("http-closed", "http", closed) +
                               node("ss-closed", "ss", closed) + node("http-mute", "http", mute.serverPort()) +
                               node("listed", "http", upstream.port()) + "  - {name: direct-node, type: direct}\n" +
                               "proxy-groups:\n  - {name: Proxy, type: select, proxies: [http-live, DIRECT]}\n"),
              Json(""));

    const QString live = target.url("/hello");
    const QString dead = QStringLiteral("http://127.0.0.1:%1/hello").arg(closed);
    struct Case {
        const char* proxy;
        QString url;
        bool answers;
    };
    for (const Case& c : std::vector<Case>{
             {"http-live", live, true},
             {"socks-live", live, true},
             {"Proxy", live, true},  // a group is as fast as what it uses
             {"ss-live", live, true},
             {"DIRECT", live, true},
             {"direct-node", live, true},
             {"http-closed", live, false},
             {"ss-closed", live, false},
             {"http-mute", live, false},
             {"http-live", dead, false},
             {"DIRECT", dead, false},
             {"listed", live, false},
             {"REJECT", live, false},
             {"unknown", live, false},
         }) {
        QElapsedTimer clock;
        clock.start();
        // The answer is JSON inside a string. It repeats the name and URL of the request, which
        // lets a caller match results when several tests run at once.
        const Json answer = Json::parse(
            core.requestRecord("asyncTestDelay", Json{{"proxy-name", c.proxy}, {"timeout", 400}, {"test-url", str(c.url)}})
                .get<std::string>());
        EXPECT_EQ(answer["name"], Json(c.proxy));
        EXPECT_EQ(answer["url"], Json(str(c.url)));
        const int value = answer["value"].get<int>();
        // Success needs a value above zero, so even an answer within the first millisecond has to
        // be reported as at least 1.
        if (c.answers) EXPECT_GT(value, 0) << c.proxy;
        else EXPECT_EQ(value, -1) << c.proxy << " " << str(c.url);
        // The limit is far above the 400 ms timeout to allow for slow machines, yet still catches
        // a test that waits for a system timeout.
        EXPECT_LT(clock.elapsed(), 3000) << c.proxy << ": the test's own time limit holds";
    }
    // The URL tests went through the nodes to the target: http-live (twice, once
    // as the group's), socks-live, and the dead far end.
    const QString through = QStringLiteral("127.0.0.1:%1").arg(target.port);
    // The other live cases do not count here: ss-live only connects to its node, and DIRECT and
    // direct-node go straight to the target.
    EXPECT_EQ(upstream.targets.count(through), 3);
    // The upstream records a destination before dialling it, so the failed attempt shows up once.
    // The DIRECT test of the same URL goes around the upstream.
    EXPECT_EQ(upstream.targets.count(QStringLiteral("127.0.0.1:%1").arg(closed)), 1);
}

// ---- the mixed port -----------------------------------------------------------------------

TEST(StandinCore, ListenerOpensMovesAndClosesTheMixedPort) {
    CoreHarness core;
    core.startInitialised();
    const quint16 first = freeTcpPort();
    core.setupConfig(profile(first));
    // Tries a real connection. Blocking in waitForConnected() does no harm because the listener
    // belongs to the core's process and does not need this event loop.
    auto accepts = [](quint16 port) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(1000);
    };
    EXPECT_FALSE(accepts(first));  // nothing listens before startListener
    EXPECT_EQ(core.request("startListener"), Json(true));
    EXPECT_TRUE(accepts(first));

    const quint16 second = freeTcpPort();
    // A complete settings record in which the new port is the change that matters. As the listener
    // is running, the update has to open the second port and give up the first without another
    // startListener.
    const Json params{{"tun", {{"enable", false}}}, {"mixed-port", second}, {"allow-lan", false},
                      {"find-process-mode", "off"}, {"mode", "rule"}, {"log-level", "info"}, {"ipv6", false},
                      {"tcp-concurrent", false}, {"external-controller", ""}, {"unified-delay", false}};
    EXPECT_EQ(core.requestRecord("updateConfig", params), Json(""));
    EXPECT_TRUE(accepts(second));
    EXPECT_FALSE(accepts(first));

    EXPECT_EQ(core.request("stopListener"), Json(true));
    EXPECT_FALSE(accepts(second));

    // A port someone else holds: reported, not hidden.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    // The listener is stopped, so the new port is only stored and the update succeeds. The
    // conflict comes to light when startListener tries to bind it and answers false.
    EXPECT_EQ(core.requestRecord("updateConfig", Json{{"mixed-port", holder.serverPort()}}), Json(""));
    EXPECT_EQ(core.request("startListener"), Json(false));
}

TEST(StandinCore, HttpTrafficIsCountedTrackedAndReported) {
    TargetServer target;
    CoreHarness core;
    core.startInitialised();
    const quint16 port = freeTcpPort();
    // Routes Proxy to DIRECT through a saved selection, so the fetches reach the target without an
    // upstream node.
    core.setupConfig(profile(port), Json{{"Proxy", "DIRECT"}});
    ASSERT_EQ(core.request("startListener"), Json(true));

    const HttpResult plain = getThrough(QNetworkProxy::HttpProxy, port, target.url("/hello"));
    EXPECT_EQ(plain.status, 200) << str(plain.error);
    EXPECT_EQ(plain.body, "hello from target");
    const HttpResult big = getThrough(QNetworkProxy::HttpProxy, port, target.url("/big"));
    EXPECT_EQ(big.body.size(), 100000);

    // The argument chooses the counter: false covers all traffic, true only what went through a
    // proxy node. The same download is therefore above 100000 in one and 0 in the other.
    const Json total = Json::parse(core.request("getTotalTraffic", false).get<std::string>());
    EXPECT_GT(total["up"].get<qint64>(), 0);
    EXPECT_GT(total["down"].get<qint64>(), 100000);
    // Asked right after the transfers, while the current rate can still show them.
    EXPECT_GT(Json::parse(core.request("getTraffic", false).get<std::string>())["down"].get<qint64>(), 0);
    // DIRECT traffic is not proxied traffic.
    EXPECT_EQ(Json::parse(core.request("getTotalTraffic", true).get<std::string>())["down"], Json(0));

    // An event is sent without a request, so it comes under "message" with an empty id. Its
    // payload sits two levels deep: the outer data holds the event type and the inner data the
    // connection.
    const auto event = core.waitEvent("request");
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["method"], Json("message"));
    EXPECT_EQ((*event)["id"], Json(""));
    const Json& info = (*event)["data"]["data"];
    for (const char* key : {"id", "start", "metadata", "chains", "rule", "rulePayload"}) EXPECT_TRUE(info.contains(key)) << key;
    // The chain runs from the node that carried the traffic back to the group the rule named.
    EXPECT_EQ(info["chains"], Json::parse(R"(["DIRECT","Proxy"])"));
    EXPECT_EQ(info["metadata"]["destinationIP"], Json("127.0.0.1"));
    EXPECT_EQ(info["metadata"]["destinationPort"], Json(std::to_string(target.port)));
    EXPECT_EQ(info["metadata"]["network"], Json("tcp"));

    core.request("resetTraffic");
    // No fetch takes place between the reset and this query, so the totals must be exactly zero.
    EXPECT_EQ(Json::parse(core.request("getTotalTraffic", false).get<std::string>()), Json::parse(R"({"up":0,"down":0})"));
}

TEST(StandinCore, TunnelsShowAsConnectionsUntilClosed) {
    TargetServer target;
    CoreHarness core;
    core.startInitialised();
    const quint16 port = freeTcpPort();
    core.setupConfig(profile(port), Json{{"Proxy", "DIRECT"}});
    core.request("startListener");

    // One CONNECT tunnel and one SOCKS5 tunnel, both held open.
    QTcpSocket http;
    http.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(http.waitForConnected(2000));
    // The handshake is written by hand so that the socket stays open after it and the core keeps
    // listing the tunnel.
    http.write(QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").arg(target.port).toLatin1());
    ASSERT_TRUE(waitUntil([&] { return http.bytesAvailable() > 0; }));
    EXPECT_TRUE(http.readAll().startsWith("HTTP/1.1 200"));

    QTcpSocket socks;
    socks.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socks.waitForConnected(2000));
    // Version 5, one method offered, and that method is no authentication.
    socks.write(QByteArray("\x05\x01\x00", 3));
    ASSERT_TRUE(waitUntil([&] { return socks.bytesAvailable() >= 2; }));
    EXPECT_EQ(socks.read(2), QByteArray("\x05\x00", 2));
    // A connect request whose address type 3 means a name. The length is given because of the zero
    // byte in the middle.
    QByteArray request("\x05\x01\x00\x03", 4);
    // The length of "localhost", which follows without a terminator. The port comes last with its
    // high byte first: 8080 would be 1F 90.
    request += char(9);
    request += "localhost";
    request += char(target.port >> 8);
    request += char(target.port & 0xff);
    socks.write(request);
    ASSERT_TRUE(waitUntil([&] { return socks.bytesAvailable() >= 10; }));
    // The reply is 10 bytes long. The first two show success; the remaining eight are thrown away
    // so that they do not end up in front of the HTTP response.
    EXPECT_EQ(socks.read(2), QByteArray("\x05\x00", 2));
    socks.readAll();

    // Traffic through the SOCKS tunnel is a real HTTP exchange.
    socks.write("GET /hello HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    QByteArray response;
    // The response can come in several pieces, so it is collected over the polls and searched as a
    // whole.
    ASSERT_TRUE(waitUntil([&] {
        response += socks.readAll();
        return response.contains("hello from target");
    }));

    Json connections;
    ASSERT_TRUE(waitUntil([&] {
        connections = Json::parse(core.request("getConnections").get<std::string>())["connections"];
        return connections.size() == 2;
    }));
    Json hosts = Json::array();
    for (const Json& c : connections) hosts.push_back(c["metadata"]["host"]);
    // The list is in the order the tunnels were opened. The CONNECT request gave an address, which
    // leaves the host empty, while the SOCKS5 request gave a name.
    EXPECT_EQ(hosts, Json::parse(R"(["","localhost"])"));
    EXPECT_GT(connections[1]["download"].get<qint64>(), 0);

    const std::string httpId = connections[0]["id"];
    EXPECT_EQ(core.request("closeConnection", httpId), Json(true));
    EXPECT_TRUE(waitUntil([&] { return http.state() == QAbstractSocket::UnconnectedState; }));
    // The id is gone after the first close, so a repeat answers false. closeConnections below then
    // ends the SOCKS5 tunnel, which the first close must have left open.
    EXPECT_EQ(core.request("closeConnection", httpId), Json(false));
    EXPECT_EQ(core.request("closeConnections"), Json(true));
    EXPECT_TRUE(waitUntil([&] { return socks.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(Json::parse(core.request("getConnections").get<std::string>())["connections"], Json::array());
}

TEST(StandinCore, SelectedUpstreamNodesCarryTheTraffic) {
    TargetServer target;
    UpstreamProxy upstream;
    CoreHarness core;
    core.startInitialised();
    const quint16 port = freeTcpPort();
    core.setupConfig(profile(port, upstream.port()));
    core.request("startListener");
    const QString destination = QStringLiteral("127.0.0.1:%1").arg(target.port);

    // "Proxy" starts on "a", the HTTP node.
    EXPECT_EQ(getThrough(QNetworkProxy::HttpProxy, port, target.url("/hello")).body, "hello from target");
    // Compares the whole list and not just its size, so the upstream must have been asked for
    // exactly this destination, once.
    EXPECT_EQ(upstream.targets, QStringList{destination});
    EXPECT_GT(Json::parse(core.request("getTotalTraffic", true).get<std::string>())["down"].get<qint64>(), 0);

    // changeProxy reroutes: the SOCKS5 node, reached from a SOCKS5 client.
    core.requestRecord("changeProxy", Json{{"group-name", "Proxy"}, {"proxy-name", "b"}});
    EXPECT_EQ(getThrough(QNetworkProxy::Socks5Proxy, port, target.url("/hello")).body, "hello from target");
    // getThrough() opens a new connection each time, so one further entry means the changed
    // selection took effect for the next fetch.
    EXPECT_EQ(upstream.targets.size(), 2);

    // DIRECT leaves the upstream alone; REJECT refuses.
    core.requestRecord("changeProxy", Json{{"group-name", "Proxy"}, {"proxy-name", "DIRECT"}});
    EXPECT_EQ(getThrough(QNetworkProxy::HttpProxy, port, target.url("/hello")).body, "hello from target");
    EXPECT_EQ(upstream.targets.size(), 2);
    core.requestRecord("changeProxy", Json{{"group-name", "Proxy"}, {"proxy-name", "REJECT"}});
    // REJECT is answered by the core itself with status 502, so the client gets an HTTP error and
    // not a hanging connection.
    EXPECT_EQ(getThrough(QNetworkProxy::HttpProxy, port, target.url("/hello")).status, 502);

    // Global mode follows GLOBAL, which starts on DIRECT.
    EXPECT_EQ(core.requestRecord("updateConfig", Json{{"mode", "global"}}), Json(""));
    EXPECT_EQ(getThrough(QNetworkProxy::HttpProxy, port, target.url("/hello")).body, "hello from target");
    core.requestRecord("changeProxy", Json{{"group-name", "GLOBAL"}, {"proxy-name", "a"}});
    EXPECT_EQ(getThrough(QNetworkProxy::HttpProxy, port, target.url("/hello")).body, "hello from target");
    // The third entry comes from GLOBAL now pointing at a. Proxy is still on REJECT at this point,
    // so rule mode would have refused the fetch.
    EXPECT_EQ(upstream.targets.size(), 3);
}

TEST(StandinCore, AnswersTheConnectivityCheckOffline) {
    CoreHarness core;
    // Lists the URL the core is to answer by itself. The profile's selected node points at port 1,
    // where the test runs no upstream, so the 204 does not come through a node.
    core.startInitialised({{"VANTREL_CORE_CHECK_URLS", "http://connectivity.test/generate_204"}});
    const quint16 port = freeTcpPort();
    core.setupConfig(profile(port));
    core.request("startListener");
    const HttpResult check = getThrough(QNetworkProxy::HttpProxy, port, "http://connectivity.test/generate_204");
    EXPECT_EQ(check.status, 204);
    EXPECT_TRUE(check.body.isEmpty());
    // Any other address is not answered locally (this one does not resolve).
    EXPECT_EQ(getThrough(QNetworkProxy::HttpProxy, port, "http://connectivity.test/other").status, 502);
}

// ---- files ------------------------------------------------------------------------------

TEST(StandinCore, DeleteFileStaysInsideTheHomeDirectory) {
    // Sets up one folder outside home and several links, then checks two sides: what must be
    // refused and left untouched, and what may be deleted.
    CoreHarness core;
    core.startInitialised();
    const QString home = core.homeDir();
    const QString outside = vantrel::test::tempRoot() + QStringLiteral("/outside");
    writeFile(outside + "/keep.txt", "precious");
    writeFile(home + "/profiles/1.yaml", "x");
    writeFile(home + "/profiles/providers/1/proxies/abc", "y");
    QFile::link(outside, home + "/escape");                   // a link out of home
    QFile::link(outside + "/keep.txt", home + "/escape.txt");
    QFile::link(home + "/profiles/1.yaml", home + "/inner-link");  // a link that stays inside

    auto remove = [&](const QString& path) { return core.request("deleteFile", str(path)).get<std::string>(); };
    // Covers a plain outside path, a climb with "..", a path through a link, links whose targets
    // lie outside, the home directory with and without a slash, and the root. Each must give an
    // error text.
    const QStringList refused{outside + "/keep.txt", home + "/../outside/keep.txt", home + "/escape/keep.txt",
                              home + "/escape", home + "/escape.txt", home, home + "/", "/"};
    for (const QString& path : refused) EXPECT_NE(remove(path), "") << str(path);
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
    // QFile::exists() follows links, so the link itself is checked with isSymLink(), here and
    // after the deletion below.
    EXPECT_TRUE(QFileInfo(home + "/escape").isSymLink());

    EXPECT_EQ(remove(home + "/inner-link"), "");  // the link goes, its target stays
    EXPECT_FALSE(QFileInfo(home + "/inner-link").isSymLink());
    EXPECT_TRUE(QFile::exists(home + "/profiles/1.yaml"));
    EXPECT_EQ(remove(home + "/profiles/1.yaml"), "");
    EXPECT_FALSE(QFile::exists(home + "/profiles/1.yaml"));
    EXPECT_EQ(remove(home + "/profiles/providers/1"), "");  // folders go whole
    EXPECT_FALSE(QFile::exists(home + "/profiles/providers/1"));
    // Deleting something that does not exist is a success, so a repeated clean-up raises no error.
    EXPECT_EQ(remove(home + "/profiles/never-there.yaml"), "");
}

TEST(StandinCore, ProvidersAreListedFetchedAndSideLoaded) {
    TargetServer target;
    // Set before the update request below, which is when the route hands it out. It defines two
    // nodes, and the counts and group members checked later come from it.
    target.providerBody = "proxies:\n  - {name: p1, type: http, server: 127.0.0.1, port: 1}\n"
                          "  - {name: p2, type: trojan, server: example.test, port: 443}\n";
    CoreHarness core;
    core.startInitialised();
    const QString home = core.homeDir();
    writeFile(home + "/rules/local.yaml", "payload:\n  - DOMAIN,a.test\n  - DOMAIN,b.test\n");
    // Uses both path forms: an absolute path inside home for the remote provider and a relative
    // one, resolved against home, for the local rules.
    const std::string yaml = R"(mixed-port: )" + std::to_string(freeTcpPort()) + R"(
proxy-providers:
  remote:
    type: http
    url: )" + str(target.url("/provider")) + R"(
    path: )" + str(home) + R"(/profiles/providers/1/proxies/abc
proxy-groups:
  - {name: Pool, type: select, use: [remote]}
rule-providers:
  local: {type: file, behavior: domain, path: ./rules/local.yaml}
)";
    EXPECT_EQ(core.setupConfig(yaml), Json(""));
    // Proxy providers are listed before rule providers, so index 0 is remote and index 1 is local.
    Json providers = Json::parse(core.request("getExternalProviders").get<std::string>());
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers[0]["name"], Json("remote"));
    EXPECT_EQ(providers[0]["type"], Json("Proxy"));
    EXPECT_EQ(providers[0]["vehicle-type"], Json("HTTP"));
    EXPECT_EQ(providers[0]["count"], Json(0));  // not fetched yet
    EXPECT_EQ(providers[0]["subscription-info"], Json());
    // The time ends in Z, which marks it as UTC.
    EXPECT_TRUE(providers[0]["update-at"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(providers[1]["type"], Json("Rule"));
    EXPECT_EQ(providers[1]["vehicle-type"], Json("File"));
    // The local file already exists and is read during setup, so its two payload lines count at
    // once, without an update request.
    EXPECT_EQ(providers[1]["count"], Json(2));

    // The empty answer reports no error, and the loaded event names the provider whose content is
    // ready. The test waits for it before reading the count, so the order of these steps matters.
    EXPECT_EQ(core.request("updateExternalProvider", "remote"), Json(""));
    const auto loaded = core.waitEvent("loaded");
    ASSERT_TRUE(loaded);
    EXPECT_EQ((*loaded)["data"]["data"], Json("remote"));
    EXPECT_EQ(Json::parse(core.request("getExternalProvider", "remote").get<std::string>())["count"], Json(2));
    const Json proxies = core.request("getProxies");
    // Pool has no members of its own and takes them from the provider, so the fetched nodes appear
    // without a new setupConfig.
    EXPECT_EQ(proxies["proxies"]["Pool"]["all"], Json::parse(R"(["p1","p2"])"));
    EXPECT_EQ(proxies["proxies"]["p2"]["type"], Json("Trojan"));

    // The given text replaces the provider's content and is not added to it: the count goes from 2
    // to 1.
    EXPECT_EQ(core.requestRecord("sideLoadExternalProvider",
                                 Json{{"providerName", "local"}, {"data", "payload:\n  - DOMAIN,c.test\n"}}),
              Json(""));
    EXPECT_EQ(Json::parse(core.request("getExternalProvider", "local").get<std::string>())["count"], Json(1));
    EXPECT_NE(core.request("updateExternalProvider", "nope"), Json(""));
}

TEST(StandinCore, ProviderFilesOutsideHomeAreRefused) {
    // The proxies part is valid on its own, so the refusal comes from the provider path alone. The
    // configuration is turned down as a whole, and no provider is left registered.
    CoreHarness core;
    core.startInitialised();
    const std::string yaml = "proxies:\n  - {name: a, type: http}\n"
                             "proxy-providers:\n  p: {type: http, url: 'http://127.0.0.1:1/p', path: ../../escape.yaml}\n";
    const std::string answer = core.setupConfig(yaml).get<std::string>();
    EXPECT_NE(answer.find("not subpath of home"), std::string::npos) << answer;
    EXPECT_EQ(core.request("getExternalProviders"), Json("[]"));
}

// ---- events, journal and fault switches -------------------------------------------------

TEST(StandinCore, LogEventsFlowOnlyWhileLogging) {
    TargetServer target;
    CoreHarness core;
    core.startInitialised();
    const quint16 port = freeTcpPort();
    core.setupConfig(profile(port), Json{{"Proxy", "DIRECT"}});
    core.request("startListener");
    getThrough(QNetworkProxy::HttpProxy, port, target.url("/hello"));
    // The fetch before this line would have caused a log entry, so the short wait checks that none
    // is sent before startLog.
    EXPECT_FALSE(core.waitEvent("log", 200ms));

    core.request("startLog");
    getThrough(QNetworkProxy::HttpProxy, port, target.url("/hello"));
    const auto log = core.waitEvent("log");
    ASSERT_TRUE(log);
    EXPECT_EQ((*log)["data"]["data"]["LogLevel"], Json("info"));
    EXPECT_NE((*log)["data"]["data"]["Payload"].get<std::string>().find("DIRECT"), std::string::npos);
}

TEST(StandinCore, ScriptedEventsAndTheJournal) {
    // Combines events scripted through the environment with the journal, a file of one JSON object
    // per line.
    const QString journal = vantrel::test::tempRoot() + QStringLiteral("/journal.jsonl");
    CoreHarness core;
    core.startInitialised({{"VANTREL_CORE_JOURNAL", journal},
                           {"VANTREL_CORE_EVENTS",
                            R"([{"type":"crash","data":"boom"},{"after-ms":50,"type":"delay","data":{"name":"a","url":"u","value":12}}])"}});
    const auto crash = core.waitEvent("crash");
    ASSERT_TRUE(crash);
    // The dump fixes the key order of an event: the same four keys as a reply, with an empty id
    // and code 0.
    EXPECT_EQ(crash->dump(), R"({"method":"message","data":{"type":"crash","data":"boom"},"id":"","code":0})");
    ASSERT_TRUE(core.waitEvent("delay"));
    core.setupConfig(profile(freeTcpPort()));
    core.setupConfig(profile(freeTcpPort()));

    // The core is still running when the file is read, so an entry has to be written out by the
    // time its request is answered.
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Trimming removes the last newline. Without it the split would add an empty piece that fails
    // to parse and raises the count to 6.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    for (const QByteArray& line : lines) {
        const Json entry = Json::parse(line.toStdString());
        EXPECT_TRUE(entry.contains("time") && entry.contains("kind"));
    }
    auto count = [&lines](const char* piece) {
        return std::count_if(lines.begin(), lines.end(), [piece](const QByteArray& l) { return l.contains(piece); });
    };
    EXPECT_EQ(lines.size(), 5);  // initClash, two events, two setupConfig
    EXPECT_EQ(count("\"setupConfig\""), 2);
    EXPECT_EQ(count("\"kind\":\"request\",\"method\":\"initClash\""), 1);
    EXPECT_EQ(count("\"kind\":\"event\",\"type\":\"crash\""), 1);
}

TEST(StandinCore, FaultSwitchesShapeTheReplies) {
    // One process runs with several faults at once, each bound to other methods, so they do not
    // disturb one another.
    CoreHarness core;
    core.startInitialised({{"VANTREL_CORE_NO_REPLY", "getProxies"},
                           {"VANTREL_CORE_DELAY_REPLY", "forceGc:300"},
                           {"VANTREL_CORE_WRONG_TYPE", "getIsInit,getMemory"},
                           {"VANTREL_CORE_VALIDATE_ERROR", "yaml: planted"},
                           {"VANTREL_CORE_SETUP_ERROR", "planted setup failure"}});
    EXPECT_FALSE(core.tryRequest("getProxies", nullptr, 300ms));
    // The switch gives each method a value of the type it normally does not use: text for the
    // boolean getIsInit and a boolean for the text getMemory.
    EXPECT_EQ(core.request("getIsInit"), Json("wrong type"));
    EXPECT_EQ(core.request("getMemory"), Json(true));

    QElapsedTimer clock;
    clock.start();
    // The reply is held for 300 ms, so a wait of 100 ms ends empty. The second request waits long
    // enough, and the lower bound of 250 leaves room for timer inaccuracy.
    EXPECT_FALSE(core.tryRequest("forceGc", nullptr, 100ms));
    EXPECT_EQ(core.request("forceGc"), Json(true));
    EXPECT_GE(clock.elapsed(), 250);

    // The path does not have to exist, because the planted error is returned whatever the file
    // says.
    EXPECT_EQ(core.request("validateConfig", "/nowhere.yaml"), Json("yaml: planted"));
    EXPECT_EQ(core.setupConfig(profile(freeTcpPort())), Json("planted setup failure"));
}

TEST(StandinCore, InflatedProxiesCrossTheBackgroundDecodingSize) {
    CoreHarness core;
    core.startInitialised({{"VANTREL_CORE_INFLATE_PROXIES", "1"}});
    core.setupConfig(profile(freeTcpPort()));
    const auto reply = core.tryRequest("getProxies");
    ASSERT_TRUE(reply);
    // 51200 is 50 × 1024 bytes, measured on the whole dumped reply.
    EXPECT_GE(reply->dump().size(), 51200u);
    // Three groups, three nodes, DIRECT, REJECT and GLOBAL make nine, so the added bulk must not
    // show up as extra names.
    EXPECT_EQ((*reply)["data"]["all"].size(), 9u);  // the shape the app reads is unchanged
}

TEST(StandinCore, CrashesOnRequestAndOnTimer) {
    {
        // Each block has its own harness, so one process is finished with before the next starts
        // under different settings.
        CoreHarness core;
        core.startConnected();
        // The crash request is answered first, and only then does the process end with code 1,
        // unlike shutdown, which ends with 0.
        EXPECT_EQ(core.request("crash"), Json(true));
        ASSERT_TRUE(core.waitExit());
        EXPECT_EQ(core.process().exitCode(), 1);
    }
    {
        CoreHarness core;
        core.startConnected({{"VANTREL_CORE_CRASH_AFTER_MS", "100"}});
        ASSERT_TRUE(core.waitExit(2s));
        EXPECT_EQ(core.process().exitCode(), 1);
    }
    {
        CoreHarness core;
        // Uses start() because waiting for a connection would fail here: the process leaves before
        // it connects, and the switch's value becomes its exit code.
        core.start({{"VANTREL_CORE_EXIT_BEFORE_CONNECT", "3"}});
        ASSERT_TRUE(core.waitExit());
        EXPECT_EQ(core.process().exitCode(), 3);
        EXPECT_FALSE(core.isConnected());
    }
}

TEST(StandinCore, ConnectDelayHoldsTheConnection) {
    CoreHarness core;
    core.start({{"VANTREL_CORE_CONNECT_DELAY_MS", "300"}});
    // Half of the configured 300 ms has passed at most, so a connection here would mean the delay
    // was ignored. The longer wait afterwards shows it is only a delay.
    EXPECT_FALSE(core.waitConnected(150ms));
    EXPECT_TRUE(core.waitConnected(3s));
}
