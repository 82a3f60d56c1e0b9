#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>

#include "common/app_path.h"
#include "common/errors.h"
#include "common/timings.h"
#include "loopback_servers.h"
#include "network/dav_client.h"
#include "support/test_support.h"
#include "webdav_server.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

DAVProps account(const WebDavServer& server, const QString& fileName = "backup.zip") {
    return DAVProps{server.url(), server.user(), server.password(), fileName};
}

quint16 unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class TimingsScope {
public:
    TimingsScope() : m_saved(timings()) {}
    ~TimingsScope() { timings() = m_saved; }

private:
    Timings m_saved;
};
}  // namespace

TEST(DAVClient, PingTellsWhetherTheAccountIsAccepted) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    EXPECT_TRUE(runTask(DAVClient(account(server)).ping()));

    DAVProps wrong = account(server);
    wrong.password = "wrong";
    EXPECT_FALSE(runTask(DAVClient(wrong).ping()));

    DAVProps nobody{"http://127.0.0.1:" + QString::number(unusedPort()), "u", "p"};
    EXPECT_FALSE(runTask(DAVClient(nobody).ping()));
}

TEST(DAVClient, TheArchiveGoesIntoTheAppFolderAndComesBackWhole) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    DAVClient client(account(server, "my.zip"));
    EXPECT_EQ(client.backupFile(), "/Marlowen marlowen/my.zip");

    const QByteArray bytes = QByteArray(300000, 'z') + "end";
    writeFile(tempRoot() + "/tmp/archive", bytes);
    EXPECT_TRUE(runTask(client.backup(tempRoot() + "/tmp/archive")));
    EXPECT_EQ(readFile(server.root() + "/Marlowen marlowen/my.zip"), bytes);

    // The folder exists now: a second backup goes into it.
    writeFile(tempRoot() + "/tmp/archive", "second");
    EXPECT_TRUE(runTask(client.backup(tempRoot() + "/tmp/archive")));
    EXPECT_EQ(readFile(server.root() + "/Marlowen marlowen/my.zip"), "second");

    EXPECT_TRUE(runTask(client.restore()));
    EXPECT_EQ(readFile(appPath().backupFilePath()), "second");
}

TEST(DAVClient, AFailedDownloadLeavesTheLocalArchiveAlone) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    writeFile(appPath().backupFilePath(), "kept");
    EXPECT_THROW(runTask(DAVClient(account(server, "absent.zip")).restore()), AppError);
    EXPECT_EQ(readFile(appPath().backupFilePath()), "kept");

    DAVProps wrong = account(server);
    wrong.password = "wrong";
    try {
        runTask(DAVClient(wrong).backup(tempRoot() + "/missing"));
        FAIL() << "a refused account must raise";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("401")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(wrong.password));
    }
}

TEST(DAVClient, AServerThatStopsAnsweringTimesOut) {
    TimingsScope scope;
    timings().davTransferTimeout = 300ms;
    ScriptedHttpServer silent;
    ScriptedHttpServer::Reply never;
    never.never = true;
    silent.on("/Marlowen marlowen/", never);
    silent.on("/", never);
    DAVClient client(DAVProps{silent.base(), "u", "p"});
    writeFile(tempRoot() + "/tmp/archive", "x");
    EXPECT_THROW(runTask(client.backup(tempRoot() + "/tmp/archive"), 10s), TimeoutError);
    EXPECT_FALSE(runTask(client.ping(), 10s));
}
