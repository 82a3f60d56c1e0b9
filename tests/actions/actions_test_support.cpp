/*
 * Sets up a full action test environment with scripted system commands, short timings and a
 * journal file, and reads back what was recorded. A rig is built first, then connect() starts the
 * core, and the test adds profiles or changes settings through the helpers. Journal parses the
 * file again on each query, so it shows what has been written up to that moment. The destructor
 * winds the tasks down before it lets the actions go.
 */
#include "actions_test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/task.h"
#include "support/test_support.h"

namespace vantrel::test {

namespace {

// Counts the rigs made in this process, so that each gets file names of its own.
int g_rigs = 0;

QString assetsDir() {
    const QString dir = tempRoot() + "/assets";
    for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"})
        safeWriteAsString(dir + "/" + name, QStringLiteral("asset ") + name);
    return dir;
}

QString nextJournalPath() { return tempRoot() + QStringLiteral("/journal-%1.jsonl").arg(++g_rigs); }

}  // namespace

QString sampleProfile() {
    return QStringLiteral(
        "proxies:\n"
        "  - {name: a, type: http, server: 127.0.0.1, port: 1}\n"
        "  - {name: b, type: http, server: 127.0.0.1, port: 2}\n"
        "proxy-groups:\n"
        "  - {name: Proxy, type: select, proxies: [DIRECT, a, b, Auto]}\n"
        "  - {name: Auto, type: url-test, proxies: [a, b], url: 'http://check.test/generate_204'}\n"
        "rules:\n"
        "  - MATCH,Proxy\n");
}

QString regProxyServerText(int port) {
    return QStringLiteral("\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\r\n"
                          "    ProxyServer    REG_SZ    127.0.0.1:%1\r\n\r\n")
        .arg(port);
}

// Returns the data of each request with that method, in file order. A journal that can't be opened
// gives an empty list, the same as one without such requests.
std::vector<Json> Journal::requests(const QString& method) const {
    std::vector<Json> found;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        // With exceptions off, a broken line, such as one only half written, gives a discarded
        // value. It has to be checked first, because value() throws on anything but an object.
        const Json entry = Json::parse(line.toStdString(), nullptr, false);
        if (entry.is_discarded() || entry.value("kind", "") != "request") continue;
        if (entry.value("method", "") == method.toStdString()) found.push_back(entry.value("data", Json()));
    }
    return found;
}

std::vector<Json> Journal::records(const QString& method) const {
    std::vector<Json> found;
    // Data may be an object or a string that itself holds JSON; the string is parsed a second time
    // so callers get the same shape. A string that isn't JSON throws here.
    for (const Json& data : requests(method))
        found.push_back(data.is_string() ? Json::parse(data.get<std::string>()) : data);
    return found;
}

QStringList Journal::methods() const {
    QStringList found;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Blank lines need no check of their own, since they parse to a discarded value.
        const Json entry = Json::parse(line.toStdString(), nullptr, false);
        if (!entry.is_discarded() && entry.value("kind", "") == "request")
            found << QString::fromStdString(entry.value("method", ""));
    }
    return found;
}

// The number of running tasks is taken at the start as the level the destructor waits to get back
// to. The helper callback reads helperAnswers when it is called, so a test can change the answer
// after construction.
ActionsRig::ActionsRig(std::initializer_list<std::pair<const char*, QByteArray>> coreEnv)
    : spawnedBefore(spawnedTasksRunning()),
      journal(nextJournalPath()),
      env(coreEnv),
      database(tempRoot() + QStringLiteral("/rig-%1/database.sqlite").arg(g_rigs)),
      container(database, AppState{}, Config{}),
      core(*service.service, assetsDir()),
      windows(commands, elevation, [this]() -> QCoro::Task<bool> { co_return helperAnswers; }, "C:\\Vantrel\\helper.exe"),
      system(windows, commands) {
    // The variable belongs to the whole process: a second rig alive at the same time would replace
    // this path.
    qputenv("VANTREL_CORE_JOURNAL", journal.path().toUtf8());
    // A reference, so the short waits below apply to all later readers of the shared timings.
    Timings& t = timings();
    t.debounceDefault = 150ms;
    t.retryDelay = 20ms;
    t.connectCoreMinimum = 100ms;
    t.helperRegisterSettle = 5ms;
    t.helperRegisterPollDelay = 5ms;
    t.statusTick = 30ms;
    t.transportGrace = 200ms;
    t.keepaliveInterval = 60ms;
    t.keepaliveStepTimeout = 2s;
    t.groupsRefreshAfterEvents = 100ms;
    t.loadingMinimum = 0ms;
    t.noticeDuration = 10ms;

    // Nothing else runs, no helper service, and the system proxy is on.
    commands.set("sc query VantrelHelperService", {1060, recorded("sc_query_missing.txt")});
    commands.set("tasklist", {0, recorded("tasklist_plain.txt")});
    commands.set("route print -4", {0, recorded("route_print_plain.txt")});
    commands.set(regQueryLine("ProxyEnable"), {0, recorded("reg_query_proxy_enable_on.txt")});
    elevation.resultCode = 5;  // the user refused
    // A port of its own: tests run side by side.
    const int mixedPort = unusedTcpPort();
    setPatch([mixedPort](PatchClashConfig& p) { p.mixedPort = mixedPort; });
    // The registry answer names the port just put in the config, so the system proxy appears to
    // point at this app.
    commands.set(regQueryLine("ProxyServer"), {0, regProxyServerText(mixedPort)});

    ActionContext context{globalState, container, core, system, fetcher, {}, {}};
    // The work is counted and left to the next pass of the event loop, so it runs only once the
    // test lets the loop turn.
    context.seams.afterFrame = [this](std::function<void()> work) {
        ++framesAsked;
        QTimer::singleShot(0, std::move(work));
    };
    context.seams.isForeground = [] { return true; };
    context.seams.openUpdateSheet = [this](const QString& url, const QString& version) {
        sheetsOpened.emplace_back(url, version);
    };
    // Made last, because the context takes in the objects set up above.
    actions = std::make_unique<AppActions>(std::move(context));
    settleDatabase();
}

void ActionsRig::settleDatabase() {
    // The database's queue is first in, first out: after two round trips the
    // profile list's watch has delivered what was stored before, so a late
    // delivery cannot replace a profile put afterwards.
    runTask(database.profilesDao().query().get());
    runTask(database.profilesDao().query().get());
    spinFor(10ms);
}

ActionsRig::~ActionsRig() {
    // Everything still waiting on the core ends now, while the actions live;
    // what it asks afterwards gives up at once.
    if (actions) actions->setupAction().handleCoreLost();
    // These limits must shrink before the service is destroyed, or tasks that still ask the core
    // could outlast the wait below.
    timings().requestTimeout = 20ms;
    timings().timeoutCleanUpDelay = 10ms;
    timings().coreConnectTimeout = 20ms;
    runTask(service->destroy());
    spinFor(150ms);
    // A task the actions started would resume in whatever runs the event loop
    // next (the service's own teardown, the next test) and find them gone.
    // (Tasks an earlier test left waiting are not this rig's.)
    EXPECT_TRUE(waitUntil([this] { return spawnedTasksRunning() <= spawnedBefore; }, 10s))
        << "tasks the actions started are still running";
    // Reached even when the wait above failed, as EXPECT_TRUE records the failure and goes on.
    actions.reset();
    qunsetenv("VANTREL_CORE_JOURNAL");
}

// The constructor leaves the core unconnected, so a test that needs it calls this; connecting has
// to come before initialising.
void ActionsRig::connect() {
    runTask(actions->coreAction().connectCore());
    runTask(actions->coreAction().initCore());
}

Profile ActionsRig::addProfile(qint64 id, const QString& yaml, const QString& url) {
    // The file is written before the profile is stored and selected, so whatever reacts to the
    // selection finds it. An empty text writes nothing, which gives a profile without a file.
    if (!yaml.isEmpty()) safeWriteAsString(appPath().getProfilePath(QString::number(id)), yaml);
    Profile profile = Profile::normal(url, QStringLiteral("P%1").arg(id));
    // The id is set by hand so that it matches the file name above and the selection below.
    profile.id = id;
    container.profiles.put(profile);
    container.settings.currentProfileIdProvider.set(id);
    settleDatabase();
    return profile;
}

QStringList ActionsRig::notices() const {
    QStringList texts;
    // Everything after the first marker is kept, even if the marker comes again: "message: a
    // message: b" gives "a message: b".
    for (const Log& line : logs.lines())
        if (line.payload.contains(QStringLiteral("message: "))) texts << line.payload.section(QStringLiteral("message: "), 1);
    return texts;
}

void ActionsRig::setPatch(const std::function<void(PatchClashConfig&)>& change) {
    // The callback edits a copy and hands it back as the new value, so the stored config is
    // replaced through the provider and not changed in place. The two setters below work the same
    // way.
    container.settings.patchClashConfigProvider.update([&](PatchClashConfig p) {
        change(p);
        return p;
    });
}

void ActionsRig::setNetwork(const std::function<void(NetworkProps&)>& change) {
    container.settings.networkSettingProvider.update([&](NetworkProps p) {
        change(p);
        return p;
    });
}

void ActionsRig::setApp(const std::function<void(AppSettingProps&)>& change) {
    container.settings.appSettingProvider.update([&](AppSettingProps p) {
        change(p);
        return p;
    });
}

}  // namespace vantrel::test
