#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>

#include "core_harness.h"
#include "support/test_support.h"

using namespace vantrel::test;

namespace {

QString helperPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/VantrelHelperService"); }

struct Answer {
    int status = 0;
    QByteArray body;
};

// The helper on a free port, started as the app would find it beside itself.
class Helper {
public:
    explicit Helper(const QString& stateFile = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!stateFile.isEmpty()) env.insert(QStringLiteral("VANTREL_HELPER_STATE_FILE"), stateFile);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(helperPath(), {QStringLiteral("0")});
        // Its first line names the port it took.
        waitUntil([this] { return m_process.canReadLine(); }, 5s);
        const QByteArray line = m_process.readLine().trimmed();
        port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
        m_network.setProxy(QNetworkProxy::NoProxy);
    }
    ~Helper() {
        m_process.kill();
        m_process.waitForFinished(2000);
    }

    Answer call(const QByteArray& verb, const QString& path, const QByteArray& body = {}) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 5s));
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        delete reply;
        return answer;
    }
    Answer start(const QString& path, const QString& arg) {
        const QJsonObject body{{QStringLiteral("path"), path}, {QStringLiteral("arg"), arg}};
        return call("POST", QStringLiteral("/start"), QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    quint16 port = 0;

private:
    QProcess m_process;
    QNetworkAccessManager m_network;
};

}  // namespace

TEST(StandinHelper, PingAnswersTheDigestOfTheCoreBesideIt) {
    Helper helper;
    ASSERT_NE(helper.port, 0);
    QFile core(standinCorePath());
    ASSERT_TRUE(core.open(QIODevice::ReadOnly));
    const QByteArray expected = QCryptographicHash::hash(core.readAll(), QCryptographicHash::Sha256).toHex();
    const Answer ping = helper.call("GET", QStringLiteral("/ping"));
    EXPECT_EQ(ping.status, 200);
    EXPECT_EQ(ping.body, expected);
    EXPECT_EQ(ping.body.size(), 64);
}

TEST(StandinHelper, StartsNothingButTheCoreWithAPipeName) {
    Helper helper;
    const QString core = standinCorePath();
    const QList<std::pair<QString, QString>> refused{
        {QStringLiteral("/bin/sh"), QStringLiteral("VantrelCore_1")},
        {core + QStringLiteral("x"), QStringLiteral("VantrelCore_1")},
        {QStringLiteral("VantrelCore"), QStringLiteral("VantrelCore_1")},
        {core, QStringLiteral("--help")},
        {core, QStringLiteral("VantrelCore_12345")},
        {core, QStringLiteral("VantrelCore_01")},
        {core, QStringLiteral("VantrelCore_1; rm -rf ~")},
        {core, QStringLiteral("/tmp/../etc/VantrelCore_1")},
        {core, QStringLiteral("relative/VantrelCore_1")},
        {core, QString()},
    };
    for (const auto& [path, arg] : refused) {
        const Answer answer = helper.start(path, arg);
        EXPECT_NE(answer.status, 200) << path.toStdString() << " " << arg.toStdString();
    }
    EXPECT_NE(helper.call("POST", QStringLiteral("/start"), "not json").status, 200);
    EXPECT_NE(helper.call("GET", QStringLiteral("/start")).status, 200);
}

TEST(StandinHelper, StartsAndStopsTheRealCore) {
    const QString stateFile = tempRoot() + QStringLiteral("/helper.state");
    Helper helper(stateFile);
    CoreHarness app;  // the app's pipe server, which the started core joins

    const Answer started = helper.start(standinCorePath(), app.serverName());
    EXPECT_EQ(started.status, 200);
    EXPECT_TRUE(started.body.isEmpty());
    ASSERT_TRUE(app.waitConnected());
    EXPECT_EQ(app.request("getIsInit"), Json(false));

    const Answer stopped = helper.call("POST", QStringLiteral("/stop"));
    EXPECT_EQ(stopped.status, 200);
    EXPECT_TRUE(stopped.body.isEmpty());
    EXPECT_TRUE(waitUntil([&app] { return !app.isConnected(); }));
    // Stopping when nothing runs is still fine.
    EXPECT_EQ(helper.call("POST", QStringLiteral("/stop")).status, 200);

    QFile state(stateFile);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_TRUE(state.readAll().startsWith("RUNNING "));
}
