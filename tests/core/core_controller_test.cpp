/*
 * Tests the controller that turns method calls into requests to a core and turns the answers back
 * into values. Most tests start a core through the service under test, some with environment
 * variables that make it keep a journal, stay silent or answer with the wrong type; others use a
 * FakeCore whose replies the test writes itself. The home folder is shared by the process, so
 * tests that depend on its contents clear it first. Environment variables have to be set before
 * the core that should see them is started.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/file_ext.h"
#include "core/core_controller.h"
#include "core_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Both proxies point to port 1 of the local machine, where nothing is expected to listen, so a
// delay test fails without needing a network. The groups and rules are counted and compared by the
// tests below.
const QString kProfile = QStringLiteral(R"(mixed-port: 0
mode: rule
proxies:
  - name: a
    type: http
    server: 127.0.0.1
    port: 1
  - name: b
    type: socks5
    server: 127.0.0.1
    port: 1
proxy-groups:
  - name: Proxy
    type: select
    proxies: [a, b, Auto, DIRECT]
  - name: Auto
    type: url-test
    url: http://delay.test/generate_204
    proxies: [b, a]
rules:
  - DOMAIN-SUFFIX,example.test,Proxy
  - MATCH,Proxy
)");

QString home() { return appPath().homeDirPath(); }

// A fresh home folder: the tests of one process share it.
void clearHome() { QDir(home()).removeRecursively(); }

// The journal holds one JSON object per line; the empty piece after the last line break is skipped
// because it would not parse.
QStringList journalMethods(const QString& path) {
    QStringList methods;
    for (const QByteArray& line : readFile(path).split('\n'))
        if (!line.isEmpty()) methods << fromStd(Json::parse(line.toStdString()).value("method", ""));
    return methods;
}

// Temporary files the controller may have left behind.
QStringList strayTempFiles() {
    // The system's temporary folder is searched by name pattern, without descending into
    // subfolders.
    QStringList found;
    QDirIterator it(QDir::tempPath(), {"temp*"}, QDir::Files);
    while (it.hasNext()) found << it.next();
    return found;
}

// A core service and its controller, the core started and initialised.
struct Link {
    // Starts the core only after both members exist. Passing false leaves init to the test, for
    // cases that look at the state before it.
    explicit Link(bool initialise = true) : controller(*service.service, assets()) {
        service.startCore();
        if (initialise) {
            EXPECT_TRUE(runTask(controller.init(10)));
        }
    }
    // Each file holds its own name as text, so a test can tell which asset was copied and whether
    // a file already in the home folder was kept.
    static QString assets() {
        const QString dir = tempRoot() + "/assets";
        for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"})
            safeWriteAsString(dir + "/" + name, QStringLiteral("asset ") + name);
        return dir;
    }
    // Writes the running configuration and applies it.
    void setup(const QString& yaml = kProfile) {
        // The file must be written before the request goes out, since the parameters carry only
        // the choices and a test address, not the configuration. An empty answer means success.
        safeWriteAsString(appPath().configFilePath(), yaml);
        EXPECT_EQ(runTask(controller.setupConfig(SetupParams{{}, "http://check.test/generate_204"})), QString());
    }
    // Declared before the controller, which is built on the service and, by the reverse order of
    // destruction, goes away first.
    ServiceUnderTest service;
    CoreController controller;
};
}  // namespace

TEST(CoreController, InitCopiesOnlyMissingGeodataAndGivesTheCoreItsHome) {
    TimingsScope timingsScope;
    clearHome();
    // The only file present before init; it must keep its content while the other three are copied
    // in beside it.
    safeWriteAsString(home() + "/GEOIP.dat", "mine");
    const QString journal = tempRoot() + "/init.jsonl";
    EnvScope env{{"VANTREL_CORE_JOURNAL", journal.toUtf8()}};
    Link link(false);
    EXPECT_FALSE(runTask(link.controller.isInit()));
    EXPECT_TRUE(runTask(link.controller.init(10)));
    EXPECT_TRUE(runTask(link.controller.isInit()));

    EXPECT_EQ(readFile(home() + "/GEOIP.dat"), "mine");
    EXPECT_EQ(readFile(home() + "/GEOSITE.dat"), "asset GEOSITE.dat");
    EXPECT_EQ(readFile(home() + "/ASN.mmdb"), "asset ASN.mmdb");
    EXPECT_EQ(readFile(home() + "/GEOIP.metadb"), "asset GEOIP.metadb");

    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Other requests are passed over, and so is the empty last piece, which is not valid JSON.
        if (!line.contains("initClash")) continue;
        const Json data = Json::parse(line.toStdString())["data"];
        ASSERT_TRUE(data.is_string());  // a record travels as its JSON text
        EXPECT_EQ(Json::parse(data.get<std::string>()), (Json{{"home-dir", toStd(home())}, {"version", 10}}));
    }
}

// A build without the real geodata carries empty placeholders; a home that got
// them takes the real files once the app carries them, and keeps its own.
TEST(CoreController, EmptyGeodataPlaceholdersGiveWayToRealFiles) {
    TimingsScope timingsScope;
    clearHome();
    const QString assets = tempRoot() + "/real-assets";
    safeWriteAsString(assets + "/GEOIP.metadb", "");  // still a placeholder in this build too
    for (const char* name : {"GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"}) safeWriteAsString(assets + "/" + name, QStringLiteral("real ") + name);
    // Both files are empty in the home folder, but only GEOIP.dat has a filled counterpart among
    // the assets. GEOIP.metadb is empty on both sides and so stays empty, without making init
    // fail.
    for (const char* name : {"GEOIP.metadb", "GEOIP.dat"}) safeWriteAsString(home() + "/" + name, "");
    safeWriteAsString(home() + "/GEOSITE.dat", "mine");
    ServiceUnderTest service;
    service.startCore();
    CoreController controller(*service.service, assets);
    EXPECT_TRUE(runTask(controller.init(10)));

    EXPECT_EQ(readFile(home() + "/GEOIP.dat"), "real GEOIP.dat");
    // This file was absent rather than empty, so the ordinary copy applies.
    EXPECT_EQ(readFile(home() + "/ASN.mmdb"), "real ASN.mmdb");
    EXPECT_EQ(readFile(home() + "/GEOSITE.dat"), "mine");
    EXPECT_EQ(readFile(home() + "/GEOIP.metadb"), "");
    // Replacing the placeholders must leave no temporary files behind in the home folder.
    EXPECT_TRUE(QDir(home()).entryList({"temp*"}, QDir::Files).isEmpty());
}

TEST(CoreController, InitWithoutItsGeodataSendsNothing) {
    TimingsScope timingsScope;
    clearHome();
    LogRecorder logs;
    const QString journal = tempRoot() + "/init-failed.jsonl";
    EnvScope env{{"VANTREL_CORE_JOURNAL", journal.toUtf8()}};
    ServiceUnderTest service;
    service.startCore();
    // Nothing here creates this folder, so the geodata cannot be copied and init has to fail
    // before it reaches the core.
    CoreController controller(*service.service, tempRoot() + "/no-assets");
    EXPECT_THROW(runTask(controller.init(10)), AppError);
    EXPECT_TRUE(logs.contains("Failed to initialize geo data: ", LogLevel::error));
    // clearHome removed the folder, so finding it here shows that it was made again even though
    // init failed.
    EXPECT_TRUE(QDir(home()).exists());
    // Gives a request sent by mistake time to reach the journal; checked at once, its absence
    // would prove little.
    spinFor(100ms);
    EXPECT_FALSE(journalMethods(journal).contains("initClash"));
}

TEST(CoreController, ValidationTellsValidFromInvalidAndLeavesNoTemporaryFile) {
    TimingsScope timingsScope;
    clearHome();
    Link link;
    safeWriteAsString(home() + "/ok.yaml", kProfile);
    // Well-formed YAML, but a proxy with nothing except a name is not usable. The data case
    // further down breaks the syntax itself, so both kinds of error are covered.
    safeWriteAsString(home() + "/bad.yaml", "proxies: [ {name: x} ]\n");
    EXPECT_EQ(runTask(link.controller.validateConfig(home() + "/ok.yaml")), QString());
    // Answers of this kind have three states: an empty text for success, a filled text for the
    // core's objection, and nullopt when no usable answer came. The ASSERT keeps the dereference
    // below from touching a nullopt.
    const auto bad = runTask(link.controller.validateConfig(home() + "/bad.yaml"));
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->isEmpty());

    EXPECT_EQ(runTask(link.controller.validateConfigWithData(kProfile)), QString());
    const auto badData = runTask(link.controller.validateConfigWithData("just: [text"));
    ASSERT_TRUE(badData);
    EXPECT_FALSE(badData->isEmpty());
    EXPECT_EQ(strayTempFiles(), QStringList());
}

TEST(CoreController, GetConfigGivesTheProfileWithItsRulesUnderRules) {
    TimingsScope timingsScope;
    clearHome();
    Link link;
    // The number passed to getConfig picks the file: profile 42 is stored under the path for "42".
    safeWriteAsString(appPath().getProfilePath("42"), kProfile);
    safeWriteAsString(appPath().getProfilePath("43"), "proxies:\n  - {name: a, type: http, server: h, port: 1}\n");

    const Json config = runTask(link.controller.getConfig(42));
    // The list must appear under one key only; callers read "rules" and should not find a second
    // copy under "rule".
    EXPECT_FALSE(config.contains("rule"));
    EXPECT_EQ(config["rules"], Json::parse(R"(["DOMAIN-SUFFIX,example.test,Proxy","MATCH,Proxy"])"));
    EXPECT_EQ(config["proxies"].size(), 2u);
    EXPECT_EQ(config["mode"], "rule");

    const Json withoutRules = runTask(link.controller.getConfig(43));
    // A profile without rules still has the key, with null as its value, so callers must handle
    // null rather than a missing key.
    ASSERT_TRUE(withoutRules.contains("rules"));
    EXPECT_TRUE(withoutRules["rules"].is_null());

    // The core's error text is raised.
    try {
        // No profile 44 was written, so the core has nothing to load.
        runTask(link.controller.getConfig(44));
        ADD_FAILURE() << "a missing profile must raise";
    } catch (const AppError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(CoreController, GroupsAndChoicesOfTheRunningProfile) {
    TimingsScope timingsScope;
    clearHome();
    EnvScope env{{"VANTREL_CORE_INFLATE_PROXIES", "1"}};  // the answer goes past the background threshold
    Link link;
    link.setup();

    EXPECT_EQ(runTask(link.controller.changeProxy(ChangeProxyParams{"Proxy", "b"})), QString());
    // An unknown group is refused with a text, which is different from the nullopt of a core that
    // does not answer.
    const auto refused = runTask(link.controller.changeProxy(ChangeProxyParams{"Nowhere", "b"}));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->isEmpty());

    // The choice passed here matches the change made above. Sort type none keeps the order of the
    // profile, so "a" stays first among the four members.
    const std::vector<Group> groups =
        runTask(link.controller.getProxiesGroups(ProxiesSortType::none, {}, {{"Proxy", "b"}}, "http://check.test"));
    const auto proxy = getGroup(groups, "Proxy");
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->now, "b");
    ASSERT_EQ(proxy->all.size(), 4u);
    EXPECT_EQ(proxy->all[0].name, "a");
    const auto autoGroup = getGroup(groups, "Auto");
    ASSERT_TRUE(autoGroup);
    EXPECT_EQ(autoGroup->type, GroupType::URLTest);
    // The group names its own test address in the profile, so the one passed to getProxiesGroups
    // does not replace it.
    EXPECT_EQ(autoGroup->testUrl, "http://delay.test/generate_204");
}

TEST(CoreController, ReadingsAndCommandsOfTheRunningCore) {
    TimingsScope timingsScope;
    clearHome();
    const QString journal = tempRoot() + "/readings.jsonl";
    EnvScope env{{"VANTREL_CORE_JOURNAL", journal.toUtf8()}};
    Link link;
    link.setup();
    CoreController& c = link.controller;

    // Nothing has gone through the core yet, so both readings equal a default Traffic.
    EXPECT_EQ(runTask(c.getTraffic(true)), Traffic{});
    EXPECT_EQ(runTask(c.getTotalTraffic(false)), Traffic{});
    const Delay delay = runTask(c.getDelay("http://delay.test/generate_204", "a"));
    EXPECT_EQ(delay.name, "a");
    EXPECT_EQ(delay.url, "http://delay.test/generate_204");
    EXPECT_EQ(delay.value, -1);  // nothing listens where "a" is
    EXPECT_TRUE(runTask(c.getConnections()).empty());
    EXPECT_TRUE(runTask(c.getExternalProviders()).empty());
    // An unknown provider gives nullopt, not an error.
    EXPECT_EQ(runTask(c.getExternalProvider("none")), std::nullopt);
    EXPECT_GT(runTask(c.getMemory()), 0);
    EXPECT_TRUE(runTask(c.startListener()));
    EXPECT_TRUE(runTask(c.stopListener()));
    EXPECT_EQ(runTask(c.updateGeoData(UpdateGeoDataParams{"GEOIP", "GEOIP.dat"})), QString());
    EXPECT_EQ(runTask(c.updateConfig(UpdateParams{})), QString());

    safeWriteAsString(home() + "/old/file.txt", "x");
    // The folder still contains a file, so the deletion has to work recursively.
    EXPECT_EQ(runTask(c.deleteFile(home() + "/old")), QString());
    EXPECT_FALSE(QFileInfo::exists(home() + "/old"));
    // This folder exists, since Link filled it, but it lies outside the home folder; the core
    // answers with a text instead of the empty success.
    const auto outside = runTask(c.deleteFile(tempRoot() + "/assets"));
    ASSERT_TRUE(outside);
    EXPECT_FALSE(outside->isEmpty());

    // These return before they are even sent; the core still gets them.
    c.startLog();
    c.stopLog();
    c.resetTraffic();
    runTask(c.closeConnections());
    runTask(c.resetConnections());
    runTask(c.closeConnection("none"));
    runTask(c.requestGc());
    // The calls above that return no task cannot be awaited, so the journal is polled until the
    // last of them appears.
    ASSERT_TRUE(waitUntil([&] { return journalMethods(journal).contains("resetTraffic"); }));
    const QStringList methods = journalMethods(journal);
    for (const char* m : {"startLog", "stopLog", "closeConnections", "resetConnections", "closeConnection", "forceGc"})
        EXPECT_TRUE(methods.contains(m)) << m;
}

TEST(CoreController, SilenceGivesDefaultsAndNeverReadsAsSuccess) {
    TimingsScope timingsScope;
    // Short limits keep the silent calls quick. The delay test has a limit of its own, so both are
    // lowered, and before any request is made.
    timings().requestTimeout = 400ms;
    timings().delayTestTimeout = 400ms;
    clearHome();
    Link link;
    link.setup();
    // Ends only the core process; the service and the controller stay and go on with the core
    // started below.
    runTask(link.service->shutdown(true));

    // The next core answers nothing that matters.
    EnvScope env{{"VANTREL_CORE_NO_REPLY",
                  "getIsInit,setupConfig,updateConfig,validateConfig,getConfig,getProxies,changeProxy,getTraffic,"
                  "asyncTestDelay,getConnections,getExternalProviders,getExternalProvider,updateExternalProvider,"
                  "sideLoadExternalProvider,updateGeoData,startListener,getMemory,deleteFile"}};
    link.service.startCore();
    CoreController& c = link.controller;
    // All at once: each waits for its own limit.
    auto isInit = c.isInit();
    // None of these calls is awaited yet, so their limits run side by side. One after another,
    // eighteen waits of 400 ms would take about 7 seconds.
    auto setup = c.setupConfig(SetupParams{});
    auto update = c.updateConfig(UpdateParams{});
    auto validate = c.validateConfigWithData(kProfile);
    auto config = c.getConfig(42);
    auto groups = c.getProxiesGroups(ProxiesSortType::none, {}, {}, "");
    auto change = c.changeProxy(ChangeProxyParams{"Proxy", "a"});
    auto traffic = c.getTraffic(true);
    auto delay = c.getDelay("http://t", "a");
    auto connections = c.getConnections();
    auto providers = c.getExternalProviders();
    auto provider = c.getExternalProvider("p");
    auto providerUpdate = c.updateExternalProvider("p");
    auto sideLoad = c.sideLoadExternalProvider("p", "payload");
    auto geo = c.updateGeoData(UpdateGeoDataParams{"GEOIP", "GEOIP.dat"});
    auto listener = c.startListener();
    auto memory = c.getMemory();
    auto deleted = c.deleteFile(home() + "/x");

    EXPECT_FALSE(runTask(std::move(isInit)));
    // nullopt and not an empty text, because an empty text would read as success.
    EXPECT_EQ(runTask(std::move(setup)), std::nullopt);
    EXPECT_EQ(runTask(std::move(update)), std::nullopt);
    EXPECT_EQ(runTask(std::move(validate)), std::nullopt);
    // An empty configuration could be taken for a real one, so this call raises instead of
    // returning a default.
    EXPECT_THROW(runTask(std::move(config)), AppError);
    EXPECT_TRUE(runTask(std::move(groups)).empty());
    EXPECT_EQ(runTask(std::move(change)), std::nullopt);
    EXPECT_EQ(runTask(std::move(traffic)), Traffic{});
    // The default keeps the name and address that were asked for, so the caller can still match
    // the result to its proxy; -1 marks the failure.
    EXPECT_EQ(runTask(std::move(delay)), (Delay{"a", "http://t", -1}));
    EXPECT_TRUE(runTask(std::move(connections)).empty());
    EXPECT_TRUE(runTask(std::move(providers)).empty());
    EXPECT_EQ(runTask(std::move(provider)), std::nullopt);
    EXPECT_EQ(runTask(std::move(providerUpdate)), std::nullopt);
    EXPECT_EQ(runTask(std::move(sideLoad)), std::nullopt);
    EXPECT_EQ(runTask(std::move(geo)), std::nullopt);
    EXPECT_FALSE(runTask(std::move(listener)));
    EXPECT_EQ(runTask(std::move(memory)), 0);
    EXPECT_EQ(runTask(std::move(deleted)), std::nullopt);
    EXPECT_EQ(strayTempFiles(), QStringList());  // also when the core did not answer
}

TEST(CoreController, WithoutACoreEveryOperationGivesItsDefaultAfterTheConnectionWait) {
    TimingsScope timingsScope;
    // No core is started in this test, so this limit is what ends the calls.
    timings().coreConnectTimeout = 300ms;
    ServiceUnderTest service;
    CoreController c(*service.service);
    QElapsedTimer clock;
    clock.start();
    auto isInit = c.isInit();
    auto memory = c.getMemory();
    auto delay = c.getDelay("http://t", "a");
    auto validate = c.validateConfig("/x.yaml");
    EXPECT_FALSE(runTask(std::move(isInit)));
    EXPECT_EQ(runTask(std::move(memory)), 0);
    EXPECT_EQ(runTask(std::move(delay)).value, -1);
    EXPECT_EQ(runTask(std::move(validate)), std::nullopt);
    // 285 is 5 percent below the limit of 300 ms, which leaves room for a timer that fires
    // slightly early. The lower bound shows that the calls really waited for a connection.
    EXPECT_GE(clock.elapsed(), 285);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(c.isCompleted());
}

TEST(CoreController, AnswersOfTheWrongTypeEndAtOnceAndMalformedOnesAreRaised) {
    TimingsScope timingsScope;
    clearHome();
    EnvScope env{{"VANTREL_CORE_WRONG_TYPE", "getIsInit,changeProxy,validateConfig"}};
    // init is left out because this core gives isInit an answer of the wrong type.
    Link link(false);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(runTask(link.controller.isInit()));
    EXPECT_EQ(runTask(link.controller.changeProxy(ChangeProxyParams{"Proxy", "a"})), std::nullopt);
    EXPECT_EQ(runTask(link.controller.validateConfig(home() + "/x.yaml")), std::nullopt);
    EXPECT_LT(clock.elapsed(), 3000);  // the 180 s limit played no part

    // A core of the test's own, answering malformed texts.
    runTask(link.service->shutdown(true));
    // Takes the place of the core just stopped: it gets the same argument from the service, so the
    // existing controller talks to it without being rebuilt.
    FakeCore core(link.service->coreArgument());
    ASSERT_TRUE(waitUntil([&] { return link.controller.isCompleted(); }));
    // The three requests are open at the same time, and each reply is given together with its own
    // request so that it reaches the right call.
    auto memory = link.controller.getMemory();
    auto traffic = link.controller.getTraffic(false);
    auto delay = link.controller.getDelay("http://t", "a");
    const auto memoryRequest = core.waitRequest("getMemory");
    const auto trafficRequest = core.waitRequest("getTraffic");
    const auto delayRequest = core.waitRequest("asyncTestDelay");
    ASSERT_TRUE(memoryRequest && trafficRequest && delayRequest);
    // A plain value travels as JSON itself, while the parameters of the delay test travel as a
    // JSON text that must be parsed once more.
    EXPECT_EQ((*trafficRequest)["data"], Json(false));
    EXPECT_EQ(Json::parse((*delayRequest)["data"].get<std::string>()),
              Json::parse(R"({"proxy-name":"a","timeout":5000,"test-url":"http://t"})"));
    // The first reply is not a pure number and the second breaks off in the middle of an object.
    // Both have the expected type, text, so only parsing them can fail.
    core.reply(*memoryRequest, "12 MB");
    core.reply(*trafficRequest, "{\"up\": ");
    core.reply(*delayRequest, "{\"name\":\"a\",\"url\":\"http://t\",\"value\":87}");
    // A malformed answer raises, unlike silence or a wrong type, which end in a default. The valid
    // delay at the end shows that the other failures did not disturb it.
    EXPECT_THROW(runTask(std::move(memory)), FormatError);
    EXPECT_THROW(runTask(std::move(traffic)), FormatError);
    EXPECT_EQ(runTask(std::move(delay)).value, 87);
}

TEST(CoreController, SetupSendsFirstAndWaitsForItsAnswerAfterThePreload) {
    TimingsScope timingsScope;
    ServiceUnderTest service;
    CoreController c(*service.service);
    // A fake core is needed here because the test must decide the moment of the answer.
    FakeCore core(service->coreArgument());
    ASSERT_TRUE(waitUntil([&] { return c.isCompleted(); }));

    bool requestSeenDuringPreload = false;
    std::function<QCoro::Task<>()> preload = [&]() -> QCoro::Task<> {
        // The core already has the request while the preload runs.
        const auto request = core.waitRequest("setupConfig");
        // If the request went out only after the preload, no request would turn up here and the
        // flag would stay false.
        requestSeenDuringPreload = request.has_value();
        if (request) core.reply(*request, "config is empty");
        co_return;
    };
    // The reply is sent inside the preload, before that has finished, so setupConfig must not lose
    // an answer that arrives early.
    const auto answer = runTask(c.setupConfig(SetupParams{{{"Proxy", "a"}}, "http://t"}, preload));
    EXPECT_TRUE(requestSeenDuringPreload);
    EXPECT_EQ(answer, "config is empty");
}
