/*
 * Follows a link from the command line or a second start to the callback that receives its
 * address, and checks a timer that repeats profile updates. A link enters DeepLinkServer through
 * addLink, a forwarded message or a frame from the pipe server, and is kept until delivery is on.
 * LinkManager then reads it, logs it in shortened form and passes it to the offered or the refused
 * callback, or to neither. Several tests run the event loop while they wait, because forwarded
 * links and timer passes arrive through it.
 */
#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QLocalSocket>

#include "common/log.h"
#include "common/timings.h"
#include "errors/errors.h"
#include "frame/frame_codec.h"
#include "platform/deep_link_server.h"
#include "platform/local_ipc_server.h"
#include "shell/link_manager.h"
#include "shell/profile_auto_update.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {
// Collects log payloads for as long as it lives. The sink captures this, so the destructor has to
// detach it before the list goes away.
struct LogLines {
    LogLines() { commonPrint().setAttachedSink([this](const Log& line) { payloads << line.payload; }); }
    ~LogLines() { commonPrint().setAttachedSink(nullptr); }
    QStringList payloads;
};
}  // namespace

TEST(LinkManager, OnlyInstallConfigWithAWebAddressIsOfferedAndOtherAddressesAreRefused) {
    using Kind = AppLink::Kind;
    // Three outcomes are told apart: an address to offer, a refusal that names the scheme where
    // there is one, and a default AppLink for links that are ignored. An empty url parameter is
    // refused, while a missing one is ignored. The scheme is compared in lower case, so FTP comes
    // back as ftp.
    const std::vector<std::pair<QString, AppLink>> cases{
        {"clash://install-config?url=https%3A%2F%2Fsub.example%2Fa%3Ftoken%3D1",
         {Kind::subscription, "https://sub.example/a?token=1", {}}},
        {"vantrel://install-config?url=http://127.0.0.1:8080/p.yaml", {Kind::subscription, "http://127.0.0.1:8080/p.yaml", {}}},
        {"clashmeta://install-config?url=file%3A%2F%2F%2Fetc%2Fpasswd", {Kind::refused, {}, "file"}},
        {"clash://install-config?url=javascript:alert(1)", {Kind::refused, {}, "javascript"}},
        {"clash://install-config?url=FTP%3A%2F%2Fftp.example%2Fp.yaml", {Kind::refused, {}, "ftp"}},
        {"clash://install-config?url=", {Kind::refused, {}, {}}},
        {"clash://install-config?url=https%3A%2F%2F", {Kind::refused, {}, {}}},  // no host
        {"clash://install-config", {}},
        {"clash://other?url=https://sub.example", {}},
        {"not a link", {}},
    };
    for (const auto& [link, expected] : cases) EXPECT_EQ(LinkManager::readLink(link), expected) << link.toStdString();
}

TEST(LinkManager, LinksAreLoggedWithoutTheirQuery) {
    DeepLinkServer server;
    LinkManager manager(server);
    std::vector<QString> urls;
    std::vector<AppLink> refused;
    LogLines logs;
    manager.initAppLinksListen([&](QString url) { urls.push_back(url); }, [&](AppLink link) { refused.push_back(link); });
    server.addLink("clash://install-config?url=https%3A%2F%2Fsub.example%2Fa%3Ftoken%3Dsecret");
    // Carries a secret in two places, the user part and the query; neither may reach the log, even
    // though the link is refused.
    server.addLink("clash://user:pw@install-config?url=ftp%3A%2F%2Fsub.example%2Fb%3Ftoken%3Dsecret");
    // An unknown target calls neither callback but is still logged.
    server.addLink("clash://elsewhere?token=secret");

    EXPECT_EQ(urls, std::vector<QString>{"https://sub.example/a?token=secret"});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].scheme, "ftp");
    // Two different links give the same line, because the user part and the query are both cut off
    // before logging.
    EXPECT_EQ(logs.payloads.count("[APP] onAppLink: clash://install-config"), 2);
    EXPECT_EQ(logs.payloads.count("[APP] onAppLink: clash://elsewhere"), 1);
    for (const QString& line : logs.payloads) {
        EXPECT_FALSE(line.contains("secret")) << line.toStdString();
        EXPECT_FALSE(line.contains("pw")) << line.toStdString();
    }
}

TEST(DeepLinks, ASecondStartHandsItsLinkToTheListener) {
    DeepLinkServer server;
    ASSERT_TRUE(server.listen());
    LinkManager manager(server);

    // Before anyone listens, links are kept.
    server.addLink("clash://install-config?url=https://one.example");
    std::vector<QString> urls;
    manager.initAppLinksListen([&](QString url) { urls.push_back(url); });
    manager.initAppLinksListen([&](QString url) { urls.push_back(url); });  // never two listeners
    // The link kept from before arrives once, although the listener was set up twice.
    ASSERT_EQ(urls, std::vector<QString>{"https://one.example"});

    // The kernel takes the connection and the bytes; the listener reads them from the event loop.
    EXPECT_TRUE(DeepLinkServer::forward("clash://install-config?url=https%3A%2F%2Ftwo.example", 1000));
    ASSERT_TRUE(test::waitUntil([&] { return urls.size() == 2; }));
    EXPECT_EQ(urls[1], "https://two.example");
}

// Bytes that are no frame, and a frame too long for a link, deliver nothing;
// the listener goes on serving the next start.
TEST(DeepLinks, AnOversizedMessageIsDropped) {
    DeepLinkServer server;
    ASSERT_TRUE(server.listen());
    // There is no LinkManager here, so delivery is switched on by hand and the signal is watched
    // directly.
    server.setDelivering(true);
    std::vector<QString> links;
    QObject::connect(&server, &DeepLinkServer::linkReceived, [&](const QString& l) { links.push_back(l); });
    // Turns the server's name into the form a client socket connects to; this temporary object is
    // not used for anything else.
    const QString name = LocalIpcServer().clientName(DeepLinkServer::serverName());
    // Both messages are built on 100 * 1024 = 102400 bytes: first bare letters without a frame,
    // then a well-formed frame whose payload is too long.
    for (const QByteArray& message : {QByteArray(100 * 1024, 'a'), encodeFrame(QByteArray(100 * 1024, 'a'))}) {
        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(message);
        socket.flush();
        socket.disconnectFromServer();
        // Waiting runs the event loop, which lets the server read in the same thread. The extra 50
        // ms keeps a late delivery from slipping past the check for an empty list.
        ASSERT_TRUE(test::waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
        test::spinFor(50ms);
    }
    EXPECT_TRUE(links.empty());
    EXPECT_TRUE(DeepLinkServer::forward("clash://install-config?url=https%3A%2F%2Fthree.example", 1000));
    ASSERT_TRUE(test::waitUntil([&] { return links.size() == 1; }));
}

namespace {
// The platform's pipe server as the listener sees it: what it was asked to
// serve, and whether the name could be had.
class FakeIpcServer : public IpcServer {
public:
    // The list belongs to the test, so it can still be read after the server has taken over this
    // object.
    explicit FakeIpcServer(QStringList* served, bool nameTaken) : m_served(served), m_nameTaken(nameTaken) {}
    void restart(const QString& name) override {
        // Thrown before the name is noted, so a failed attempt leaves the served list empty.
        if (m_nameTaken) throw AppError(QStringLiteral("cannot create the pipe: All pipe instances are busy."));
        *m_served << name;
    }
    void send(const QByteArray&) override {}
    void stop() override {}
    QString clientName(const QString& name) const override { return name; }
    // Plays the part of a client by raising the signal for a received data frame, without any real
    // pipe.
    void deliver(const QByteArray& payload) { Q_EMIT frameReceived(makeIpcFrame(IpcFrameType::data, payload)); }

private:
    QStringList* m_served;
    bool m_nameTaken;
};
}  // namespace

// The listener is the platform's pipe server (on Windows the access list and
// first-instance rule of the core's pipe): a name another process holds means
// no listener, and what the server hands on is taken as the link.
TEST(DeepLinks, TheListenerServesThroughThePlatformPipeServer) {
    QStringList served;
    {
        // Has its own scope so that the failed server and the log sink are gone before the second
        // half starts.
        auto taken = std::make_unique<FakeIpcServer>(&served, true);
        DeepLinkServer server(std::move(taken));
        LogLines logs;
        // The exception from restart must not leave listen(): failure shows as false, with the
        // reason in the log.
        EXPECT_FALSE(server.listen());
        EXPECT_FALSE(server.isListening());
        EXPECT_TRUE(logs.payloads.join('\n').contains("busy"));
    }
    auto fake = std::make_unique<FakeIpcServer>(&served, false);
    // Taken before the move, since fake is empty afterwards.
    FakeIpcServer* pipe = fake.get();
    DeepLinkServer server(std::move(fake));
    ASSERT_TRUE(server.listen());
    EXPECT_EQ(served, QStringList{DeepLinkServer::serverName()});
    EXPECT_TRUE(DeepLinkServer::serverName().startsWith("\\\\.\\pipe\\VantrelLinks_"));
    // The line ending is not part of the link and must be trimmed. Delivery was never switched on,
    // so the link waits in the pending list.
    pipe->deliver("clash://install-config?url=x\r\n");
    EXPECT_EQ(server.takePending(), QStringList{"clash://install-config?url=x"});
}

TEST(DeepLinks, TheLinkIsTakenFromTheCommandLine) {
    // The link is found behind another argument, so it need not come right after the program name.
    EXPECT_EQ(DeepLinkServer::linkFromArguments({"vantrel", "--flag", "clash://install-config?url=x"}),
              "clash://install-config?url=x");
    EXPECT_EQ(DeepLinkServer::linkFromArguments({"vantrel"}), "");
}

TEST(ProfileAutoUpdate, PassesNeverOverlapAndTheNextWaitsAfterTheLast) {
    // A pass takes 60 ms, longer than this interval. With a fixed 40 ms beat the second pass would
    // start while the first still had 20 ms to go, and maxRunning would reach 2.
    timings().autoUpdateProfilesInterval = 40ms;
    int running = 0;
    int maxRunning = 0;
    int passes = 0;
    ProfileAutoUpdateTimer timer([&]() -> QCoro::Task<> {
        ++running;
        maxRunning = std::max(maxRunning, running);
        co_await QCoro::sleepFor(60ms);  // longer than the interval
        --running;
        ++passes;
    });
    EXPECT_FALSE(timer.isArmed());
    timer.start();
    ASSERT_TRUE(test::waitUntil([&] { return passes >= 3; }));
    EXPECT_EQ(maxRunning, 1);
    timer.stop();
    // Gives a pass that was under way at stop() time to finish before the count is taken. The
    // second 150 ms exceeds one interval plus one pass, 40 + 60 ms, so a timer still running would
    // show.
    test::spinFor(150ms);
    const int stoppedAt = passes;
    test::spinFor(150ms);
    EXPECT_EQ(passes, stoppedAt);
    // The timings are shared by the whole process, so the defaults are put back for later tests.
    timings() = Timings{};
}
