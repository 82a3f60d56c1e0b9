// The logs and connections pages against the stand-in core over the real
// pipe: what the core writes reaches the logs page, and closing connections
// from the connections page reaches the core.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include "core_test_support.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "core/core_controller.h"
#include "database/database.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "support/test_support.h"
#include "common/timings.h"
#include "views/logs/logs_view_model.h"
#include "views/logs/tracker_infos_view_model.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class RoadGlobalStateRig {
public:
    RoadGlobalStateRig()
        : m_preferences(tempRoot() + "/data/shared_preferences.json", m_secrets),
          m_database(tempRoot() + "/data/database.sqlite") {
        runTask(globalState().init(10, m_database, m_preferences, m_hooks));
        runTask(globalState().attach());
    }
    ~RoadGlobalStateRig() { m_database.close(); }

private:
    MemorySecretStore m_secrets;
    Preferences m_preferences;
    db::Database m_database;
    AppStartHooks m_hooks;
};

QString assets() {
    const QString dir = tempRoot() + "/assets";
    for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"})
        safeWriteAsString(dir + "/" + name, QStringLiteral("asset ") + name);
    return dir;
}

// The data of every request of `method` in the core's journal.
std::vector<Json> journalRequests(const QString& path, const QString& method) {
    std::vector<Json> found;
    for (const QByteArray& line : readFile(path).split('\n')) {
        const Json entry = Json::parse(line.toStdString(), nullptr, false);
        if (entry.is_discarded() || entry.value("kind", "") != "request") continue;
        if (entry.value("method", "") == method.toStdString()) found.push_back(entry.value("data", Json()));
    }
    return found;
}

// A loopback server that accepts and keeps every connection open.
class HoldingServer : public QTcpServer {
public:
    HoldingServer() { listen(QHostAddress::LocalHost); }
};

// A CONNECT tunnel through the mixed port to `target`, held open.
std::unique_ptr<QTcpSocket> tunnel(quint16 mixedPort, quint16 target) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, mixedPort);
    if (!socket->waitForConnected(2000)) return nullptr;
    socket->write(QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").arg(target).toLatin1());
    QByteArray answer;
    if (!waitUntil([&] {
            answer += socket->readAll();
            return answer.contains("\r\n\r\n");
        }))
        return nullptr;
    return answer.startsWith("HTTP/1.1 200") ? std::move(socket) : nullptr;
}

}  // namespace

TEST(LogsRoad, LinesTheCoreWritesAppearInTheLogsPage) {
    TimingsScope timingsScope;
    timings().logsRefreshThrottle = 100ms;
    RoadGlobalStateRig rig;
    LogsViewModel page(&globalState().container().app);
    EnvScope env{{"VANTREL_CORE_STDERR_LINES", "core line one\ncore line two"}};
    ServiceUnderTest service;
    service.startCore();

    ASSERT_TRUE(waitUntil([&] { return page.count() > 0 && page.state().logs.size() >= 2; }));
    ASSERT_TRUE(waitUntil([&] {
        const QStringList shown = [&] {
            QStringList out;
            for (int row = 0; row < page.entries()->rowCount(); ++row)
                out << page.entries()->index(row, 0).data(LogListModel::PayloadRole).toString();
            return out;
        }();
        return shown.filter("core line one").size() == 1 && shown.filter("core line two").size() == 1;
    }));
    // Newest first: the second line above the first.
    QStringList shown;
    for (int row = 0; row < page.entries()->rowCount(); ++row)
        shown << page.entries()->index(row, 0).data(LogListModel::PayloadRole).toString();
    EXPECT_LT(shown.indexOf(QRegularExpression(".*core line two")), shown.indexOf(QRegularExpression(".*core line one")));
    page.onSearch("LINE TWO");
    EXPECT_EQ(page.count(), 1);
}

TEST(ConnectionsRoad, ClosingOneAndAllReachesTheCore) {
    TimingsScope timingsScope;
    timings().connectionsPoll = 100ms;
    const QString journalPath = tempRoot() + "/connections.jsonl";
    const auto count = [&](const QString& method) { return int(journalRequests(journalPath, method).size()); };
    EnvScope env{{"VANTREL_CORE_JOURNAL", journalPath.toUtf8()}};
    ServiceUnderTest service;
    CoreController core(*service.service, assets());
    service.startCore();
    ASSERT_TRUE(runTask(core.init(10)));
    const quint16 mixedPort = unusedTcpPort();
    safeWriteAsString(appPath().configFilePath(), QStringLiteral("mixed-port: %1\n"
                                                                 "proxies:\n"
                                                                 "  - {name: a, type: http, server: 127.0.0.1, port: 9}\n"
                                                                 "proxy-groups:\n"
                                                                 "  - {name: Proxy, type: select, proxies: [DIRECT, a]}\n"
                                                                 "rules:\n"
                                                                 "  - MATCH,Proxy\n")
                                                      .arg(mixedPort));
    ASSERT_EQ(runTask(core.setupConfig(SetupParams{})), QString());
    ASSERT_TRUE(runTask(core.startListener()));

    HoldingServer target;
    std::vector<std::unique_ptr<QTcpSocket>> tunnels;
    for (int i = 0; i < 3; ++i) {
        tunnels.push_back(tunnel(mixedPort, target.serverPort()));
        ASSERT_TRUE(tunnels.back());
    }

    ConnectionsSource source(&core);
    ConnectionsViewModel page(&source);
    QQuickWindow window;
    QQuickItem view(window.contentItem());
    page.setView(&view);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return page.count() == 3; }));
    const QString first = page.entries()->index(0, 0).data(TrackerInfoListModel::IdRole).toString();
    EXPECT_EQ(page.details(0).value("chains").toStringList(), (QStringList{"DIRECT", "Proxy"}));

    // One: the core gets its id, the row goes.
    page.closeConnection(first);
    ASSERT_TRUE(waitUntil([&] { return count("closeConnection") == 1; }));
    EXPECT_EQ(journalRequests(journalPath, "closeConnection")[0], Json(first.toStdString()));
    ASSERT_TRUE(waitUntil([&] { return page.count() == 2; }));

    // All: the core is asked, and a later poll shows none.
    page.closeAll();
    ASSERT_TRUE(waitUntil([&] { return count("closeConnections") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return page.count() == 0; }));
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(tunnels.begin(), tunnels.end(),
                           [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
    }));
}
