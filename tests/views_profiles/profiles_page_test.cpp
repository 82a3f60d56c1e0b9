/*
 * Drives the profiles page model through updates, exports, deletions and list changes, and checks
 * the page state together with the files, requests and dialogs that result. Each test builds a
 * ProfilesRig first, because the model works on the dependencies the rig registers, and stores its
 * profiles through the rig's action. Network results come from scripted replies, and request
 * counts show which address was used. A task that asks for confirmation is started, its dialog
 * answered, and only then run to its end.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "common/app_path.h"
#include "profiles_rig.h"
#include "views/profiles/profiles_logic.h"
#include "views/profiles/profiles_page_model.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// Names of plain files only; a provider folder left under this path would not be listed.
QStringList profileFiles() { return QDir(appPath().profilesPath()).entryList(QDir::Files); }
}  // namespace

TEST(ProfilesPage, UpdateAllStoresTheGoodOnesAndListsTheOneFailure) {
    ProfilesRig w;
    w.server.on("/a", subscriptionReply(validProfileYaml("a2")));
    w.server.on("/b", subscriptionReply(validProfileYaml("b2")));
    w.server.on("/fail", subscriptionReply("gone", 500));
    // Put in reverse: the list holds the newest first.
    for (const Profile& p : {w.profile(4, "file", QString()), w.profile(3, "broken", "/fail"), w.profile(2, "b", "/b"),
                             w.profile(1, "a", "/a")})
        w.action.putProfile(p);
    // Known content, so that an update which wrongly touched this profile would show as a
    // difference below.
    writeFile(w.stored(4).file(), validProfileYaml("mine"));
    bool fileFlagged = false;
    auto watch = w.container->app.isUpdatingProvider(w.stored(4).updatingKey()).listen([&](bool, bool now) {
        // Latched with |=, so a flag that was raised and lowered again during the run is still
        // noticed.
        fileFlagged |= now;
    });

    ProfilesPageModel model;
    QSignalSpy flag(&model, &ProfilesPageModel::updatingAllChanged);
    // The task runs up to its first wait at once, which is why the flag is already up on the next
    // line, before runTask.
    auto running = model.runUpdateAll();
    EXPECT_TRUE(model.updatingAll());
    model.updateAll();  // a second press while one runs does nothing
    runTask(std::move(running), std::chrono::seconds(20));
    EXPECT_FALSE(model.updatingAll());
    // One change up and one down. A second run let in by the extra press would have added more.
    EXPECT_EQ(flag.count(), 2);

    EXPECT_EQ(readFile(w.stored(1).file()), validProfileYaml("a2"));
    EXPECT_EQ(readFile(w.stored(2).file()), validProfileYaml("b2"));
    EXPECT_EQ(readFile(w.stored(4).file()), validProfileYaml("mine"));
    EXPECT_FALSE(fileFlagged) << "a file profile is not updated";
    // One request for each subscription: the ignored press sent none, and the failing address was
    // not tried again.
    EXPECT_EQ(w.server.count("/a") + w.server.count("/b") + w.server.count("/fail"), 3);
    // The failed profile must lower its flag as well, or its card would go on showing an update.
    for (qint64 id : {1, 2, 3}) EXPECT_FALSE(w.container->app.isUpdatingProvider(w.stored(id).updatingKey())());

    const auto dialogs = globalState().dialogs().dialogs()();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].view, "UpdatingMessagesDialog");
    const QVariantList rows = dialogs[0].properties.value("messages").toList();
    // Only the failure gets a row. The two successes and the skipped file profile leave no
    // message.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toMap().value("label"), "broken");
    EXPECT_TRUE(rows[0].toMap().value("message").toString().contains("500")) << rows[0].toMap().value("message").toString().toStdString();
}

TEST(ProfilesPage, ACardUpdatesAnotherSubscriptionFromItsOwnAddressOnly) {
    ProfilesRig w;
    // Sets the host that marks an address as the service's own. The hooks record what goes to its
    // mirrors and the loopback server counts direct requests, so together they show the route
    // taken.
    w.hooks.serviceHost = "service.test";
    w.server.on("/own", subscriptionReply(validProfileYaml("own")));
    Profile own = w.profile(1, "third party", "/own?token=secret");
    Profile service = w.profile(2, "service", QString());
    service.url = "https://service.test/sub?token=1";
    w.action.putProfile(own);
    w.action.putProfile(service);
    ProfilesPageModel model;

    EXPECT_TRUE(runTask(model.runUpdateProfile(1)));
    // Counted by path alone, without the query that the stored address carries.
    EXPECT_EQ(w.server.count("/own"), 1);
    EXPECT_TRUE(w.hooks.fetchedUrls.empty()) << "the service's mirrors never see a third party's link";
    EXPECT_EQ(readFile(own.file()), validProfileYaml("own"));
    // The update replaces the file's content but must keep the address, query included, or the
    // next update would ask for something else.
    EXPECT_EQ(w.stored(1).url, own.url);

    // The service's own profile goes through its mirrors; none answering is a notice.
    LogRecorder logs;
    EXPECT_FALSE(runTask(model.runUpdateProfile(2)));
    // The whole address is handed over once, and the direct count below stays at 1 from the first
    // update.
    EXPECT_EQ(w.hooks.fetchedUrls, std::vector<QString>{service.url});
    EXPECT_EQ(w.server.count("/own"), 1);
    EXPECT_TRUE(logs.contains("message: Could not update the subscription, please try again later"));

    // A file profile has nothing to update.
    w.action.putProfile(w.profile(3, "file", QString()));
    EXPECT_FALSE(runTask(model.runUpdateProfile(3)));
}

TEST(ProfilesPage, AnExportProposesASafeNameAndWritesTheFile) {
    ProfilesRig w;
    auto owned = std::make_unique<RecordingPicker>();
    // The installed picker owns the object; this plain pointer is kept to script answers and read
    // the offered name until the picker is taken out at the end.
    RecordingPicker* chooser = owned.get();
    installPicker(std::move(owned));
    w.action.putProfile(w.profile(7, "../a:b/c*", QString()));
    writeFile(w.stored(7).file(), validProfileYaml("x"));
    ProfilesPageModel model;
    LogRecorder logs;

    chooser->answer = std::nullopt;  // cancelled: nothing said
    EXPECT_FALSE(runTask(model.runExport(7)));
    // The slashes, the colon and the star drop out of "../a:b/c*". The name is offered before the
    // answer is known, so it is recorded even on a cancel.
    EXPECT_EQ(chooser->suggested, "..abc");
    EXPECT_FALSE(logs.contains("message: Export Success"));

    const QString target = tempRoot() + "/out/profile.yaml";
    chooser->answer = target;
    EXPECT_TRUE(runTask(model.runExport(7)));
    EXPECT_EQ(readFile(target), validProfileYaml("x"));
    EXPECT_TRUE(logs.contains("message: Export Success"));

    // A label of nothing but separators proposes the id.
    w.action.putProfile(w.profile(8, "//", QString()));
    EXPECT_TRUE(runTask(model.runExport(8)));
    EXPECT_EQ(chooser->suggested, "8");
    // Takes the scripted picker out so its answers do not reach a later test; the plain pointer
    // must not be used after this.
    installPicker(nullptr);
}

TEST(ProfilesPage, DeletingAsksThenMovesTheCurrentProfileOnAndStopsAfterTheLast) {
    ProfilesRig w;
    for (qint64 id : {1, 2}) {
        w.action.putProfile(w.profile(id, QStringLiteral("p%1").arg(id), QString()));
        writeFile(appPath().getProfilePath(QString::number(id)), validProfileYaml());
        writeFile(appPath().getProvidersDirPath(QString::number(id)) + "/proxies/cache", "cached");
    }
    // The first profile stored became current without being chosen. The steps below rely on that
    // when they delete 1 and expect 2 to take over.
    ASSERT_EQ(w.currentId(), 1);
    ProfilesPageModel model;

    // The task stops at its question, so the dialog has to be answered before runTask; the other
    // way round it would wait for an answer that never comes.
    auto declined = model.runDelete(1);
    const DialogRequest asked = w.answerDialog(false);
    runTask(std::move(declined));
    EXPECT_EQ(asked.title, "tip");
    EXPECT_EQ(asked.text, "Are you sure you want to delete the current Profile?");
    EXPECT_EQ(w.profiles().size(), 2u);

    auto deleting = model.runDelete(1);
    w.answerDialog(true);
    runTask(std::move(deleting));
    EXPECT_EQ(w.currentId(), 2);
    EXPECT_EQ(model.currentProfileId(), "2");
    // Another profile was there to take over, so nothing is stopped. The count goes to 1 only when
    // the last one is deleted.
    EXPECT_EQ(w.hooks.stops, 0);

    auto last = model.runDelete(2);
    w.answerDialog(true);
    runTask(std::move(last));
    EXPECT_EQ(w.currentId(), std::nullopt);
    EXPECT_EQ(w.hooks.stops, 1);
    EXPECT_EQ(model.count(), 0);
    // Polled, because the provider folder may still be there when the delete task ends.
    EXPECT_TRUE(waitUntil([] { return !QFileInfo::exists(appPath().getProvidersDirPath("2")); }));
    EXPECT_TRUE(profileFiles().isEmpty());
}

TEST(ProfilesPage, CardsChangeRowByRow) {
    ProfilesRig w;
    ProfilesPageModel model;
    // Attached while the model is still empty, so it watches every later change and aborts the run
    // if a signal and the rows disagree.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Must stay at zero to the end: a reset would give the right rows too, but not row by row.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    Profile a = w.profile(1, "a", "/a");
    a.subscriptionInfo = SubscriptionInfo{1, 2, 100, 0};
    w.action.putProfile(a);
    w.action.putProfile(w.profile(2, "", QString()));
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(inserted.count(), 2);
    const QModelIndex first = model.index(0);
    // The newest profile comes first, so 2 is at row 0 and 1, stored earlier and still current, at
    // row 1.
    EXPECT_EQ(first.data(ProfilesPageModel::IdRole), "2");
    EXPECT_EQ(first.data(ProfilesPageModel::LabelRole), "2") << "a blank label shows the id";
    EXPECT_FALSE(first.data(ProfilesPageModel::IsUrlRole).toBool());
    EXPECT_FALSE(first.data(ProfilesPageModel::IsCurrentRole).toBool());
    const QModelIndex second = model.index(1);
    EXPECT_TRUE(second.data(ProfilesPageModel::IsCurrentRole).toBool());
    EXPECT_EQ(second.data(ProfilesPageModel::SubscriptionInfoRole).toMap().value("total"), 100);

    changed.clear();
    w.container->app.isUpdatingProvider(a.updatingKey()).set(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    // The third signal argument lists the changed roles. Just the updating role may be named, so
    // the rest of the card is not refreshed.
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{ProfilesPageModel::UpdatingRole});
    EXPECT_TRUE(model.index(1).data(ProfilesPageModel::UpdatingRole).toBool());

    changed.clear();
    model.setCurrent("2");
    EXPECT_EQ(w.currentId(), 2);
    EXPECT_EQ(changed.count(), 2) << "the old and the new current card";
    model.setCurrent("99");  // no such profile
    EXPECT_EQ(w.currentId(), 2);

    // Goes through the action and not the page, so no confirmation dialog opens.
    runTask(w.action.deleteProfile(1));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(reset.count(), 0);
}
