#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QLocalSocket>

#include "common/timings.h"
#include "platform/deep_link_server.h"
#include "shell/link_manager.h"
#include "shell/profile_auto_update.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

TEST(LinkManager, OnlyInstallConfigWithAWebAddressIsOffered) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {"clash://install-config?url=https%3A%2F%2Fsub.example%2Fa%3Ftoken%3D1", "https://sub.example/a?token=1"},
        {"vantrel://install-config?url=http://127.0.0.1:8080/p.yaml", "http://127.0.0.1:8080/p.yaml"},
        {"clashmeta://install-config?url=file%3A%2F%2F%2Fetc%2Fpasswd", std::nullopt},
        {"clash://install-config?url=javascript:alert(1)", std::nullopt},
        {"clash://install-config?url=", std::nullopt},
        {"clash://install-config", std::nullopt},
        {"clash://other?url=https://sub.example", std::nullopt},
        {"not a link", std::nullopt},
    };
    for (const auto& [link, expected] : cases) EXPECT_EQ(LinkManager::subscriptionUrl(link), expected) << link.toStdString();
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
    ASSERT_EQ(urls, std::vector<QString>{"https://one.example"});

    // The kernel takes the connection and the bytes; the listener reads them from the event loop.
    EXPECT_TRUE(DeepLinkServer::forward("clash://install-config?url=https%3A%2F%2Ftwo.example", 1000));
    ASSERT_TRUE(test::waitUntil([&] { return urls.size() == 2; }));
    EXPECT_EQ(urls[1], "https://two.example");
}

TEST(DeepLinks, AnOversizedMessageIsDropped) {
    DeepLinkServer server;
    ASSERT_TRUE(server.listen());
    server.setDelivering(true);
    std::vector<QString> links;
    QObject::connect(&server, &DeepLinkServer::linkReceived, [&](const QString& l) { links.push_back(l); });
    QLocalSocket socket;
    socket.connectToServer(DeepLinkServer::serverName());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(QByteArray(100 * 1024, 'a'));
    socket.flush();
    ASSERT_TRUE(test::waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    test::spinFor(50ms);
    EXPECT_TRUE(links.empty());
}

TEST(DeepLinks, TheLinkIsTakenFromTheCommandLine) {
    EXPECT_EQ(DeepLinkServer::linkFromArguments({"vantrel", "--flag", "clash://install-config?url=x"}),
              "clash://install-config?url=x");
    EXPECT_EQ(DeepLinkServer::linkFromArguments({"vantrel"}), "");
}

TEST(ProfileAutoUpdate, PassesNeverOverlapAndTheNextWaitsAfterTheLast) {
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
    test::spinFor(150ms);
    const int stoppedAt = passes;
    test::spinFor(150ms);
    EXPECT_EQ(passes, stoppedAt);
    timings() = Timings{};
}
