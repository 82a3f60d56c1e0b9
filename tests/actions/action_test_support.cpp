/*
 * Builds and tears down the objects an action test runs against, and supplies a small profile and
 * a way to wait for the database.
 */
#include "action_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantrel::test {

namespace {
// Stand-ins for the geodata files the core initialisation copies home.
QString geoAssets() {
    const QString dir = tempRoot() + QStringLiteral("/assets");
    // Each file holds its own name, as in "asset GEOIP.dat", so a copy can be told from the
    // others.
    for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"})
        writeFile(dir + QLatin1Char('/') + QLatin1String(name), QByteArray("asset ") + name);
    return dir;
}
}  // namespace

ActionWorld::ActionWorld(const QString& databasePath)
    : database(databasePath), preferences(appPath().sharedPreferencesPath(), secrets) {
    container = std::make_unique<AppContainer>(database, AppState{}, Config{});
    service = std::make_unique<ServiceUnderTest>();
    core = std::make_unique<CoreController>(*service->service, geoAssets());
}

ActionWorld::~ActionWorld() {
    // Teardown runs against the order of construction: the core refers to the service, and the
    // container was built over the database, which is closed last.
    core.reset();
    service.reset();
    container.reset();
    database.close();
}

void ActionWorld::startCore() {
    service->startCore();
    EXPECT_TRUE(runTask(core->init(10)));
}

QByteArray validProfileYaml(const QString& proxyName) {
    // The one argument fills both %1 places, so the group always lists the proxy that is defined
    // above it.
    return QStringLiteral("proxies:\n  - {name: %1, type: http, server: 127.0.0.1, port: 1}\n"
                          "proxy-groups:\n  - {name: Proxy, type: select, proxies: [%1]}\n"
                          "rules:\n  - MATCH,Proxy\n")
        .arg(proxyName)
        .toUtf8();
}

void settleDatabase(db::Database& database) {
    // Jobs run in order: when this read is back, every earlier write is done.
    runTask(database.count("profiles").get());
    spinFor(std::chrono::milliseconds(20));  // the watchers' deliveries
}

}  // namespace vantrel::test
