#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/timings.h"
#include "loopback_servers.h"
#include "network/dav_client.h"
#include "network/http_overrides.h"
#include "network_test_support.h"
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

// The app's HTTP client, made as start-up makes it: every request follows
// the proxy choice of the moment.
struct AppHttp {
    ProxyChoiceState state;
    VantrelHttpOverrides overrides{state.isStart, state.suspend, state.patch};
    std::unique_ptr<HttpClient> client = overrides.createHttpClient([] { return QByteArray("Vantrel test"); });
    HttpClient& operator*() { return *client; }
};

// The methods a scripted server was asked for, in order.
QStringList methods(const ScriptedHttpServer& server) {
    QStringList seen;
    for (const auto& request : server.requests()) seen << QString::fromUtf8(request.method);
    return seen;
}
}  // namespace

TEST(DAVClient, PingTellsWhetherTheAccountIsAccepted) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    AppHttp http;
    EXPECT_TRUE(runTask(DAVClient(account(server), *http).ping()));

    DAVProps wrong = account(server);
    wrong.password = "wrong";
    EXPECT_FALSE(runTask(DAVClient(wrong, *http).ping()));

    DAVProps nobody{"http://127.0.0.1:" + QString::number(unusedPort()), "u", "p"};
    EXPECT_FALSE(runTask(DAVClient(nobody, *http).ping()));
}

TEST(DAVClient, AnAccountTypedIntoTheAddressIsUsed) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    AppHttp http;
    // The server's password has a blank, written encoded as an address needs it.
    const QString typed = QStringLiteral("http://%1:s3cret%20pass@127.0.0.1:%2").arg(server.user()).arg(server.port());
    EXPECT_TRUE(runTask(DAVClient(DAVProps{typed, "", ""}, *http).ping()));
    EXPECT_TRUE(runTask(DAVClient(DAVProps{typed, server.user(), ""}, *http).ping()));
}

TEST(DAVClient, TheArchiveGoesIntoTheAppFolderAndComesBackWhole) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    AppHttp http;
    DAVClient client(account(server, "my.zip"), *http);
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

TEST(DAVClient, GoesThroughTheMixedPortWhileTheProxyRuns) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    RecordingProxy mixedPort;
    AppHttp http;
    // 127.0.0.1 always goes direct; the same server by name does not.
    DAVProps byName = account(server);
    byName.uri = QStringLiteral("http://localhost:%1").arg(server.port());
    writeFile(tempRoot() + "/tmp/archive", "through the proxy");

    EXPECT_TRUE(runTask(DAVClient(byName, *http).ping()));
    EXPECT_TRUE(mixedPort.targets.isEmpty()) << "stopped: direct";

    http.state.runOn(mixedPort.serverPort());
    DAVClient client(byName, *http);
    EXPECT_TRUE(runTask(client.backup(tempRoot() + "/tmp/archive")));
    EXPECT_TRUE(runTask(client.restore()));
    EXPECT_EQ(readFile(appPath().backupFilePath()), "through the proxy");
    ASSERT_FALSE(mixedPort.targets.isEmpty());
    // The proxy sees each new connection's first request.
    EXPECT_EQ(mixedPort.targets.first(), QStringLiteral("MKCOL http://localhost:%1/Marlowen%20marlowen/").arg(server.port()));
    for (const QString& target : mixedPort.targets) EXPECT_TRUE(target.contains(" http://localhost:")) << target.toStdString();

    const qsizetype proxied = mixedPort.targets.size();
    EXPECT_TRUE(runTask(DAVClient(account(server), *http).ping()));
    EXPECT_EQ(mixedPort.targets.size(), proxied) << "127.0.0.1 stays direct";
}

TEST(DAVClient, ARestoreGoesOnWhenTheServerMayNotMakeTheFolderButHasIt) {
    struct Case {
        const char* name;
        int mkcol;
        int propfind;  // 0: never asked
        bool restored;
        QStringList asked;
    };
    const Case cases[] = {
        {"made", 201, 0, true, {"MKCOL", "GET"}},
        {"there already", 405, 0, true, {"MKCOL", "GET"}},
        {"read-only share", 403, 207, true, {"MKCOL", "PROPFIND", "GET"}},
        {"read-only share without the folder", 403, 404, false, {"MKCOL", "PROPFIND"}},
        {"account refused", 401, 401, false, {"MKCOL", "PROPFIND"}},
    };
    AppHttp http;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        server.on("MKCOL /Marlowen marlowen/", {c.mkcol});
        if (c.propfind) server.on("PROPFIND /Marlowen marlowen/", {c.propfind, "<multistatus/>"});
        server.on("GET /Marlowen marlowen/backup.zip", {200, "archive"});
        writeFile(appPath().backupFilePath(), "kept");
        DAVClient client(DAVProps{server.base(), "u", "p"}, *http);
        if (c.restored) {
            EXPECT_TRUE(runTask(client.restore()));
            EXPECT_EQ(readFile(appPath().backupFilePath()), "archive");
        } else {
            try {
                runTask(client.restore());
                ADD_FAILURE() << "the restore must fail";
            } catch (const AppError& e) {
                // The refusal of the folder is what the user hears about.
                EXPECT_TRUE(e.message().contains(QString::number(c.mkcol))) << e.message().toStdString();
            }
            EXPECT_EQ(readFile(appPath().backupFilePath()), "kept");
        }
        EXPECT_EQ(methods(server), c.asked);
    }
}

TEST(DAVClient, ADownloadAboveTheLimitIsRefusedAndLeavesTheLocalArchiveAlone) {
    AppHttp http;
    struct Case {
        const char* name;
        int bytes;
        bool chunked;  // the size is not announced
        bool restored;
    };
    const Case cases[] = {
        {"at the limit", 4000, false, true},
        {"announced above it", 4001, false, false},
        {"at the limit, unannounced", 4000, true, true},
        {"above it, unannounced", 9000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        server.on("MKCOL /Marlowen marlowen/", {201});
        ScriptedHttpServer::Reply archive{200, QByteArray(c.bytes, 'a')};
        archive.chunked = c.chunked;
        server.on("GET /Marlowen marlowen/backup.zip", archive);
        writeFile(appPath().backupFilePath(), "kept");
        DAVClient client(DAVProps{server.base(), "u", "p"}, *http, 4000);
        if (c.restored) {
            EXPECT_TRUE(runTask(client.restore()));
            EXPECT_EQ(readFile(appPath().backupFilePath()).size(), c.bytes);
        } else {
            try {
                runTask(client.restore());
                ADD_FAILURE() << "a download above the limit must fail";
            } catch (const AppError& e) {
                EXPECT_TRUE(e.message().contains("larger than 4000 bytes")) << e.message().toStdString();
            }
            EXPECT_EQ(readFile(appPath().backupFilePath()), "kept");
        }
    }
}

TEST(DAVClient, AFailedDownloadLeavesTheLocalArchiveAlone) {
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    AppHttp http;
    writeFile(appPath().backupFilePath(), "kept");
    EXPECT_THROW(runTask(DAVClient(account(server, "absent.zip"), *http).restore()), AppError);
    EXPECT_EQ(readFile(appPath().backupFilePath()), "kept");

    DAVProps wrong = account(server);
    wrong.password = "wrong";
    try {
        runTask(DAVClient(wrong, *http).backup(tempRoot() + "/missing"));
        FAIL() << "a refused account must raise";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("401")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(wrong.password));
    }
}

TEST(DAVClient, AServerThatStopsAnsweringTimesOut) {
    TimingsGuard scope;
    timings().davTransferTimeout = 300ms;
    ScriptedHttpServer silent;
    ScriptedHttpServer::Reply never;
    never.never = true;
    silent.on("/Marlowen marlowen/", never);
    silent.on("/", never);
    AppHttp http;
    DAVClient client(DAVProps{silent.base(), "u", "p"}, *http);
    writeFile(tempRoot() + "/tmp/archive", "x");
    EXPECT_THROW(runTask(client.backup(tempRoot() + "/tmp/archive"), 10s), TimeoutError);
    EXPECT_FALSE(runTask(client.ping(), 10s));
}
