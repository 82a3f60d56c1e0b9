#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include "common/timings.h"
#include "l10n/app_localizations.h"
#include "platform/deep_link_server.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "shell/qml/shell_bridge.h"
#include "support/test_support.h"
#include "loopback_servers.h"
#include "quick_items.h"
#include "service_app.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

quint16 unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

// A link handed to the app as it starts, signed out, with a start-up whose
// apply of the configuration is slow: the link is taken once the core is
// there, waits for the sign-in with a word to the user, and is then offered
// and imported onto the profiles page.
TEST(LinkRoad, ALinkAtLaunchWaitsForTheCoreAndTheSignInButNotForTheRestOfTheStart) {
    timings().silentUpdateDelay = 1h;
    timings().marlowenConnectTimeout = 3s;
    timings().marlowenReceiveTimeout = 5s;
    // The stand-in core answers the start's configuration late, as a slow start of the proxy would.
    qputenv("VANTREL_CORE_DELAY_REPLY", "setupConfig:4000");
    test::ScriptedHttpServer web;
    test::ScriptedHttpServer::Reply reply;
    reply.body = "proxies:\n  - {name: linked, type: http, server: 127.0.0.1, port: 1}\n"
                 "proxy-groups:\n  - {name: Proxy, type: select, proxies: [linked]}\n"
                 "rules:\n  - MATCH,Proxy\n";
    reply.headers = {{"content-disposition", "attachment; filename=\"Linked\""}};
    web.on("/sub", reply);
    test::ServiceApp app;
    // As on the command line: the link is there before anybody listens.
    deepLinkServer().addLink("clash://install-config?url=" + QString::fromLatin1(QUrl::toPercentEncoding(web.url("/sub"))));

    const QString waits = AppLocalizations::current().linkWaitsForSignIn();
    std::optional<bool> attachedWhenTold;
    bool askedWhileSignedOut = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!attachedWhenTold && ShellBridge::instance().noticeText() == waits) attachedWhenTold = globalState().isAttached();
        if (!ShellBridge::instance().dialogs().isEmpty() && app.window && app.find("marlowenLoginPage"))
            askedWhileSignedOut = true;
    });
    watch.start();
    ASSERT_TRUE(app.start(unusedPort()));
    ASSERT_TRUE(test::waitUntil([&] { return attachedWhenTold.has_value(); }, 10s)) << "the user is told the link waits";
    EXPECT_FALSE(*attachedWhenTold) << "taken before the start-up's apply ended";
    ASSERT_TRUE(test::waitUntil([&] { return app.find("marlowenLoginPage") != nullptr; }, 20s));
    test::spinFor(300ms);
    EXPECT_FALSE(askedWhileSignedOut) << "nothing is offered for import while signed out";
    EXPECT_TRUE(ShellBridge::instance().dialogs().isEmpty());

    // Signed in: the link is offered, and once confirmed it is imported onto the profiles page.
    ASSERT_TRUE(app.signInAsDemo());
    ASSERT_TRUE(test::waitUntil([&] { return app.find("addProfileDialog") != nullptr; }, 10s));
    const QVariantMap asked = ShellBridge::instance().dialogs().at(0).toMap();
    EXPECT_EQ(asked["properties"].toMap()["url"], web.url("/sub"));
    QMetaObject::invokeMethod(test::findItem(app.find("addProfileDialog"), "dialogConfirm"), "clicked");

    AppContainer& c = globalState().container();
    const auto linked = [&c]() -> std::optional<Profile> {
        for (const Profile& profile : c.profiles.get())
            if (profile.label == "Linked") return profile;
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitUntil([&] { return linked().has_value(); }, 15s));
    EXPECT_EQ(c.app.currentPageLabelProvider(), PageLabel::profiles);
    const QByteArray card = "profileItem_" + QByteArray::number(linked()->id);
    EXPECT_TRUE(test::waitUntil([&] { return app.find(card.constData()) != nullptr; }));
    EXPECT_EQ(web.count("/sub"), 1);
    watch.stop();
    qunsetenv("VANTREL_CORE_DELAY_REPLY");
    qunsetenv("VANTREL_MARLOWEN_MIRRORS");
    qunsetenv("VANTREL_TEST_CA_FILE");
}
