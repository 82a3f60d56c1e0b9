/*
 * Checks how the core is started through a helper service over HTTP: first the single calls of
 * HelperClient, then a CoreService that tries the helper and otherwise starts the core itself.
 * FakeHelper answers inside the test process with whatever a case sets and notes the calls;
 * StandinHelper runs a separate helper process. That process alone gets the journal path in its
 * environment, so the journal shows whether the answering core was started by the helper.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QProcess>
#include <QTcpServer>

#include "core/helper_client.h"
#include "core_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Status = QHttpServerResponder::StatusCode;

// A helper service of the test's own making, answering what each case needs.
struct FakeHelper {
    FakeHelper() {
        // The handlers read the body and status when a request comes in, so a test can change them
        // between calls on one running server.
        server.route("/ping", QHttpServerRequest::Method::Get, [this] {
            calls << "ping";
            return QHttpServerResponse(QByteArrayLiteral("text/plain"), pingBody, pingStatus);
        });
        server.route("/start", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest& request) {
            calls << "start";
            // Parsed without exceptions: a malformed body becomes a discarded value that fails the
            // later comparison, and nothing is thrown inside the server's handler.
            startBody = Json::parse(request.body().toStdString(), nullptr, false);
            return QHttpServerResponse(QByteArrayLiteral("text/plain"), startAnswer, startStatus);
        });
        server.route("/stop", QHttpServerRequest::Method::Post, [this] {
            calls << "stop";
            return QHttpServerResponse(Status::Ok);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QHttpServer server;
    quint16 port = 0;
    QByteArray pingBody;
    Status pingStatus = Status::Ok;
    QByteArray startAnswer;
    Status startStatus = Status::Ok;
    Json startBody;
    QStringList calls;
};

// The stand-in helper service, started on a free port with its own environment.
class StandinHelper {
public:
    explicit StandinHelper(const QString& coreJournal) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTREL_CORE_JOURNAL", coreJournal);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(helperServicePath(), {"0"});
        // Waits for a complete line, since a partial one could cut the port short.
        waitUntil([this] { return m_process.canReadLine(); }, 5s);
        const QByteArray line = m_process.readLine().trimmed();
        // Takes what follows the last colon: a line ending in ":4711" gives 4711. If no line came,
        // the conversion gives 0, which the test can check for.
        port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
    }
    ~StandinHelper() {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    quint16 port = 0;

private:
    QProcess m_process;
};

// Searches the raw text, which relies on the journal being written without spaces around the
// colon. A missing file counts as not having the method.
bool journalHas(const QString& path, const char* method) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(QByteArray("\"method\":\"") + method + "\"");
}

const QString kDigest = QStringLiteral("ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12");

}  // namespace

TEST(HelperClient, EachCallSucceedsOnlyOnTheExactAnswer) {
    FakeHelper helper;
    ASSERT_NE(helper.port, 0);
    HelperClient client(helper.port, kDigest);

    struct PingCase {
        QByteArray body;
        Status status;
        bool expected;
    };
    // Only the bare digest with status OK passes. A trailing line break, upper-case letters, or
    // the right digest with an error status each make the ping fail.
    for (const PingCase& c : std::vector<PingCase>{{kDigest.toUtf8(), Status::Ok, true},
                                                   {kDigest.toUtf8() + "\n", Status::Ok, false},
                                                   {kDigest.toUpper().toUtf8(), Status::Ok, false},
                                                   {kDigest.toUtf8(), Status::InternalServerError, false}}) {
        helper.pingBody = c.body;
        helper.pingStatus = c.status;
        EXPECT_EQ(runTask(client.pingHelper()), c.expected) << c.body.toStdString();
    }

    struct StartCase {
        QByteArray answer;
        Status status;
        bool expected;
    };
    // An empty body with status OK is the only success; any text counts as a failed start, even
    // when the status is OK.
    for (const StartCase& c : std::vector<StartCase>{
             {"", Status::Ok, true}, {"started", Status::Ok, false}, {"", Status::Forbidden, false}}) {
        helper.startAnswer = c.answer;
        helper.startStatus = c.status;
        EXPECT_EQ(runTask(client.startCoreByHelper("/opt/app/VantrelCore", "/run/vantrel/VantrelCore_5")), c.expected);
    }
    EXPECT_EQ(helper.startBody, Json::parse(R"({"path":"/opt/app/VantrelCore","arg":"/run/vantrel/VantrelCore_5"})"));
    EXPECT_TRUE(runTask(client.stopCoreByHelper()));

    // Without an expected digest nothing can match: the service is not even asked.
    const qsizetype calls = helper.calls.size();
    EXPECT_FALSE(runTask(HelperClient(helper.port, QString()).pingHelper()));
    EXPECT_EQ(helper.calls.size(), calls);
}

TEST(HelperClient, AnAbsentOrSilentServiceFailsWithinTheLimit) {
    TimingsScope timingsScope;
    timings().helperCallTimeout = 300ms;
    HelperClient absent(unusedTcpPort(), kDigest);
    EXPECT_FALSE(runTask(absent.pingHelper()));

    // The connection is made but no answer follows, so only the time limit can end the call. The
    // absent port above covers the other case, where no connection is made.
    QTcpServer silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    HelperClient client(silent.serverPort(), kDigest);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(runTask(client.stopCoreByHelper()));
    EXPECT_GE(clock.elapsed(), 285);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(CoreServiceHelperRoad, AHelperThatKnowsTheCoreStartsItAndStopsIt) {
    TimingsScope timingsScope;
    const QString journal = tempRoot() + "/helper-core.jsonl";
    StandinHelper helper(journal);
    ASSERT_NE(helper.port, 0);
    // The helper is used only if its ping gives this digest, so it has to be the one of the core
    // file the helper knows.
    ServiceUnderTest s(CoreLinkSettings{helper.port, sha256Of(standinCorePath())});
    s.startCore();
    auto asking = s->_invoke(ActionMethod::getIsInit);
    EXPECT_TRUE(runTask(std::move(asking)));
    EXPECT_TRUE(journalHas(journal, "getIsInit"));  // the helper's core answered

    // The shutdown asks the helper to stop its core, and waits until it is gone.
    EXPECT_TRUE(runTask(s->shutdown(true)));
    EXPECT_FALSE(s->completer().isFinished());
}

TEST(CoreServiceHelperRoad, AnyOtherAnswerOfTheHelperMeansTheDirectStart) {
    TimingsScope timingsScope;
    const QString journal = tempRoot() + "/helper-core-2.jsonl";
    {
        // A helper that reports another core.
        StandinHelper helper(journal);
        ServiceUnderTest s(CoreLinkSettings{helper.port, kDigest});
        s.startCore();
        EXPECT_TRUE(runTask(s->_invoke(ActionMethod::getIsInit)));
        EXPECT_FALSE(QFile::exists(journal));
    }
    {
        // A helper that knows the core but answers its start with a body.
        FakeHelper helper;
        helper.pingBody = kDigest.toUtf8();
        // The ping matches but the start counts as failed. This helper launches nothing, so a core
        // that connects can only come from the direct start.
        helper.startAnswer = "maybe";
        ServiceUnderTest s(CoreLinkSettings{helper.port, kDigest});
        s.startCore();
        EXPECT_EQ(helper.calls, (QStringList{"ping", "start"}));
        EXPECT_EQ(helper.startBody["arg"], toStd(s->coreArgument()));
        EXPECT_TRUE(runTask(s->_invoke(ActionMethod::getIsInit)));
        EXPECT_TRUE(runTask(s->shutdown(true)));
        EXPECT_EQ(helper.calls.last(), "stop");  // asked whichever way the core was started
    }
}
