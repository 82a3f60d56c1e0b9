#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QUrlQuery>

#include "l10n/app_localizations.h"
#include "marlowen/session/subscription_import.h"
#include "providers/global_state.h"
#include "session_rig.h"
#include "support/test_support.h"
#include "views/account/account_models.h"

// The account pages' view models over the app's service session, against
// the stand-in service (and the stand-in core for the imports).

namespace vantrel::test {
namespace {

// The account with the trial still open; the onboarding tests expect the eligible display for it.
const QString kBob = QStringLiteral("bob@marlowen.example");
const QString kBobPassword = QStringLiteral("another horse 2");
// No plan, the trial used, no invite code.
const QString kCarol = QStringLiteral("carol@marlowen.example");
// Must equal the password written out in accountSeed, which creates this account; otherwise signIn
// fails.
const QString kCarolPassword = QStringLiteral("carol's horse 3");

const AppLocalizations& modelTexts() { return AppLocalizations::current(); }

// Builds on the seed from seedWith, adds the third account, and runs the caller's change last, so
// that change can override anything set before it.
Json accountSeed(const std::function<void(Json&)>& more = {}) {
    return seedWith([&more](Json& seed) {
        seed["users"].push_back(Json{{"email", "carol@marlowen.example"}, {"password", "carol's horse 3"},
                                     {"trial_used", true}, {"commission_balance", 0}});
        // Calling an empty std::function throws, and the default argument is empty.
        if (more) more(seed);
    });
}

// The session the models find, for as long as the rig lives.
struct AccountRig : SessionRig {
    // The order matters: the core and the session are started before the session is published, so
    // a model that finds it finds it running.
    explicit AccountRig(std::optional<Json> seed = accountSeed()) : SessionRig(std::move(seed)) {
        world.startCore();
        start();
        setMarlowenSession(&session());
    }
    // This body runs before the SessionRig part is destroyed, so the global pointer is withdrawn
    // before it could dangle.
    ~AccountRig() { setMarlowenSession(nullptr); }

    // The assertion returns from this helper only. A failed login marks the test as failed, but
    // the calling test carries on.
    void signIn(const QString& email, const QString& password) {
        ASSERT_TRUE(runTask(auth().login(email, password))) << email.toStdString();
    }
    // Requests on any mirror whose path ends with `path`.
    std::vector<Json> requests(const std::string& path) {
        // The result is grouped by mirror, so its order is not the order in time when several
        // mirrors were asked. A request without a path counts as an empty one and does not match.
        std::vector<Json> found;
        for (int mirror = 1; mirror <= 4; ++mirror)
            for (const Json& request : service.journal(mirror))
                if (request.value("path", "").ends_with(path)) found.push_back(request);
        return found;
    }
    // Picks out the profiles that the importer itself recognises as its own, leaving any others in
    // the container aside.
    std::vector<Profile> serviceProfiles() {
        std::vector<Profile> found;
        for (const Profile& profile : world.container->profiles.get())
            if (session().subscriptionImport()->isMarlowenProfile(profile)) found.push_back(profile);
        return found;
    }
    // True only for exactly one service profile that is also the current one, so a second import
    // that added a profile instead of replacing it fails here. The size test comes first because
    // front() needs an element.
    bool currentIsServiceProfile() {
        const std::vector<Profile> services = serviceProfiles();
        return services.size() == 1 && world.container->settings.currentProfileIdProvider() == services.front().id;
    }
};

// The text is the first argument of each recorded signal.
QStringList toasts(const QSignalSpy& spy) {
    QStringList texts;
    for (const QList<QVariant>& call : spy) texts << call.at(0).toString();
    return texts;
}

// ---- user center --------------------------------------------------------------------------

TEST(UserCenter, FollowsTheSignInAndReadsTheBalanceOnce) {
    AccountRig rig;
    // Made before the sign-in on purpose: title, plan and figures have to follow the session in a
    // model that already exists.
    UserCenterModel before;
    EXPECT_EQ(before.title(), modelTexts().mwNotSignedIn());
    EXPECT_EQ(before.planLine(), modelTexts().mwNoPlan());
    EXPECT_EQ(before.dataLeft(), QStringLiteral("—"));
    EXPECT_EQ(before.expiry(), QStringLiteral("—"));
    EXPECT_EQ(before.balance(), QStringLiteral("—"));

    QSignalSpy titles(&before, &UserCenterModel::titleChanged);
    rig.signIn(kEmail, kPassword);
    EXPECT_EQ(before.title(), kEmail);
    // The whole sign-in may announce the title just once.
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(before.planLine(), modelTexts().mwCurrentPlanWith(QStringLiteral("Basic")));
    // 100 GB less 1 GB up and 3 GB down.
    EXPECT_EQ(before.dataLeft(), QStringLiteral("96.0 GB"));
    EXPECT_EQ(before.expiry(), QDateTime::currentDateTime().addDays(20).toString(QStringLiteral("yyyy-MM-dd")));
    // The page made before the sign-in read no balance, and reads none later.
    EXPECT_EQ(before.balance(), QStringLiteral("—"));

    // Without this the count at the end could include requests made before the second model.
    rig.service.clearJournal();
    UserCenterModel after;
    // The balance arrives some time after construction, so the test has to wait before it reads
    // the text.
    ASSERT_TRUE(waitUntil([&] { return after.balanceCents().has_value(); }));
    EXPECT_EQ(after.balance(), QStringLiteral("¥100.00"));
    EXPECT_EQ(rig.requests("/user/info").size(), 1u);
}

TEST(UserCenter, ResetRefreshesTheAccountThenImportsTheNewLinkOnce) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    // A first import gives the reset a profile to deal with; the later check for a single service
    // profile would mean less without it.
    ASSERT_TRUE(runTask(rig.session().subscriptionImport()->importMarlowenSubscription()));
    const QString oldUrl = rig.auth().get().subscribeUrl.value_or(QString());
    ASSERT_FALSE(oldUrl.isEmpty());

    UserCenterModel center;
    QSignalSpy toast(&center, &UserCenterModel::toast);
    rig.service.clearJournal();
    runTask(center.resetSubscriptionAsync());

    const QString newUrl = rig.auth().get().subscribeUrl.value_or(QString());
    EXPECT_NE(newUrl, oldUrl);
    // The reset and the account refresh together must lead to one download, not one each.
    EXPECT_EQ(subscriptionDownloads(rig.service), 1);
    ASSERT_TRUE(rig.currentIsServiceProfile());
    // Only the token is compared, so the rest of the two addresses may differ.
    const QString newToken = QUrlQuery(QUrl(newUrl)).queryItemValue(QStringLiteral("token"));
    EXPECT_EQ(QUrlQuery(QUrl(rig.serviceProfiles().front().url)).queryItemValue(QStringLiteral("token")), newToken);
    // The account was read again before the download.
    const Json journal = rig.service.journal(1);
    // Positions in the first mirror's journal stand for time here. If the download came before the
    // refresh, it would be made with the link held from before the reset.
    std::vector<std::string> order;
    for (const Json& request : journal) order.push_back(request.value("path", ""));
    const auto refresh = std::find_if(order.begin(), order.end(), [](const std::string& p) { return p.ends_with("/user/getSubscribe"); });
    const auto download = std::find_if(order.begin(), order.end(), [](const std::string& p) { return p.ends_with("/client/subscribe"); });
    ASSERT_NE(refresh, order.end());
    EXPECT_LT(refresh - order.begin(), download - order.begin());
    // The notice comes after the import.
    EXPECT_EQ(toasts(toast), QStringList{modelTexts().mwSubscriptionResetFetching()});
}

TEST(UserCenter, AFailedResetShowsItsMessageAndImportsNothing) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    UserCenterModel center;
    QSignalSpy toast(&center, &UserCenterModel::toast);
    // All four mirrors give the same answer, so the message does not depend on which one the
    // session asks.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.answer(mirror, 400, R"({"message":"Too many resets today"})");
    runTask(center.resetSubscriptionAsync());
    EXPECT_EQ(toasts(toast), QStringList{QStringLiteral("Too many resets today")});
    EXPECT_EQ(subscriptionDownloads(rig.service), 0);
    EXPECT_TRUE(rig.serviceProfiles().empty());
}

TEST(UserCenter, PasswordChangeChecksTheFormThenSignsInWithTheNewPassword) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    // Kept to show later that the password change leaves the current sign-in as it was.
    const QString token = *rig.auth().get().authData;
    UserCenterModel center;
    QSignalSpy toast(&center, &UserCenterModel::toast);
    rig.service.clearJournal();

    // Refused by the form: nothing is sent.
    runTask(center.changePasswordAsync(kPassword, QStringLiteral("1234567"), QStringLiteral("1234567")));
    // The new password has 11 characters, so the length passes and only the confirmation can be at
    // fault.
    runTask(center.changePasswordAsync(kPassword, QStringLiteral("new horse 4"), QStringLiteral("new horse 5")));
    EXPECT_EQ(toasts(toast), QStringList({modelTexts().mwNewPasswordTooShort(), modelTexts().mwPasswordsDoNotMatch()}));
    EXPECT_TRUE(rig.requests("/user/changePassword").empty());

    // A wrong current password: the service's message, the old password still works.
    toast.clear();
    runTask(center.changePasswordAsync(QStringLiteral("not the password"), QStringLiteral("new horse 4"),
                                       QStringLiteral("new horse 4")));
    // One notice is required, but its wording is left to the service; it just must not be the
    // success text.
    ASSERT_EQ(toast.count(), 1);
    EXPECT_NE(toasts(toast).front(), modelTexts().mwPasswordChanged());

    toast.clear();
    runTask(center.changePasswordAsync(kPassword, QStringLiteral("new horse 4"), QStringLiteral("new horse 4")));
    EXPECT_EQ(toasts(toast), QStringList{modelTexts().mwPasswordChanged()});
    // The two are the attempt with the wrong current password and the one that succeeded; the
    // attempts stopped by the form add none.
    EXPECT_EQ(rig.requests("/user/changePassword").size(), 2u);
    // Still signed in with the same sign-in.
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    EXPECT_EQ(rig.auth().get().authData, token);

    // Signed out first, so that both logins have to be decided by the password: the old one must
    // fail and the new one work.
    rig.auth().logout();
    EXPECT_FALSE(runTask(rig.auth().login(kEmail, kPassword)));
    EXPECT_TRUE(runTask(rig.auth().login(kEmail, QStringLiteral("new horse 4"))));
    // The journal keeps no password.
    for (const Json& request : rig.requests("/user/changePassword"))
        EXPECT_EQ(request.dump().find("new horse 4"), std::string::npos);
}

TEST(UserCenter, SignOutRemovesTheServiceProfilesThenTheSignIn) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    ASSERT_TRUE(runTask(rig.session().subscriptionImport()->importMarlowenSubscription()));
    // Makes sure there is a profile to remove, or the empty list after the sign-out would prove
    // nothing.
    ASSERT_EQ(rig.serviceProfiles().size(), 1u);
    UserCenterModel center;
    QSignalSpy left(&center, &UserCenterModel::signedOut);
    runTask(center.signOutAsync());
    EXPECT_TRUE(rig.serviceProfiles().empty());
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedOut);
    EXPECT_EQ(left.count(), 1);
    // The title falls back without a new model, the reverse of what a sign-in does.
    EXPECT_EQ(center.title(), modelTexts().mwNotSignedIn());
}

// A sign-in the protected store cannot remove would come back at the next
// start: the page says so and stays, signed in.
TEST(UserCenter, ASignOutThatCannotRemoveTheStoredSignInSaysSoAndStays) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    // The token reaches the store some time after the login ends. Without the wait there might be
    // nothing to remove yet, and the failure set next would have no effect.
    ASSERT_TRUE(waitUntil([&] { return rig.storedToken().has_value(); }));
    rig.secrets.failRemoves = true;
    UserCenterModel center;
    QSignalSpy left(&center, &UserCenterModel::signedOut);
    // The dialog list belongs to the global state, so the test counts from what is already there
    // instead of assuming an empty list.
    const auto dialogsBefore = globalState().dialogs().dialogs()().size();
    runTask(center.signOutAsync());
    EXPECT_EQ(left.count(), 0);
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    EXPECT_TRUE(rig.storedToken().has_value());
    ASSERT_TRUE(waitUntil([&] { return globalState().dialogs().dialogs()().size() == dialogsBefore + 1; }));
    // The sign-out task has ended by now although nobody has answered this dialog, so it does not
    // wait for the answer.
    const DialogRequest told = globalState().dialogs().dialogs()().back();
    EXPECT_EQ(told.title, modelTexts().mwSignOut());
    EXPECT_EQ(told.text, modelTexts().mwSignOutTokenNotRemoved());
    EXPECT_FALSE(told.cancelable);
    // Closed by hand so that it does not stay in the global list for tests that run later.
    globalState().dialogs().close(told.id, QVariant(true));
}

TEST(UserCenter, ActionsWithoutASignInStopSilently) {
    AccountRig rig;
    UserCenterModel center;
    QSignalSpy toast(&center, &UserCenterModel::toast);
    runTask(center.resetSubscriptionAsync());
    // These values pass the form check, so it is the missing sign-in that stops the call, and
    // without a notice.
    runTask(center.changePasswordAsync(kPassword, QStringLiteral("new horse 4"), QStringLiteral("new horse 4")));
    EXPECT_EQ(toast.count(), 0);
    EXPECT_TRUE(rig.requests("/user/resetSecurity").empty());
    EXPECT_TRUE(rig.requests("/user/changePassword").empty());
}

// ---- onboarding ---------------------------------------------------------------------------

TEST(OnboardingSheet, TheStatusPicksTheDisplay) {
    // Each account leads to a different status: an open trial, a paid plan, and neither.
    const struct {
        QString email;
        QString password;
        OnboardingDisplay display;
    } cases[] = {
        {kBob, kBobPassword, OnboardingDisplay::eligible},
        {kEmail, kPassword, OnboardingDisplay::paidPlan},
        {kCarol, kCarolPassword, OnboardingDisplay::otherwise},
    };
    AccountRig rig;
    for (const auto& c : cases) {
        rig.signIn(c.email, c.password);
        OnboardingModel sheet;
        // A new sheet counts as loading from construction until its first status request ends.
        EXPECT_TRUE(sheet.loading());
        runTask(sheet.fetchStatusAsync());
        EXPECT_FALSE(sheet.loading());
        EXPECT_EQ(sheet.display(), c.display) << c.email.toStdString();
        // Each turn starts signed out, so no status of the account before can carry over.
        rig.auth().logout();
    }
}

TEST(OnboardingSheet, TheTrialIsAppliedAndTheSubscriptionImportedThenTheSheetCloses) {
    AccountRig rig;
    rig.signIn(kBob, kBobPassword);
    OnboardingModel sheet;
    runTask(sheet.fetchStatusAsync());
    ASSERT_EQ(sheet.display(), OnboardingDisplay::eligible);
    QSignalSpy closed(&sheet, &OnboardingModel::closeRequested);
    QSignalSpy busy(&sheet, &OnboardingModel::busyChanged);
    rig.service.clearJournal();

    // While it runs, the primary option spins and every option is inert.
    auto applying = sheet.run(OnboardingAction::applyTrial);
    // The task already runs up to its first wait when run() returns, so the busy state can be seen
    // before anything is awaited.
    EXPECT_TRUE(sheet.busy());
    EXPECT_TRUE(sheet.primarySpinning());
    EXPECT_EQ(sheet.primaryTitle(), modelTexts().mwActivatingEllipsis());
    // This second tap arrives while the first is still pending. It must end without a request,
    // which the count of one application below confirms.
    runTask(sheet.run(OnboardingAction::applyTrial));
    runTask(std::move(applying));

    EXPECT_EQ(rig.requests("/user/trial/apply").size(), 1u);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(sheet.busy());
    EXPECT_TRUE(sheet.trialActivated());
    EXPECT_EQ(subscriptionDownloads(rig.service), 1);
    EXPECT_TRUE(rig.currentIsServiceProfile());
    // The plan name shows that the account was read again after the trial was granted; this
    // account had no plan before.
    EXPECT_EQ(rig.auth().get().user->planName, QStringLiteral("Basic"));
}

// The sheet refreshes the account before it imports, so the other import may
// have ended by then (then it imports once more) or not (then it shares that
// one: two callers sharing one download is the importer's own test).
TEST(OnboardingSheet, SubscribeNowBesideAnotherImportEndsWithOneServiceProfile) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    OnboardingModel sheet;
    runTask(sheet.fetchStatusAsync());
    ASSERT_EQ(sheet.display(), OnboardingDisplay::paidPlan);
    QSignalSpy closed(&sheet, &OnboardingModel::closeRequested);
    rig.service.clearJournal();
    // Started but not awaited, so it overlaps with the sheet's own subscribe.
    auto elsewhere = rig.session().subscriptionImport()->importMarlowenSubscription();
    runTask(sheet.run(OnboardingAction::subscribe));
    // The other import must succeed too, and awaiting it here ends it before the rig is destroyed.
    EXPECT_TRUE(runTask(std::move(elsewhere)));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_GE(subscriptionDownloads(rig.service), 1);
    EXPECT_LE(subscriptionDownloads(rig.service), 2);
    EXPECT_TRUE(rig.currentIsServiceProfile());
}

TEST(OnboardingSheet, ARefusedApplicationShowsItsMessageUnlessTheAccountAlreadyHasIt) {
    AccountRig rig;
    rig.signIn(kCarol, kCarolPassword);
    OnboardingModel sheet;
    QSignalSpy closed(&sheet, &OnboardingModel::closeRequested);
    // Called directly because the display for this account has no option that applies the trial.
    runTask(sheet.applyTrialAsync());
    EXPECT_EQ(sheet.errorText(), QStringLiteral("The free trial is not available for this account"));
    EXPECT_FALSE(sheet.busy());
    EXPECT_EQ(subscriptionDownloads(rig.service), 0);

    // "Already has": on to the import, which fails here; not the "Activated" text.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.answer(mirror, 400, R"({"message":"您已有试用"})");
    runTask(sheet.applyTrialAsync());
    // The flag stands for a trial granted through this sheet. An account that already had one goes
    // on to the import but leaves the flag unset, so the error is the plain import text.
    EXPECT_FALSE(sheet.trialActivated());
    EXPECT_EQ(sheet.errorText(), modelTexts().mwSubscriptionImportFailedRetry());
    EXPECT_EQ(closed.count(), 0);
}

TEST(OnboardingSheet, AGrantedTrialWhoseImportFailsOffersTheRetry) {
    // The seed is changed so that the trial is still granted but the import that follows it fails.
    AccountRig rig(accountSeed([](Json& seed) { seed["subscription"] = ""; }));
    rig.signIn(kBob, kBobPassword);
    OnboardingModel sheet;
    runTask(sheet.fetchStatusAsync());
    runTask(sheet.run(OnboardingAction::applyTrial));
    // The flag outlives the failed import and wins over every other condition when the display is
    // picked. The primary option then becomes subscribe, so a retry imports again without a second
    // application.
    EXPECT_TRUE(sheet.trialActivated());
    EXPECT_EQ(sheet.display(), OnboardingDisplay::trialActivated);
    EXPECT_EQ(sheet.errorText(), modelTexts().mwActivatedImportFailed());
    EXPECT_EQ(sheet.look().primaryAction, OnboardingAction::subscribe);
    // With the task over, the title is the retry text again and no longer the one shown while
    // activating.
    EXPECT_EQ(sheet.primaryTitle(), modelTexts().mwRetryImportSubscription());
}

TEST(OnboardingSheet, NoStatusShowsTheNetworkErrorUntilARetryGetsOne) {
    AccountRig rig;
    rig.signIn(kBob, kBobPassword);
    // All four have to refuse; a single working mirror would be enough to get a status.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.refuse(mirror);
    OnboardingModel sheet;
    runTask(sheet.fetchStatusAsync());
    EXPECT_EQ(sheet.display(), OnboardingDisplay::networkError);
    // The look for a network error shows no busy state on its primary option.
    EXPECT_FALSE(sheet.primarySpinning());
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.setMode(mirror, Json{{"mode", "normal"}});
    // Taking the action from the look, as a tap would, also proves that this display offers a new
    // status request.
    runTask(sheet.run(sheet.look().primaryAction));
    EXPECT_EQ(sheet.display(), OnboardingDisplay::eligible);
}

TEST(OnboardingSheet, TheStarterPackOpensTheWebShopAndLeavesTheSheetOpen) {
    AccountRig rig;
    rig.signIn(kCarol, kCarolPassword);
    OnboardingModel sheet;
    QList<QUrl> opened;
    // Replaces the real browser, so the test opens no window. Returning false reports that opening
    // failed, and the checks below show that this neither closes the sheet nor sets an error text.
    sheet.setBrowserOpener([&opened](const QUrl& url) {
        opened << url;
        return false;
    });
    QSignalSpy closed(&sheet, &OnboardingModel::closeRequested);
    runTask(sheet.fetchStatusAsync());
    ASSERT_EQ(sheet.display(), OnboardingDisplay::otherwise);
    runTask(sheet.run(sheet.look().primaryAction));
    ASSERT_EQ(opened.size(), 1);
    // The expected address is built from the session's own web origin, so the test does not depend
    // on what that is.
    EXPECT_EQ(opened.front().toString(), rig.session().api().webOrigin().toString() + QStringLiteral("/#/shop"));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(sheet.errorText().isEmpty());
}

TEST(OnboardingSheet, WithoutASignInNothingIsAskedOrApplied) {
    AccountRig rig;
    OnboardingModel sheet;
    runTask(sheet.fetchStatusAsync());
    // Loading has to end even though no request was made, or the sheet would stay in its loading
    // state.
    EXPECT_FALSE(sheet.loading());
    // No request failed, so this is not shown as a network error.
    EXPECT_EQ(sheet.display(), OnboardingDisplay::otherwise);
    runTask(sheet.applyTrialAsync());
    EXPECT_FALSE(sheet.busy());
    EXPECT_TRUE(rig.requests("/user/trial/status").empty());
    EXPECT_TRUE(rig.requests("/user/trial/apply").empty());
}

// ---- invites ------------------------------------------------------------------------------

TEST(Invites, LoadsTheCodeTheLinkAndTheCommission) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    InviteModel invites;
    EXPECT_TRUE(invites.loading());
    runTask(invites.loadAsync());
    EXPECT_FALSE(invites.loading());
    EXPECT_TRUE(invites.errorText().isEmpty());
    EXPECT_EQ(invites.code(), QStringLiteral("ADA2024"));
    EXPECT_EQ(invites.invitedText(), modelTexts().mwNPeople(4));
    EXPECT_EQ(invites.commissionText(), QStringLiteral("¥25.00"));
    EXPECT_EQ(invites.link(), rig.session().api().webOrigin().toString() + QStringLiteral("/#/register?code=ADA2024"));
    EXPECT_TRUE(invites.canMoveMoney());
    // The same 2500 cents as the commission text, but without the currency sign, ready for the
    // amount field.
    EXPECT_EQ(invites.transferPrefill(), QStringLiteral("25.00"));

    QSignalSpy toast(&invites, &InviteModel::toast);
    // The first argument goes to the clipboard, the second only names it in the notice.
    invites.copy(invites.link(), modelTexts().mwReferralLink());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), invites.link());
    EXPECT_EQ(toasts(toast), QStringList{modelTexts().mwCopiedSuffix(modelTexts().mwReferralLink())});
}

TEST(Invites, TransferMovesCommissionIntoTheBalance) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    InviteModel invites;
    runTask(invites.loadAsync());
    QSignalSpy toast(&invites, &InviteModel::toast);
    rig.service.clearJournal();

    // 10.005 is 1000.5 cents and rounds up to 1001. The commission falls from 2500 to 1499 and the
    // balance rises from 10000 to 11001, as the checks below expect.
    runTask(invites.transferAsync(QStringLiteral("10.005")));
    EXPECT_EQ(toasts(toast), QStringList{modelTexts().mwTransferredToBalance()});
    const std::vector<Json> sent = rig.requests("/user/transfer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front()["body"], (Json{{"transfer_amount", 1001}}));
    // Reloaded after the transfer.
    EXPECT_EQ(invites.commissionText(), QStringLiteral("¥14.99"));
    const QString token = *rig.auth().get().authData;
    // Read straight from the service, so the money is shown to have arrived and not just to have
    // left the commission.
    EXPECT_EQ(runTask(rig.session().api().fetchBalanceCents(token)), std::optional<qint64>(11001));

    // Exactly the rest is accepted.
    runTask(invites.transferAsync(invites.transferPrefill()));
    // The prefill is now "14.99", which reads as 1499, all that is left. The commission ends at 0
    // and the balance at 12500, so no cent is lost over the two transfers.
    EXPECT_EQ(invites.commission(), 0);
    EXPECT_FALSE(invites.canMoveMoney());
    EXPECT_EQ(runTask(rig.session().api().fetchBalanceCents(token)), std::optional<qint64>(12500));
}

TEST(Invites, AnAmountOutsideOneCentAndTheCommissionSendsNothing) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    InviteModel invites;
    runTask(invites.loadAsync());
    rig.service.clearJournal();
    // These amounts read as 0, as a negative number, or as more than the 2500 available; "25.01"
    // is one cent over.
    for (const char* amount : {"0", "abc", "0.004", "-3", "25.01", "1e9", ""}) {
        // A new spy for each amount, so every refusal has to give exactly one notice.
        QSignalSpy toast(&invites, &InviteModel::toast);
        runTask(invites.transferAsync(QString::fromLatin1(amount)));
        EXPECT_EQ(toasts(toast), QStringList{modelTexts().mwInvalidAmount()}) << amount;
    }
    EXPECT_TRUE(rig.requests("/user/transfer").empty());
    // The loaded figure stays as it was after the refusals.
    EXPECT_EQ(invites.commission(), 2500);
}

TEST(Invites, AnAccountWithoutACodeGetsOneOnLoad) {
    AccountRig rig;
    rig.signIn(kCarol, kCarolPassword);
    rig.service.clearJournal();
    InviteModel invites;
    runTask(invites.loadAsync());
    EXPECT_EQ(rig.requests("/user/invite/save").size(), 1u);
    // The first fetch finds no code, the save creates one, and the second fetch reads it.
    EXPECT_EQ(rig.requests("/user/invite/fetch").size(), 2u);
    EXPECT_TRUE(invites.hasCode());
    EXPECT_NE(invites.code(), QStringLiteral("—"));
    // The service picks the code, so the link is compared with whatever code the model now shows.
    EXPECT_TRUE(invites.link().endsWith(QStringLiteral("/#/register?code=") + invites.code()));
    // Without commission nothing can be moved.
    EXPECT_EQ(invites.commissionText(), QStringLiteral("¥0.00"));
    EXPECT_FALSE(invites.canMoveMoney());
}

TEST(Invites, WithdrawalNeedsAnAccountAndSendsTheTrimmedFields) {
    AccountRig rig;
    rig.signIn(kEmail, kPassword);
    InviteModel invites;
    runTask(invites.loadAsync());
    QSignalSpy toast(&invites, &InviteModel::toast);
    rig.service.clearJournal();
    // Spaces alone trim to nothing and count as a missing account.
    runTask(invites.withdrawAsync(QStringLiteral("   "), modelTexts().mwAlipay()));
    EXPECT_EQ(toasts(toast), QStringList{modelTexts().mwEnterPayoutAccount()});
    EXPECT_TRUE(rig.requests("/user/ticket/withdraw").empty());

    toast.clear();
    runTask(invites.withdrawAsync(QStringLiteral(" ada@pay.example "), QStringLiteral(" USDT ")));
    EXPECT_EQ(toasts(toast), QStringList{modelTexts().mwWithdrawSubmitted()});
    const std::vector<Json> sent = rig.requests("/user/ticket/withdraw");
    ASSERT_EQ(sent.size(), 1u);
    // Comparing the whole body also rules out additional fields.
    EXPECT_EQ(sent.front()["body"], (Json{{"withdraw_method", "USDT"}, {"withdraw_account", "ada@pay.example"}}));
}

TEST(Invites, LoadFailuresSayWhy) {
    AccountRig rig;
    {
        // The inner block ends this model before the sign-in, so the second part starts with one
        // that has loaded nothing.
        InviteModel invites;
        runTask(invites.loadAsync());
        EXPECT_EQ(invites.errorText(), modelTexts().mwNotSignedIn());
        EXPECT_FALSE(invites.hasData());
    }
    rig.signIn(kEmail, kPassword);
    // The replies succeed as HTTP but carry no data, which must count as a failed load and not as
    // an account with empty figures.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.answer(mirror, 200, R"({"message":"no data"})");
    InviteModel invites;
    runTask(invites.loadAsync());
    EXPECT_EQ(invites.errorText(), modelTexts().mwLoadFailedPullToRetry());
    EXPECT_FALSE(invites.hasData());
    // The code shows a dash as placeholder while the link stays empty, so the dash never ends up
    // inside a link.
    EXPECT_EQ(invites.code(), QStringLiteral("—"));
    EXPECT_TRUE(invites.link().isEmpty());
}

}  // namespace
}  // namespace vantrel::test
