/*
 * Runs the profile actions against scripted HTTP servers on the loopback interface and checks what
 * they leave behind in the profile list, on disk, in the database, in the dialogs and in the
 * recorded hooks. Each test builds a world of its own, prepares profiles or server answers, starts
 * an action as a coroutine and lets runTask drive it to its end. Where a task has to be seen or
 * disturbed halfway, it is started first, and only later moved into runTask. The timings sit
 * behind a global accessor, so the test that shortens them puts the defaults back.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>

#include "action_test_support.h"
#include "common/timings.h"
#include "core/actions/profiles_action.h"
#include "loopback_servers.h"
#include "models/download_progress.h"
#include "providers/global_state.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
using Reply = ScriptedHttpServer::Reply;

// Members are built in the order they are declared, so the fetcher has to stay above the action
// that is given it. The constructor's body runs last, when the action already exists.
struct ProfilesWorld : ActionWorld {
    ProfilesWorld() { startCore(); }
    NetworkSubscriptionFetcher fetcher;
    ProfilesAction action{*container, fetcher, *core, hooks};
    ScriptedHttpServer server;

    const std::vector<Profile>& profiles() const { return container->profiles.get(); }
    std::optional<qint64> currentId() const { return container->settings.currentProfileIdProvider(); }
    // Dereferences the lookup without a check, so the id must be in the list. Where a profile may
    // be gone, a test calls getProfile itself.
    Profile stored(qint64 id) const { return *getProfile(profiles(), id); }

    // Overwrites the id that Profile::normal gave, so that a test can name the profile's file and
    // look the record up later. An empty path leaves the URL empty: a profile with nothing to
    // download.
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

// Lists plain files only, so a directory beside them does not disturb the checks for emptiness.
QStringList profileFiles() { return QDir(appPath().profilesPath()).entryList(QDir::Files); }
}  // namespace

TEST(ProfilesAction, ASubscriptionBecomesTheFirstAndCurrentProfile) {
    ProfilesWorld w;
    // The route is registered without a query, yet has to answer "/sub?token=abc" too. The two
    // headers feed the profile: the four numbers become its SubscriptionInfo in the same order,
    // and the file name becomes its label.
    w.server.on("/sub", subscription(validProfileYaml(),
                                     {{"subscription-userinfo", "upload=100; download=200; total=1000; expire=1893456000"},
                                      {"content-disposition", "attachment; filename=\"Home\""}}));
    // The start page must differ from the profiles page, or the check after the add would prove
    // nothing.
    ASSERT_EQ(w.container->app.currentPageLabelProvider(), PageLabel::dashboard);
    LogRecorder logs;
    runTask(w.action.addProfileFormURL(w.server.url("/sub?token=abc")));

    // What was open above the home closes, the profiles page shows, and the user hears which profile came in.
    EXPECT_EQ(w.hooks.popsToHome, 1);
    EXPECT_EQ(w.container->app.currentPageLabelProvider(), PageLabel::profiles);
    EXPECT_TRUE(logs.contains("message: Profile \"Home\" added"));
    EXPECT_TRUE(globalState().dialogs().dialogs()().empty()) << "the progress is gone with the download";
    ASSERT_EQ(w.profiles().size(), 1u);
    // A copy, not a reference: the second add changes the list, and the first id is still needed
    // after that.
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

    // The same subscription again: a label of its own, named so in the notice; the current profile stays.
    runTask(w.action.addProfileFormURL(w.server.url("/sub?token=abc")));
    // A new profile goes to the front, so index 0 is the second one. "Home" is taken by then, and
    // the label gets "(1)" behind it.
    ASSERT_EQ(w.profiles().size(), 2u);
    EXPECT_EQ(w.profiles()[0].label, "Home(1)");
    EXPECT_TRUE(logs.contains("message: Profile \"Home(1)\" added"));
    EXPECT_EQ(w.currentId(), first.id);
    // The list can be ahead of the database, so the rows are counted only once the database has
    // settled.
    settleDatabase(w.database);
    EXPECT_EQ(runTask(w.database.profilesDao().query().get()).size(), 2u);
}

TEST(ProfilesAction, AFailedAddSaysWhatHappenedInAMessageAndStoresNothing) {
    // Both limits are set before the first download and come back in the expected texts: 200 ms is
    // shown as "0.2 s" and 600 ms as "0.6 s".
    timings().subscriptionStallTimeout = 200ms;
    timings().subscriptionDownloadLimit = 600ms;
    ProfilesWorld w;
    Reply notFound;
    notFound.status = 404;
    w.server.on("/gone", notFound);
    w.server.on("/broken", subscription("this: [is not a profile"));
    Reply silent;
    silent.never = true;
    w.server.on("/silent", silent);
    // A pause of 20 ms stays far below the stall limit of 200 ms, so only the limit of 600 ms on
    // the whole download can end this one.
    Reply trickle = subscription(QByteArray(100000, '#'));
    trickle.trickle = 20ms;  // never silent for long, never done
    w.server.on("/trickle", trickle);
    // Nobody listens on the port of a closed server; nobody here trusts this one's certificate.
    QString refused;
    {
        // The port has to be read while the server still listens. The inner scope then destroys
        // the server, so that nothing answers there when the case runs.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        refused = QStringLiteral("http://127.0.0.1:%1/sub").arg(closed.serverPort());
    }
    ScriptedHttpServer untrusted(testServerTls());
    untrusted.on("/sub", subscription(validProfileYaml()));
    struct Case {
        QString url;
        QString text;
    };
    // Each text has two lines: a general one for the kind of failure and one that names the cause.
    // The first four cases share the network line, and only the second line tells them apart.
    // Names under ".invalid" are reserved and do not resolve, so that case needs no real host.
    const Case cases[] = {
        {w.server.url("/gone"),
         "Network is unstable. Check your connection and try again.\nThe server answered with HTTP status 404."},
        {refused, "Network is unstable. Check your connection and try again.\nThe server refused the connection."},
        {"http://vantrel-test.invalid/sub",
         "Network is unstable. Check your connection and try again.\nThe server's name could not be resolved."},
        {untrusted.url("/sub"),
         "Network is unstable. Check your connection and try again.\nThe secure (TLS) connection to the server failed."},
        {w.server.url("/broken"), "Could not read the configuration. Update your subscription or contact support.\n"
                                  "The downloaded file is not a valid profile."},
        {w.server.url("/silent"), "Connection timed out. Please try again later.\nNo data arrived for 0.2 s."},
        {w.server.url("/trickle"), "Connection timed out. Please try again later.\nThe download did not finish within 0.6 s."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        runTask(w.action.addProfileFormURL(c.url), 10s);
        // The progress closed before the message opened: only the message is left.
        const auto dialogs = globalState().dialogs().dialogs()();
        ASSERT_EQ(dialogs.size(), 1u);
        const DialogRequest& message = dialogs.back();
        EXPECT_EQ(message.kind, DialogRequest::Kind::message);
        EXPECT_EQ(message.title, "Add Profile");
        EXPECT_EQ(message.text, c.text);
        EXPECT_FALSE(message.cancelable) << "a message with one button, not a question";
        // The message has to be closed here, or the next case would find two dialogs and fail its
        // size check.
        globalState().dialogs().close(message.id, QVariant(true));
    }
    // Checked once after all seven cases: a profile stored by one of them would still be in the
    // list, and its file still on disk.
    EXPECT_TRUE(w.profiles().empty());
    EXPECT_EQ(w.currentId(), std::nullopt);
    EXPECT_TRUE(profileFiles().isEmpty());
    // The timings are shared by the whole process, so tests that run later need the defaults
    // again.
    timings() = Timings{};
}

TEST(ProfilesAction, TheProgressShowsTheBytesAndItsCancelEndsTheAddQuietly) {
    ProfilesWorld w;
    // The 100000 bytes of padding, sent in pieces with a pause of 5 ms, keep the download running
    // long enough to be looked at and cancelled.
    Reply trickle = subscription(validProfileYaml() + QByteArray(100000, '#'));
    trickle.trickle = 5ms;
    w.server.on("/trickle", trickle);
    LogRecorder logs;
    // The task is held, not awaited, so that the test can look at the dialog while the download
    // runs. It is finished further down by runTask.
    auto adding = w.action.addProfileFormURL(w.server.url("/trickle?token=abc"));

    ASSERT_TRUE(waitUntil([] { return globalState().dialogs().dialogs()().size() == 1; }));
    // A copy, because the request leaves the dialog list once the add is cancelled.
    const DialogRequest shown = globalState().dialogs().dialogs()().front();
    EXPECT_EQ(shown.kind, DialogRequest::Kind::custom);
    EXPECT_EQ(shown.view, "DownloadProgressDialog");
    EXPECT_EQ(shown.properties.value("title"), "Add Profile");
    EXPECT_EQ(shown.properties.value("cancelText"), "Cancel");
    EXPECT_FALSE(shown.cancelable) << "a tap beside it does not hide a running download";
    // A QPointer turns null when its object is destroyed, so the check at the end can ask for that
    // without touching a dead object.
    QPointer<DownloadProgress> progress = qobject_cast<DownloadProgress*>(shown.properties.value("progress").value<QObject*>());
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(globalState().loading(LoadingTag::profiles).get());
    ASSERT_TRUE(waitUntil([&] { return progress->receivedBytes() >= 200; }));
    EXPECT_TRUE(progress->text().startsWith("Downloading the profile… ")) << progress->text().toStdString();

    // Calls by name, so cancel must stay a slot or an invokable method. If it were neither, the
    // call would only return false and the download would go on.
    QMetaObject::invokeMethod(progress, "cancel");  // as the view's button does
    // To the caller a cancel is no error: the task ends without raising.
    runTask(std::move(adding), 5s);
    EXPECT_TRUE(globalState().dialogs().dialogs()().empty()) << "no progress left, and no error to read";
    EXPECT_FALSE(logs.contains("message: "));
    EXPECT_TRUE(w.profiles().empty());
    EXPECT_TRUE(profileFiles().isEmpty());
    // The object may live a little longer than its dialog, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return progress.isNull(); })) << "the progress goes with its dialog";
}

TEST(ProfilesAction, TheAutomaticPassUpdatesOnlyDueProfiles) {
    ProfilesWorld w;
    // These routes all answer well, so a count of zero later means that the pass skipped the
    // profile, not that its download failed.
    for (const char* path : {"/due", "/never", "/recent", "/off", "/empty"}) w.server.on(path, subscription(validProfileYaml()));
    Reply failing;
    failing.status = 500;
    w.server.on("/fail", failing);
    w.hooks.serviceHost = "service.test";

    const QDateTime now = QDateTime::currentDateTime();
    // The interval is left at its default here and for "recent". An update 86401 s ago is due, one
    // 86370 s ago is not, so the two lie just either side of one day.
    Profile due = w.profile(1, "due", "/due");
    due.lastUpdateDate = now.addSecs(-86400 - 1);
    // It has no date of a last update, and that alone makes it due, even with an interval of 365
    // days.
    Profile never = w.profile(2, "never", "/never");
    never.autoUpdateDuration = std::chrono::hours(24 * 365);
    Profile recent = w.profile(3, "recent", "/recent");
    // The 30 s left are room for the test itself: with a smaller margin a slow run could make this
    // profile due.
    recent.lastUpdateDate = now.addSecs(-86400 + 30);
    Profile off = w.profile(4, "off", "/off");
    off.autoUpdate = false;
    Profile empty = w.profile(5, "empty", QString());
    // Its host equals the hook's serviceHost, which sends it to the mirrors instead of to a plain
    // download.
    Profile service = w.profile(6, "service", QString());
    service.url = "https://service.test/sub?token=1";
    Profile fail = w.profile(7, "fail", "/fail");
    // Put in reverse: the list holds the newest first, so the failing one comes first.
    for (const Profile& p : {due, never, recent, off, empty, service, fail}) w.action.putProfile(p);
    w.container->settings.currentProfileIdProvider.set(due.id);
    LogRecorder logs;

    runTask(w.action.autoUpdateProfiles());

    // The failure at the head of the list does not end the pass: the profiles behind it are still
    // fetched.
    EXPECT_EQ(w.server.count("/fail"), 1);
    EXPECT_EQ(w.server.count("/due"), 1);
    EXPECT_EQ(w.server.count("/never"), 1);
    EXPECT_EQ(w.server.count("/recent"), 0);
    EXPECT_EQ(w.server.count("/off"), 0);
    // The hook saw exactly one URL, the stored one. The empty profile has none and appears neither
    // here nor on the server.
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
    // The mirror's answer below has only bytes and a URL, so these four numbers must survive the
    // refresh.
    service.subscriptionInfo = SubscriptionInfo{1, 2, 3, 4};
    w.action.putProfile(service);

    // The URL in the answer is that of the mirror that replied, and it replaces the one stored in
    // the profile.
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
    // The flag has to fall on the failing ways out too, or the profile would go on showing as
    // being updated.
    EXPECT_FALSE(w.container->app.isUpdatingProvider(service.updatingKey())());
}

TEST(ProfilesAction, DeletingMovesTheCurrentProfileOnAndStopsAfterTheLast) {
    ProfilesWorld w;
    // The files are written by hand because these profiles have no URL. The cache file sits two
    // levels down, so removing the providers directory has to work on a tree that is not empty.
    for (qint64 id : {1, 2, 3}) {
        w.action.putProfile(w.profile(id, QStringLiteral("p%1").arg(id), QString()));
        writeFile(appPath().getProfilePath(QString::number(id)), validProfileYaml());
        writeFile(appPath().getProvidersDirPath(QString::number(id)) + "/proxies/cache", "cached");
    }
    // The list holds 3, 2, 1; profile 1 came first and is current.
    ASSERT_EQ(w.currentId(), 1);

    // The providers directory may outlive the task that deletes the profile, so its end is waited
    // for.
    runTask(w.action.deleteProfile(2));  // not current
    EXPECT_EQ(w.currentId(), 1);
    EXPECT_TRUE(waitUntil([] { return !QFileInfo::exists(appPath().getProvidersDirPath("2")); }));
    EXPECT_FALSE(QFileInfo::exists(appPath().getProfilePath("2")));

    // The list is 3, 1 at this point. Profile 3 takes over as current, and with a successor there
    // is no stop.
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

// A row the database keeps: the caller hears of it, and the profile, back in
// the list, keeps its file.
TEST(ProfilesAction, ADeletionTheDatabaseRefusesRaisesAndKeepsTheFile) {
    ProfilesWorld w;
    w.action.putProfile(w.profile(1, QStringLiteral("p1"), QString()));
    writeFile(appPath().getProfilePath("1"), validProfileYaml());
    // The row has to be written before the database closes. The put is then complete, and the
    // deletion is the step that fails.
    settleDatabase(w.database);
    w.database.close();
    EXPECT_THROW(runTask(w.action.deleteProfile(1)), AppError);
    ASSERT_EQ(w.profiles().size(), 1u);
    EXPECT_EQ(w.profiles().front().id, 1);
    // Something that must not happen can only be given time: a removal running late would show
    // within these 100 ms.
    spinFor(100ms);
    EXPECT_TRUE(QFileInfo::exists(appPath().getProfilePath("1")));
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
    // The stored record has the same id but another label, so finding "edited" later proves that
    // the update replaced the record.
    w.action.putProfile(w.profile(4, "before", "/slow"));

    bool sawFlag = false;
    // The flag is down again when runTask returns, so only a listener can see it raised. The
    // returned subscription has to stay in scope for as long as the update runs.
    auto flag = w.container->app.isUpdatingProvider(edited.updatingKey()).listen([&](bool, bool now) { sawFlag |= now; });
    runTask(w.action.updateProfile(edited, true));
    EXPECT_TRUE(sawFlag);
    EXPECT_FALSE(w.container->app.isUpdatingProvider(edited.updatingKey())());
    EXPECT_EQ(w.stored(4).label, "edited");
    EXPECT_EQ(w.hooks.debouncedApplies, 1);  // it is the current profile

    edited.url = w.server.url("/fail");
    edited.label = "kept";
    // The update raises and still lowers its flag.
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
    // The order matters: the answer takes 400 ms, so the deletion falls between the request and
    // its answer.
    auto updating = w.action.updateProfile(p);
    runTask(w.action.deleteProfile(5));
    // The update ends without raising although its profile is gone. A late write would bring back
    // the record or the file, and both are checked.
    runTask(std::move(updating));
    EXPECT_FALSE(getProfile(w.profiles(), 5).has_value());
    EXPECT_FALSE(QFileInfo::exists(p.file()));
}

TEST(ProfilesAction, ChoosingTheSelectedProxyAgainWritesNothing) {
    ProfilesWorld w;
    w.action.putProfile(w.profile(6, "p", QString()));
    int changes = 0;
    // Listening starts after the put, so that the put itself is not counted.
    auto watch = w.container->profiles.listen([&](const auto&, const auto&) { ++changes; });
    w.action.updateCurrentSelectedMap("Proxy", "a");
    EXPECT_EQ(w.stored(6).selectedMap.value("Proxy"), "a");
    EXPECT_EQ(changes, 1);
    // The map already holds "a" for this group, so the list is not set again and the count stays
    // at 1.
    w.action.updateCurrentSelectedMap("Proxy", "a");
    EXPECT_EQ(changes, 1);
    w.action.updateCurrentSelectedMap("Proxy", "b");
    EXPECT_EQ(w.stored(6).selectedMap.value("Proxy"), "b");
}
