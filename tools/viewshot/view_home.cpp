/*
 * Gives view pictures and tests a real app state in a temporary home, and setters that fill it
 * with repeatable data. The constructor redirects the home, start() opens preferences and database
 * there and initialises the global state, and stop() closes the database. The other state setters
 * and the seed methods write to the container's providers, which the view models read, so they
 * belong after start(). Most seeds build plain values, publish them, then mark a current or
 * updating entry. prepareViewModules() stands apart and registers the QML modules.
 */
#include "view_home.h"

#include <QDir>
#include <QFile>
#include <QQuickStyle>

#include "common/num_ext.h"
#include "enum/enum_traits.h"
#include "database/database.h"
#include "l10n/qml/l10n_singleton.h"
#include "views/home/home_view_model.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "shell/render.h"
#include "common/timings.h"
#include "common/fixed_list.h"
#include "qml/widgets/widgets_module.h"
#include "support/temp_home.h"
#include "views/proxies/proxies_models.h"
#include "views/detection/detection_models.h"
#include "views/me/me_models.h"
#include "views/overwrite/overwrite_views.h"
#include "views/profiles/profiles_views.h"
#include "views/shop/shop_models.h"
#include "views/support/support_models.h"
#include "common/file_ext.h"

using namespace vantrel;

// The home is redirected here, before start() opens any file, so settings and data land under the
// temporary root.
ViewHome::ViewHome() : m_root(QDir::tempPath() + QStringLiteral("/vantrel-views-XXXXXX")) {
    test::useTemporaryHome(m_root.path());
}

ViewHome::~ViewHome() = default;

void ViewHome::start() {
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    const QString home = m_root.path() + QStringLiteral("/data");
    // Created before the preferences, which take a reference to it. Secrets stay in memory, so the
    // system's own store is not touched.
    m_secrets = std::make_unique<MemorySecretStore>();
    m_preferences = std::make_unique<Preferences>(home + QStringLiteral("/shared_preferences.json"), *m_secrets);
    m_database = std::make_unique<db::Database>(home + QStringLiteral("/database.sqlite"));
    // Static, so it outlives this call in case the state keeps the reference it is given.
    static AppStartHooks hooks;
    auto init = globalState().init(10, *m_database, *m_preferences, hooks);
    // Blocks until initialisation is done while still running the event loop. The defaults below
    // come after it, so that loading the stored settings cannot replace them.
    QCoro::waitFor(init);
    // Light, English and the desktop layout unless a test says otherwise.
    AppContainer& c = globalState().container();
    c.settings.themeSettingProvider.update([](ThemeProps t) {
        t.themeMode = ThemeMode::light;
        return t;
    });
    setLocale(QStringLiteral("en"));
    setViewSize(1040, 760);
}

SecretStore& ViewHome::secrets() { return *m_secrets; }

// Does nothing when start() has not run, since there is no database yet.
void ViewHome::stop() {
    if (m_database) m_database->close();
}

void ViewHome::setViewSize(qreal width, qreal height) {
    globalState().container().app.viewSizeProvider.set(QSizeF(width, height));
}

// Takes the name of a PageLabel value; an unknown name leaves the current page as it is.
// pageLabel() gives the name back.
void ViewHome::setPageLabel(const QString& label) {
    if (const auto page = enumFromName<PageLabel>(label)) globalState().container().app.currentPageLabelProvider.set(*page);
}

QString ViewHome::pageLabel() const { return enumName(globalState().container().app.currentPageLabelProvider()); }

void ViewHome::setAnimateToPage(bool animate) {
    globalState().container().settings.appSettingProvider.update([&](AppSettingProps p) {
        p.isAnimateToPage = animate;
        return p;
    });
}

// Groups are numbered from 1 and each holds the same single node. A count of zero publishes an
// empty list but still marks the app as initialised, which differs from a state never filled.
void ViewHome::setGroups(int count) {
    AppContainer& c = globalState().container();
    std::vector<Group> groups;
    for (int i = 0; i < count; ++i) {
        Group g;
        g.name = QStringLiteral("Group %1").arg(i + 1);
        g.hidden = false;
        g.all = {Proxy{QStringLiteral("node"), QStringLiteral("ss"), std::nullopt}};
        groups.push_back(g);
    }
    c.app.groupsProvider.set(groups);
    c.app.initProvider.set(true);
}

// Adds to the curve and the running total together, so the two keep telling the same story.
void ViewHome::addTrafficSample(qreal up, qreal down) {
    AppContainer& c = globalState().container();
    const Traffic sample{up, down};
    const auto& list = c.app.trafficsProvider();
    // The published list is const, so a new sample means publishing a new list, not changing the
    // old one. The first sample creates the list, with the same size argument as the dashboard
    // fixture uses.
    c.app.trafficsProvider.set(list ? list->withAdded(sample)
                                    : std::make_shared<const FixedList<Traffic>>(30, std::vector<Traffic>{sample}));
    c.app.totalTrafficProvider.update([&](const Traffic& total) { return Traffic{total.up + up, total.down + down}; });
}

QStringList ViewHome::dashboardWidgets() const {
    QStringList names;
    for (DashboardWidget w : globalState().container().settings.appSettingProvider().dashboardWidgets) names << enumName(w);
    return names;
}

// An empty address leaves ipInfo unset, and the country code is then ignored. Loading is
// independent of it, so a known address can be shown while a new check runs.
void ViewHome::setNetworkDetection(bool loading, const QString& ip, const QString& countryCode) {
    NetworkDetectionState state;
    state.isLoading = loading;
    if (!ip.isEmpty()) state.ipInfo = IpInfo{ip, countryCode};
    globalState().container().app.networkDetectionProvider.set(state);
}

// An undefined or null value from QML clears the address; anything else is stored as text.
void ViewHome::setLocalIp(const QVariant& address) {
    globalState().container().app.localIpProvider.set(address.isValid() && !address.isNull()
                                                          ? std::optional<QString>(address.toString())
                                                          : std::nullopt);
}

void ViewHome::setMemoryRefresh(int milliseconds) { timings().memoryRefresh = Millis(milliseconds); }

// The delay is zero only around the pause() call, so the pause need not wait for it, and is put
// back at once so that later pauses keep the normal delay.
void ViewHome::setDrawingPaused(bool paused) {
    if (!paused) {
        vantrel::render().resume();
        return;
    }
    const auto delay = timings().renderPauseDelay;
    timings().renderPauseDelay = Millis(0);
    vantrel::render().pause();
    timings().renderPauseDelay = delay;
}

// Fills the proxies page: the nodes, three groups of different types, a current profile that
// agrees with their selection, and delays. Everything follows from the index, so the same count
// gives the same page.
void ViewHome::seedProxies(int proxies) {
    AppContainer& c = globalState().container();
    const char* regions[] = {"HK", "JP", "SG", "US", "Taiwan", "London", "Germany", "Korea"};
    QList<Proxy> all;
    for (int i = 0; i < proxies; ++i) {
        // Regions take turns and the number rises after each round of eight, padded to two digits:
        // i = 0 is HK-01, i = 8 is HK-02 and i = 9 is JP-02.
        const QString name = QStringLiteral("%1-%2").arg(QLatin1String(regions[i % 8])).arg(i / 8 + 1, 2, 10, QLatin1Char('0'));
        // In every five nodes the fourth is Vmess, the fifth Shadowsocks and the other three
        // Trojan.
        const QString type = i % 5 == 3 ? QStringLiteral("Vmess") : (i % 5 == 4 ? QStringLiteral("Shadowsocks") : QStringLiteral("Trojan"));
        all.push_back(Proxy{name, type, std::nullopt});
    }
    // Renamed before the groups copy the nodes and before the delays are filed by name, so both
    // use the long name.
    if (!all.empty()) all[3].name = QStringLiteral("US-01 Los Angeles premium line with a very long name that needs two lines");
    auto group = [](const QString& name, GroupType type, QList<Proxy> members, std::optional<QString> now) {
        Group g;
        g.name = name;
        g.type = type;
        g.all = std::move(members);
        g.now = std::move(now);
        g.hidden = false;
        return g;
    };
    // The selector starts with two entries that are not plain nodes: a notice about remaining
    // traffic that arrives as a node name, and the Auto group with its own current choice. Up to
    // twelve real nodes follow; mid() gives fewer when there are fewer.
    QList<Proxy> selector{{QStringLiteral("━━━ 剩余流量：120.5 GB ━━━"), QStringLiteral("Http"), std::nullopt},
                                {QStringLiteral("Auto"), QStringLiteral("URLTest"), QStringLiteral("HK-02")}};
    selector.append(all.mid(0, 12));
    std::vector<Group> groups{group(QStringLiteral("Auto"), GroupType::URLTest, all, QStringLiteral("HK-02")),
                              group(QStringLiteral("Proxy"), GroupType::Selector, selector, QStringLiteral("Auto")),
                              group(QStringLiteral("Balance"), GroupType::LoadBalance,
                                    all.mid(0, 4),
                                    std::nullopt)};
    c.app.groupsProvider.set(groups);
    c.app.initProvider.set(true);
    Profile profile = Profile::normal(QString(), QStringLiteral("Marlowen"));
    profile.id = 1;
    profile.currentGroupName = QStringLiteral("Auto");
    // Repeats the choice the Auto group reports as current, so profile and core agree on the
    // selected node.
    profile.selectedMap.insert_or_assign(QStringLiteral("Auto"), QStringLiteral("HK-02"));
    c.profiles.put(profile);
    c.settings.currentProfileIdProvider.set(profile.id);
    // Delays are filed under the test address from the settings, so results seeded here belong to
    // the address the app currently uses.
    const QString url = c.settings.appSettingProvider().testUrl;
    // Includes zero, negative values and the neighbours 599 and 600, so a picture covers special
    // values and both sides of that step.
    const int values[] = {120, 0, 85, 640, -1, 230, 1450, 0, 330, -1, 95, 599, 600};
    for (int i = 0; i < proxies; ++i) {
        if (i % 16 == 15) continue;  // never tested
        // The table repeats every 13 nodes, but its zeros are kept only up to index 10. Node 1
        // keeps 0, while node 14, which reads the same entry, gets 180 + 14 = 194.
        c.app.setDelay(Delay{all[size_t(i)].name, url, values[i % 13] == 0 && i > 10 ? 180 + i : values[i % 13]});
    }
}

// Changes the stored setting and the loaded strings together; with only one of them, the language
// the app reports and the text it shows would differ.
void ViewHome::setLocale(const QString& locale) {
    globalState().container().settings.appSettingProvider.update([&](AppSettingProps p) {
        p.locale = locale;
        return p;
    });
    loadAppLocalizations(locale, QLocale(locale));
}

void ViewHome::setTheme(bool dark, double textScale, bool pureBlack) {
    globalState().container().settings.themeSettingProvider.update([&](ThemeProps t) {
        t.themeMode = dark ? ThemeMode::dark : ThemeMode::light;
        t.pureBlack = pureBlack;
        // The first member is true only for a scale other than exactly 1.0: 1.25 gives {true,
        // 1.25} and 1.0 gives {false, 1.0}.
        t.textScale = TextScale{textScale != 1.0, textScale};
        return t;
    });
    // The setting alone is not the whole change: the scale is also handed on directly, so both
    // must receive the same number.
    setTextScale(textScale);
}

// Call this before any QML is loaded: Qt Quick Controls takes its style only before its first
// import, and pages can import only modules that are registered by then.
void prepareViewModules() {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerWidgetsQmlModule();
    registerL10nQmlModule();
    registerPagesQmlModule();
    registerProxiesQmlModule();
    registerProfilesQmlModule();
    registerMeQmlModule();
    registerOverwriteQmlModule();
    registerShopQmlModule();
    registerDetectionQmlModule();
    registerSupportQmlModule();
}

// Four profiles that differ in age, quota and end date: one ending in 30 days, one with zero as
// its end, one that ended a week ago, and one from a file with no address or subscription data.
void ViewHome::seedProfiles() {
    AppContainer& c = globalState().container();
    const QDateTime now = QDateTime::currentDateTime();
    const auto make = [&](qint64 id, const QString& label, const QString& url, std::optional<SubscriptionInfo> info,
                          qint64 minutesAgo) {
        Profile p = Profile::normal(url, label);
        p.id = id;
        p.subscriptionInfo = info;
        p.lastUpdateDate = now.addSecs(-60 * minutesAgo);
        p.order = int(id);
        // Each profile gets a small valid configuration on disk, so code that opens the file finds
        // one.
        safeWriteAsBytes(p.file(), QByteArrayLiteral("proxies: []\nrules:\n  - MATCH,DIRECT\n"));
        return p;
    };
    // 64-bit from the start, because 100 * gb is far beyond a 32-bit integer.
    const qint64 gb = qint64(1) << 30;
    const qint64 inAMonth = now.addDays(30).toSecsSinceEpoch();
    const qint64 lastWeek = now.addDays(-7).toSecsSinceEpoch();
    std::vector<Profile> profiles{
        make(1, QStringLiteral("Home subscription"), QStringLiteral("https://sub.example.com/home?token=1"),
             SubscriptionInfo{3 * gb, 20 * gb, 100 * gb, inAMonth}, 5),
        make(2, QStringLiteral("Travel"), QStringLiteral("https://sub.example.net/travel?token=2"),
             SubscriptionInfo{gb, 2 * gb, 50 * gb, 0}, 60 * 26),
        make(3, QStringLiteral("Expired plan with a rather long name that does not fit"),
             QStringLiteral("https://old.example.org/s?token=3"), SubscriptionInfo{40 * gb, 60 * gb, 100 * gb, lastWeek},
             60 * 24 * 40),
        make(4, QStringLiteral("Office (file)"), QString(), std::nullopt, 60 * 3),
    };
    // Newest first: put in reverse, each stored with its position.
    for (auto it = profiles.rbegin(); it != profiles.rend(); ++it) c.profiles.put(*it);
    c.settings.currentProfileIdProvider.set(1);
    // The loop above only walks backwards and does not reorder the vector, so index 1 is still
    // Travel, which is shown as updating while Home subscription is current.
    c.app.isUpdatingProvider(profiles[1].updatingKey()).set(true);
}


// Needs a current profile, so seed one first; seedProxies() also creates the two groups opened
// here. An unknown icon style falls back to the standard one.
void ViewHome::seedListStyle(const QString& iconStyle) {
    AppContainer& c = globalState().container();
    c.settings.proxiesStyleSettingProvider.update([&](ProxiesStyleProps p) {
        p.type = ProxiesType::list;
        p.iconStyle = enumFromName<ProxiesIconStyle>(iconStyle).value_or(ProxiesIconStyle::standard);
        return p;
    });
    std::optional<Profile> profile = c.derived.currentProfileProvider();
    // Without a current profile only the style changes, since the opened groups are stored in the
    // profile.
    if (!profile) return;
    profile->unfoldSet.insert(QStringLiteral("Auto"));
    profile->unfoldSet.insert(QStringLiteral("Proxy"));
    // What was changed is a copy, so it has to be put back for the opened groups to take effect.
    c.profiles.put(*profile);
}

// Covers proxy and rule providers, from the network and from a file, with a long name, empty and
// large counts, and one update in progress.
void ViewHome::seedProviders() {
    AppContainer& c = globalState().container();
    const QDateTime now = QDateTime::currentDateTime();
    const auto make = [&](const QString& name, const QString& type, const QString& vehicle, qint64 count, qint64 minutesAgo) {
        ExternalProvider p;
        p.name = name;
        p.type = type;
        p.vehicleType = vehicle;
        p.count = count;
        p.path = QStringLiteral("/providers/") + name;
        // A negative age stands for never fetched and becomes the epoch. Otherwise it is minutes
        // before now: 60 * 26 gives 26 hours ago.
        p.updateAt = minutesAgo < 0 ? QDateTime::fromSecsSinceEpoch(0) : now.addSecs(-60 * minutesAgo);
        return p;
    };
    const qint64 gb = qint64(1) << 30;
    ExternalProvider main = make(QStringLiteral("Marlowen nodes"), QStringLiteral("Proxy"), QStringLiteral("HTTP"), 128, 42);
    // Only this provider gets subscription data, so pictures show rows with and without it. It is
    // set before the list below copies the provider.
    main.subscriptionInfo = SubscriptionInfo{3 * gb, 20 * gb, 100 * gb, now.addDays(30).toSecsSinceEpoch()};
    std::vector<ExternalProvider> providers{
        main,
        make(QStringLiteral("Backup nodes with a rather long provider name that does not fit"), QStringLiteral("Proxy"),
             QStringLiteral("HTTP"), 0, 60 * 26),
        make(QStringLiteral("Local file"), QStringLiteral("Proxy"), QStringLiteral("File"), 12, 60 * 24 * 3),
        make(QStringLiteral("Ad block"), QStringLiteral("Rule"), QStringLiteral("HTTP"), 51234, 5),
        make(QStringLiteral("Never fetched"), QStringLiteral("Rule"), QStringLiteral("HTTP"), 0, -1),
    };
    c.app.providersProvider.set(providers);
    // The key comes from the second entry, Backup nodes, so that row alone is marked as updating
    // here.
    c.app.isUpdatingProvider(providers[1].updatingKey()).set(true);
}

