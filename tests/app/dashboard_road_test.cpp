#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "app/app_root.h"
#include "app/main_window.h"
#include "common/app_path.h"
#include "common/timings.h"
#include "database/database.h"
#include "marlowen/session/marlowen_session.h"
#include "platform/connectivity.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "shell/window_service.h"
#include "support/test_support.h"
#include "views/dashboard/connect_button_model.h"
#include "loopback_servers.h"
#include "quick_items.h"
#include "service_app.h"
#include "service_harness.h"

using namespace vantrel;
using namespace std::chrono_literals;
using vantrel::test::ScriptedHttpServer;
using vantrel::test::findItem;

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool portOpen(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(1000);
}

// curl through the mixed port, in the background: the event loop keeps running.
bool curlThrough(int mixedPort, const QString& url) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {"-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "10", "-x",
                                        QStringLiteral("http://127.0.0.1:%1").arg(mixedPort), url});
    if (!test::waitUntil([&] { return curl.state() == QProcess::NotRunning; }, 15s)) return false;
    return curl.readAllStandardOutput() == "200";
}

void click(QQuickWindow* window, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

}  // namespace

// The dashboard's main road: signed in with the service's profile, a tap on
// the connect button starts the core's mixed port, traffic sent through it
// moves the traffic card, and a second tap stops the proxy.
TEST(DashboardRoad, TheConnectButtonStartsAndStopsTheProxyAndTheTrafficCardFollows) {
    timings().silentUpdateDelay = 1h;
    timings().debounceDefault = 100ms;
    ScriptedHttpServer web;
    // 1.5 MB over about 2.4 s: the core's speed covers the last second, and a
    // sample a busy machine takes late still falls inside the transfer.
    ScriptedHttpServer::Reply big;
    for (int i = 0; i < 24; ++i) big.chunks << QByteArray(64 * 1024, 'x');
    big.chunkGap = 100ms;
    web.on("/big", big);
    test::ServiceApp app;
    const int mixedPort = freePort();
    ASSERT_TRUE(app.start(mixedPort));
    QQuickWindow* w = app.window;
    const auto find = [&app](const char* name) { return app.find(name); };
    AppContainer& c = globalState().container();

    ASSERT_TRUE(app.signInAsDemo());
    ASSERT_TRUE(test::waitUntil([&] { return c.profiles.get().size() == 1; }, 20s));

    // The home page opens on the dashboard; the button offers to connect.
    ASSERT_TRUE(test::waitUntil([&] { return find("connectButton") != nullptr; }, 10s));
    QQuickItem* button = find("connectButton");
    QObject* model = button->property("model").value<QObject*>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return model->property("look").toString() == "idle"; }, 10s));
    EXPECT_FALSE(portOpen(mixedPort));

    // First tap: the countdown, then the core's mixed port.
    QQuickItem* tapArea = find("connectTapArea");
    ASSERT_NE(tapArea, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return tapArea->isVisible() && w->isExposed(); }));
    click(w, tapArea);
    EXPECT_TRUE(test::waitUntil([&] { return model->property("starting").toBool(); }, 2s));
    ASSERT_TRUE(test::waitUntil([&] { return c.derived.isStartProvider(); }, 20s));
    EXPECT_TRUE(test::waitUntil([&] { return model->property("look").toString() == "connected"; }));
    // The run counts from the tap; the core opens its port a moment later.
    EXPECT_TRUE(test::waitUntil([&] { return portOpen(mixedPort); }, 10s));
    EXPECT_TRUE(c.settings.networkSettingProvider().systemProxy);
    EXPECT_FALSE(c.settings.patchClashConfigProvider().tun.enable) << "the system proxy carries the traffic";

    // Traffic through the port moves the traffic card's numbers.
    QQuickItem* usage = find("trafficUsage");
    ASSERT_NE(usage, nullptr);
    QObject* usageModel = usage->property("model").value<QObject*>();
    ASSERT_NE(usageModel, nullptr);
    const double before = usageModel->property("down").toDouble() + usageModel->property("up").toDouble();
    // The speed line falls back to zero a second after the transfer: keep
    // what it showed meanwhile.
    auto* connectModel = qobject_cast<ConnectButtonModel*>(model);
    ASSERT_NE(connectModel, nullptr);
    QString movingSpeed;
    QObject speedWatch;  // goes before movingSpeed, and the watch with it, however the test leaves
    QObject::connect(connectModel, &ConnectButtonModel::speedTextChanged, &speedWatch, [&] {
        if (connectModel->speedText() != "↑ 0B/s   ↓ 0B/s") movingSpeed = connectModel->speedText();
    });
    ASSERT_TRUE(curlThrough(mixedPort, web.url("/big")));
    EXPECT_TRUE(test::waitUntil([&] {
        return usageModel->property("down").toDouble() + usageModel->property("up").toDouble() > before + 1024 * 1024;
    }, 10s)) << "down " << usageModel->property("down").toDouble();
    EXPECT_TRUE(test::waitUntil([&] { return !movingSpeed.isEmpty(); }, 5s));

    // Second tap: the proxy stops and the port closes.
    click(w, tapArea);
    ASSERT_TRUE(test::waitUntil([&] { return !c.derived.isStartProvider(); }, 20s));
    EXPECT_TRUE(test::waitUntil([&] { return model->property("look").toString() == "idle"; }));
    EXPECT_TRUE(test::waitUntil([&] { return !portOpen(mixedPort); }, 10s));
    EXPECT_TRUE(test::waitUntil([&] { return usageModel->property("down").toDouble() == 0; }, 5s))
        << "a stop resets the totals";

    qunsetenv("VANTREL_MARLOWEN_MIRRORS");
    qunsetenv("VANTREL_TEST_CA_FILE");
}
