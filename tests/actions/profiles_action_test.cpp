#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "action_test_support.h"
#include "core/actions/profiles_action.h"
#include "loopback_servers.h"
#include "providers/global_state.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
using Reply = ScriptedHttpServer::Reply;

struct ProfilesWorld : ActionWorld {
    ProfilesWorld() { startCore(); }
    NetworkSubscriptionFetcher fetcher;
    ProfilesAction action{*container, fetcher, *core, hooks};
    ScriptedHttpServer server;

    const std::vector<Profile>& profiles() const { return container->profiles.get(); }
    std::optional<qint64> currentId() const { return container->settings.currentProfileIdProvider(); }
    Profile stored(qint64 id) const { return *getProfile(profiles(), id); }

    Profile profile(qint64 id, const QString& label, const QString& path) {
        Profile p = Profile::normal(path.isEmpty() ? QString() : server.url(path), label);
        p.id = id;
        return p;
    }
};

Reply subscription(const QByteArray& body, QList<std::pair<QByteArray, QByteArray>> headers = {}) {
    Reply reply;
    reply.body = body;
    reply.headers = std::move(headers);
    return reply;
}

QStringList profileFiles() { return QDir(appPath().profilesPath()).entryList(QDir::Files); }
}  // namespace

TEST(ProfilesAction, ASubscriptionBecomesTheFirstAndCurrentProfile) {
    ProfilesWorld w;
    w.server.on("/sub", subscription(validProfileYaml(),
                                     {{"subscription-userinfo", "upload=100; download=200; total=1000; expire=1893456000"},
                                      {"content-disposition", "attachment; filename=\"Home\""}}));
    runTask(w.action.addProfileFormURL(w.server.url("/sub?token=abc")));

    EXPECT_EQ(w.hooks.popsToHome, 1);
    EXPECT_EQ(w.container->app.currentPageLabelProvider(), PageLabel::profiles);
    ASSERT_EQ(w.profiles().size(), 1u);
    const Profile first = w.profiles()[0];
    EXPECT_EQ(first.label, "Home");
    EXPECT_EQ(first.subscriptionInfo, (SubscriptionInfo{100, 200, 1000, 1893456000}));
    EXPECT_TRUE(first.autoUpdate);
    EXPECT_TRUE(first.lastUpdateDate.has_value());
    EXPECT_EQ(readFile(first.file()), validProfileYaml());
    EXPECT_EQ(w.currentId(), first.id);

    const auto& seen = w.server.requests().at(0);
    EXPECT_TRUE(seen.headers.at("user-agent").endsWith("Vantrel"));
    EXPECT_EQ(seen.headers.at("cache-control"), "no-cache");

    // The same subscription again: a label of its own, the current profile stays.
    runTask(w.action.addProfileFormURL(w.server.url("/sub?token=abc")));
    ASSERT_EQ(w.profiles().size(), 2u);
    EXPECT_EQ(w.profiles()[0].label, "Home(1)");
    EXPECT_EQ(w.currentId(), first.id);
    settleDatabase(w.database);
    EXPECT_EQ(runTask(w.database.profilesDao().query().get()).size(), 2u);
}

TEST(ProfilesAction, AFailedAddTellsTheUserAndStoresNothing) {
    ProfilesWorld w;
    Reply failing;
    failing.status = 500;
    w.server.on("/down", failing);
    w.server.on("/broken", subscription("this: [is not a profile"));
    for (const char* path : {"/down", "/broken"}) {
        const auto before = globalState().dialogs().dialogs()().size();
        runTask(w.action.addProfileFormURL(w.server.url(path)));
        const auto& dialogs = globalState().dialogs().dialogs()();
        ASSERT_EQ(dialogs.size(), before + 1) << path;
        EXPECT_EQ(dialogs.back().title, "Add Profile");
    }
    EXPECT_TRUE(w.profiles().empty());
    EXPECT_EQ(w.currentId(), std::nullopt);
    EXPECT_TRUE(profileFiles().isEmpty());
}

TEST(ProfilesAction, TheAutomaticPassUpdatesOnlyDueProfiles) {
    ProfilesWorld w;
    for (const char* path : {"/due", "/never", "/recent", "/off", "/empty"}) w.server.on(path, subscription(validProfileYaml()));
    Reply failing;
    failing.status = 500;
    w.server.on("/fail", failing);
    w.hooks.serviceHost = "service.test";

    const QDateTime now = QDateTime::currentDateTime();
    Profile due = w.profile(1, "due", "/due");
    due.lastUpdateDate = now.addSecs(-86400 - 1);
    Profile never = w.profile(2, "never", "/never");
    never.autoUpdateDuration = std::chrono::hours(24 * 365);
    Profile recent = w.profile(3, "recent", "/recent");
    recent.lastUpdateDate = now.addSecs(-86400 + 30);
    Profile off = w.profile(4, "off", "/off");
    off.autoUpdate = false;
    Profile empty = w.profile(5, "empty", QString());
    Profile service = w.profile(6, "service", QString());
    service.url = "https://service.test/sub?token=1";
    Profile fail = w.profile(7, "fail", "/fail");
    // Put in reverse: the list holds the newest first, so the failing one comes first.
    for (const Profile& p : {due, never, recent, off, empty, service, fail}) w.action.putProfile(p);
    w.container->settings.currentProfileIdProvider.set(due.id);
    LogRecorder logs;

    runTask(w.action.autoUpdateProfiles());

    EXPECT_EQ(w.server.count("/fail"), 1);
    EXPECT_EQ(w.server.count("/due"), 1);
    EXPECT_EQ(w.server.count("/never"), 1);
    EXPECT_EQ(w.server.count("/recent"), 0);
    EXPECT_EQ(w.server.count("/off"), 0);
    EXPECT_EQ(w.hooks.fetchedUrls, std::vector<QString>{service.url});
    EXPECT_GT(*w.stored(due.id).lastUpdateDate, now);
    EXPECT_EQ(w.stored(recent.id).lastUpdateDate->toSecsSinceEpoch(), recent.lastUpdateDate->toSecsSinceEpoch());
    EXPECT_EQ(w.hooks.debouncedApplies, 1);  // only the current profile is applied again
    // The failing download is logged; the mirrors' silence is not.
    EXPECT_TRUE(std::any_of(logs.lines().begin(), logs.lines().end(),
                            [](const Log& line) { return line.logLevel == LogLevel::warning; }));
    EXPECT_FALSE(std::any_of(logs.lines().begin(), logs.lines().end(),
                             [](const Log& line) { return line.payload.contains("service.test"); }));
}

TEST(ProfilesAction, AServiceProfileIsRefreshedThroughTheMirrors) {
    ProfilesWorld w;
    w.hooks.serviceHost = "service.test";
    Profile service = w.profile(8, "Service", QString());
    service.url = "https://service.test/sub?token=1";
    service.subscriptionInfo = SubscriptionInfo{1, 2, 3, 4};
    w.action.putProfile(service);

    w.hooks.mirrorAnswer = SubscribeBytes{validProfileYaml("m"), "https://mirror2.test/sub?token=1"};
    EXPECT_TRUE(runTask(w.action.refreshMarlowenProfile(service, true)));
    EXPECT_EQ(w.stored(8).url, "https://mirror2.test/sub?token=1");
    EXPECT_EQ(w.stored(8).subscriptionInfo, service.subscriptionInfo);
    EXPECT_EQ(readFile(service.file()), validProfileYaml("m"));
    EXPECT_EQ(w.hooks.applies, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_FALSE(w.container->app.isUpdatingProvider(service.updatingKey())());

    // Content the core refuses, or no mirror answering: false, nothing changed.
    w.hooks.mirrorAnswer = SubscribeBytes{"not: [a profile", "https://mirror3.test/sub"};
    EXPECT_FALSE(runTask(w.action.refreshMarlowenProfile(w.stored(8), true)));
    w.hooks.mirrorAnswer = std::nullopt;
    EXPECT_FALSE(runTask(w.action.refreshMarlowenProfile(w.stored(8))));
    EXPECT_EQ(w.stored(8).url, "https://mirror2.test/sub?token=1");
    EXPECT_EQ(readFile(service.file()), validProfileYaml("m"));
    EXPECT_FALSE(w.container->app.isUpdatingProvider(service.updatingKey())());
}

TEST(ProfilesAction, DeletingMovesTheCurrentProfileOnAndStopsAfterTheLast) {
    ProfilesWorld w;
    for (qint64 id : {1, 2, 3}) {
        w.action.putProfile(w.profile(id, QStringLiteral("p%1").arg(id), QString()));
        writeFile(appPath().getProfilePath(QString::number(id)), validProfileYaml());
        writeFile(appPath().getProvidersDirPath(QString::number(id)) + "/proxies/cache", "cached");
    }
    // The list holds 3, 2, 1; profile 1 came first and is current.
    ASSERT_EQ(w.currentId(), 1);

    runTask(w.action.deleteProfile(2));  // not current
    EXPECT_EQ(w.currentId(), 1);
    EXPECT_TRUE(waitUntil([] { return !QFileInfo::exists(appPath().getProvidersDirPath("2")); }));
    EXPECT_FALSE(QFileInfo::exists(appPath().getProfilePath("2")));

    runTask(w.action.deleteProfile(1));  // current, one other remains
    EXPECT_EQ(w.currentId(), 3);
    EXPECT_EQ(w.hooks.stops, 0);

    runTask(w.action.deleteProfile(3));  // the last one
    EXPECT_EQ(w.currentId(), std::nullopt);
    EXPECT_EQ(w.hooks.stops, 1);
    EXPECT_TRUE(waitUntil([] { return !QFileInfo::exists(appPath().getProvidersDirPath("3")); }));
    EXPECT_TRUE(profileFiles().isEmpty());
    settleDatabase(w.database);
    EXPECT_TRUE(runTask(w.database.profilesDao().query().get()).empty());
}

TEST(ProfilesAction, AnUpdateShowsItsFlagAndPassesErrorsOn) {
    ProfilesWorld w;
    Reply slow = subscription(validProfileYaml());
    slow.delay = 300ms;
    w.server.on("/slow", slow);
    Reply failing;
    failing.status = 500;
    w.server.on("/fail", failing);
    Profile edited = w.profile(4, "edited", "/slow");
    w.action.putProfile(w.profile(4, "before", "/slow"));

    bool sawFlag = false;
    auto flag = w.container->app.isUpdatingProvider(edited.updatingKey()).listen([&](bool, bool now) { sawFlag |= now; });
    runTask(w.action.updateProfile(edited, true));
    EXPECT_TRUE(sawFlag);
    EXPECT_FALSE(w.container->app.isUpdatingProvider(edited.updatingKey())());
    EXPECT_EQ(w.stored(4).label, "edited");
    EXPECT_EQ(w.hooks.debouncedApplies, 1);  // it is the current profile

    edited.url = w.server.url("/fail");
    edited.label = "kept";
    EXPECT_THROW(runTask(w.action.updateProfile(edited, true)), AppError);
    EXPECT_FALSE(w.container->app.isUpdatingProvider(edited.updatingKey())());
    EXPECT_EQ(w.stored(4).label, "kept");  // the record stored before the download stays
}

TEST(ProfilesAction, AProfileDeletedDuringItsDownloadStaysDeleted) {
    ProfilesWorld w;
    Reply slow = subscription(validProfileYaml());
    slow.delay = 400ms;
    w.server.on("/slow", slow);
    const Profile p = w.profile(5, "gone", "/slow");
    w.action.putProfile(p);
    auto updating = w.action.updateProfile(p);
    runTask(w.action.deleteProfile(5));
    runTask(std::move(updating));
    EXPECT_FALSE(getProfile(w.profiles(), 5).has_value());
    EXPECT_FALSE(QFileInfo::exists(p.file()));
}

TEST(ProfilesAction, ChoosingTheSelectedProxyAgainWritesNothing) {
    ProfilesWorld w;
    w.action.putProfile(w.profile(6, "p", QString()));
    int changes = 0;
    auto watch = w.container->profiles.listen([&](const auto&, const auto&) { ++changes; });
    w.action.updateCurrentSelectedMap("Proxy", "a");
    EXPECT_EQ(w.stored(6).selectedMap.value("Proxy"), "a");
    EXPECT_EQ(changes, 1);
    w.action.updateCurrentSelectedMap("Proxy", "a");
    EXPECT_EQ(changes, 1);
    w.action.updateCurrentSelectedMap("Proxy", "b");
    EXPECT_EQ(w.stored(6).selectedMap.value("Proxy"), "b");
}
