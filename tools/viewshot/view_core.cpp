/*
 * Starts the app's core as a child process, applies one profile through the app's own actions, and
 * gives out the resulting proxy groups as plain Qt values. start() builds a chain in which each
 * part refers to earlier ones: events, service, controller, actions. stop() takes that chain down
 * from the other end. Both block the caller while running the Qt event loop, so an application
 * object must exist. The groups live in the global state, not in this class, so groups() is of use
 * only after start() has given true.
 */
#include "view_core.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "common/app_path.h"
#include "common/constants.h"
#include "common/file_ext.h"
#include "common/task.h"
#include "core/actions/app_actions.h"
#include "core/core_controller.h"
#include "core/core_event_manager.h"
#include "core/core_service.h"
#include "core/platform_services.h"
#include "models/subscription_fetcher.h"
#include "network/http_client.h"
#include "platform/ipc_server.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

using namespace vantrel;

namespace {

// Runs the event loop until `done` holds or `limit` ms went by.
template <typename Done>
bool spinUntil(Done done, int limit) {
    // The condition is asked before any event is handled, so one that already holds returns at
    // once. The limit is looked at only between passes of up to about 20 ms, so a slow event
    // handler can overrun it.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met during the very last pass still counts as success.
    return done();
}

// Blocks until the task ends and drops its result. Unlike spinUntil it has no time limit, so a
// task that never finishes hangs the caller.
template <typename T>
void runToEnd(QCoro::Task<T> task) {
    QCoro::waitFor(std::move(task));
}

}  // namespace

ViewCore::ViewCore() = default;

// Harmless after an explicit stop(), which leaves no service behind and so returns at once the
// second time.
ViewCore::~ViewCore() { stop(); }

// Covers three kinds of group: select, url-test and fallback. "Proxy" also lists the group "Auto"
// and the built-in DIRECT. Names in the groups must match the proxy names exactly, and the last
// rule sends all traffic to "Proxy".
QByteArray ViewCore::sampleProfile() {
    return QByteArrayLiteral(
        "proxies:\n"
        "  - {name: \"Hong Kong 01\", type: http, server: 127.0.0.1, port: 1}\n"
        "  - {name: \"Hong Kong 02\", type: http, server: 127.0.0.1, port: 2}\n"
        "  - {name: \"Japan 01\", type: socks5, server: 127.0.0.1, port: 3}\n"
        "  - {name: \"Singapore 01\", type: socks5, server: 127.0.0.1, port: 4}\n"
        "proxy-groups:\n"
        "  - {name: Proxy, type: select, proxies: [Auto, \"Hong Kong 01\", \"Hong Kong 02\", \"Japan 01\", \"Singapore 01\", DIRECT]}\n"
        "  - {name: Auto, type: url-test, url: \"http://127.0.0.1:9/generate_204\", proxies: [\"Hong Kong 01\", \"Japan 01\"]}\n"
        "  - {name: Streaming, type: fallback, proxies: [\"Japan 01\", \"Singapore 01\"]}\n"
        "rules:\n"
        "  - MATCH,Proxy\n");
}

// Gives false at the first step that fails and leaves what was built for stop() to clear. The
// address of the preferences goes to the actions, so the object must live until stop().
bool ViewCore::start(Preferences& preferences, const QByteArray& profileYaml) {
    GlobalState& state = globalState();
    AppContainer& c = state.container();
    // Counted before anything is started here, so that stop() waits only for tasks added since.
    m_spawnedBefore = spawnedTasksRunning();

    // The geodata the core is given: the app carries empty placeholders too.
    m_geoDir = QDir::tempPath() + QStringLiteral("/viewshot-geodata");
    // The folder has a fixed name and opening truncates, so a later run simply overwrites the
    // files.
    for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"}) {
        QDir().mkpath(m_geoDir);
        QFile file(m_geoDir + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write("placeholder");
    }

    // The app's own road: a pipe server of its own name, the core beside this
    // program started as a child once the server listens.
    m_events = std::make_unique<CoreEventManager>();
    m_service = std::make_unique<CoreService>(windowsPipeName(), createIpcServer(), *m_events, CoreLinkSettings{},
                                              appPath().corePath());
    // No helper service under a picture: the core is always a child.
    m_service->setCheckIsAdmin([]() -> QCoro::Task<bool> { co_return false; });
    if (!spinUntil([this] { return m_service->isServing(); }, 5000)) {
        std::fputs("viewshot: the core's pipe server did not start\n", stderr);
        return false;
    }
    m_controller = std::make_unique<CoreController>(*m_service, m_geoDir);
    m_fetcher = std::make_unique<NetworkSubscriptionFetcher>();
    // Holds references to parts owned elsewhere, so those must outlive the actions built from it.
    ActionContext context{state, c, *m_controller, systemOps(), *m_fetcher,
                          []() -> QCoro::Task<std::optional<Json>> { co_return std::nullopt; }, {}};
    context.preferences = &preferences;
    context.seams.isForeground = [] { return true; };
    m_http = std::make_unique<HttpClient>([] { return QByteArrayLiteral("Vantrel viewshot"); });
    // A bare pointer; m_http stays the owner, which is why stop() drops the actions before it.
    context.httpClient = m_http.get();
    // The context is moved away here, so each field has to be set above this line.
    m_actions = std::make_unique<AppActions>(std::move(context));
    setAppActions(m_actions.get());

    // The end of this task does not tell whether the link stands, so the controller is asked
    // afterwards, before initCore uses the link.
    runToEnd(m_actions->coreAction().connectCore());
    if (!m_controller->isCompleted()) {
        std::fprintf(stderr, "viewshot: the stand-in core (%s) did not connect\n", qPrintable(appPath().corePath()));
        return false;
    }
    runToEnd(m_actions->coreAction().initCore());

    // A first start offers TUN, which would register the helper service and
    // fall back to the system proxy: a picture starts neither.
    c.settings.patchClashConfigProvider.update([](PatchClashConfig config) {
        // Switched off, like the system proxy below, before applyProfile runs.
        config.tun.enable = false;
        return config;
    });
    c.settings.networkSettingProvider.update([](NetworkProps network) {
        network.systemProxy = false;
        return network;
    });

    // The profile, stored as the app stores an imported one, made current.
    constexpr qint64 kProfileId = 1;
    // Written before the profile is recorded and made current, so its file is there when it is
    // first looked up. The file name, the record and the current id must share the same number.
    safeWriteAsString(appPath().getProfilePath(QString::number(kProfileId)), QString::fromUtf8(profileYaml));
    Profile profile = Profile::normal(QString(), QStringLiteral("Viewshot"));
    profile.id = kProfileId;
    c.profiles.put(profile);
    c.settings.currentProfileIdProvider.set(kProfileId);
    // The current profile shows up only after the event loop has run for a while, and applyProfile
    // must not start before that.
    if (!spinUntil([&c] { return c.derived.currentProfileProvider().has_value(); }, 5000)) {
        std::fputs("viewshot: the profile did not reach the database\n", stderr);
        return false;
    }
    runToEnd(m_actions->setupAction().applyProfile(true));
    c.app.initProvider.set(true);
    // Without groups there is nothing for groups() to give, so this counts as a failed start.
    if (c.app.groupsProvider().empty()) {
        std::fputs("viewshot: the core reported no groups for the profile\n", stderr);
        return false;
    }
    return true;
}

void ViewCore::stop() {
    if (!m_service) return;
    // The actions are missing when start() gave up before making them.
    if (m_actions) m_actions->setupAction().handleCoreLost();
    // Waited for while the controller and the events still exist.
    runToEnd(m_service->destroy());
    // What the actions started ends before they go.
    spinUntil([this] { return spawnedTasksRunning() <= m_spawnedBefore; }, 3000);
    // The global pointer is cleared first, so nobody can reach the actions while they are being
    // destroyed. Then each part goes before the ones it refers to: actions, then HTTP client and
    // controller, then service, then events.
    setAppActions(nullptr);
    m_actions.reset();
    m_http.reset();
    m_controller.reset();
    m_service.reset();
    m_events.reset();
}

// Copies names and choices into plain values, so the result stays valid after stop().
QVariantList ViewCore::groups() const {
    QVariantList list;
    for (const Group& group : globalState().container().app.groupsProvider()) {
        QStringList members;
        for (const Proxy& proxy : group.all) members << proxy.name;
        // A group without a current choice gets an empty "now", so the key is present in every
        // entry.
        list.append(QVariantMap{{QStringLiteral("name"), group.name},
                                {QStringLiteral("type"), enumName(group.type)},
                                {QStringLiteral("now"), group.now.value_or(QString())},
                                {QStringLiteral("members"), members}});
    }
    return list;
}
