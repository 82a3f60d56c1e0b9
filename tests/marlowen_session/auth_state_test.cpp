/*
 * Checks the sign-in state from restore to sign-out against the test service, along with where the
 * token is kept meanwhile. A test seeds storage or the service first, then starts the session and
 * reads auth().get() after each step. runTask drives a coroutine to its result, while changes in
 * the protected store are polled with waitUntil, because they may land after the call that caused
 * them has returned. The order of steps matters inside a test, since later steps build on the
 * state and stored token left by earlier ones.
 */
#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>

#include "l10n/app_localizations.h"
#include "marlowen/session/auth_state.h"
#include "session_rig.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

// One key names the token in both the protected store and the preferences file, so it serves to
// seed either place and to check that a legacy value has moved.
const QString kTokenKey = QString::fromLatin1(kMarlowenTokenKey);

// A protected store that never answers (a locked keyring asking for a password nobody types).
class SilentSecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override {
        // Nothing finishes this promise while the store lives, so the coroutine stays suspended at
        // the await and only a time limit on the caller's side can end the wait.
        QFuture<void> never = m_never.future();
        co_await never;
        co_return std::nullopt;
    }
    // Writing and removing complete at once and keep nothing, so reading is the one operation that
    // stalls.
    QCoro::Task<> write(QString, QString) override { co_return; }
    QCoro::Task<> remove(QString) override { co_return; }

private:
    // A QPromise destroyed unfinished cancels its future, so a read stays pending just as long as
    // this object exists.
    QPromise<void> m_never;
};

// Whatever the test did, the token shows in no text the app writes or prints.
void expectTokenNowhere(SessionRig& rig, const QString& token) {
    // Every string contains the empty string, so an empty token would make the checks below fail
    // for the wrong reason. The ASSERT leaves this helper only; the calling test goes on.
    ASSERT_FALSE(token.isEmpty());
    // The raw bytes are searched, not one key, so the token would be found under whatever name it
    // had been saved.
    EXPECT_FALSE(rig.preferencesFile().contains(token.toUtf8()));
    EXPECT_FALSE(rig.auth().get().toString().contains(token));
    for (const Log& line : rig.logs.lines()) EXPECT_FALSE(line.payload.contains(token)) << line.payload.toStdString();
}

TEST(MarlowenAuthRestore, FollowsWhatIsStored) {
    struct Case {
        const char* name;
        // In both optionals nullopt means that nothing is written, while an empty string writes an
        // empty value. Other text only marks that a token is wanted; the real one comes from the
        // service.
        std::optional<QString> secret;  // in the protected store
        std::optional<QString> legacy;  // in the preferences file
        MarlowenAuthStatus status;
    };
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, std::nullopt, MarlowenAuthStatus::loggedOut},
        {"an empty token", QString(), std::nullopt, MarlowenAuthStatus::loggedOut},
        {"a stored token", QStringLiteral("signed-in"), std::nullopt, MarlowenAuthStatus::loggedIn},
        {"a legacy preference", std::nullopt, QStringLiteral("signed-in"), MarlowenAuthStatus::loggedIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig;
        QString token;
        if (c.secret || c.legacy) {
            // A token issued by the service is needed because the refresh after the restore
            // presents it; a made-up one would be refused.
            token = rig.service.signIn();
            // The empty case stores QString() although signIn() has just returned a real token, so
            // it tests an entry that exists but holds nothing.
            if (c.secret) runTask(rig.world.secrets.write(kTokenKey, c.secret->isEmpty() ? QString() : token));
            if (c.legacy) {
                // If this write failed, the case would silently turn into "nothing stored".
                ASSERT_TRUE(rig.world.preferences.setString(kTokenKey, token));
            }
        }
        rig.start();
        EXPECT_EQ(rig.auth().get().status, c.status);
        // Signed-out cases stop here: they have no account to wait for, and with nothing stored
        // the token is still empty, which expectTokenNowhere rejects.
        if (c.status != MarlowenAuthStatus::loggedIn) continue;
        EXPECT_EQ(rig.auth().get().authData, token);
        // The refresh that follows fills in the account.
        ASSERT_TRUE(waitUntil([&] { return rig.auth().get().user.has_value(); }, 10s));
        EXPECT_EQ(rig.auth().get().user->email, kEmail);
        EXPECT_TRUE(rig.auth().get().subscribeUrl.has_value());
        // Moved once: the protected store has it, the preferences file no more.
        EXPECT_EQ(rig.storedToken(), token);
        EXPECT_FALSE(rig.world.preferences.getString(kTokenKey).has_value());
        expectTokenNowhere(rig, token);
    }
}

TEST(MarlowenAuthRestore, StoreThatDoesNotAnswerMeansSignedOut) {
    SessionRig rig;
    // The limit is lowered before the session is built, because the session begins its restore
    // without a further call. The check at 100 ms falls inside the 300 ms limit, so the state must
    // still be restoring; the 3 s wait leaves ample room after it.
    timings().marlowenTokenReadLimit = 300ms;
    // Declared before the session, so it is destroyed after the session that reads from it.
    SilentSecretStore silent;
    MarlowenSession session(rig.service.client(), rig.service.settings(), silent, rig.world.preferences);
    EXPECT_EQ(session.auth().get().status, MarlowenAuthStatus::restoring);
    spinFor(100ms);
    EXPECT_EQ(session.auth().get().status, MarlowenAuthStatus::restoring);
    ASSERT_TRUE(waitUntil([&] { return session.auth().restored(); }, 3s));
    EXPECT_EQ(session.auth().get().status, MarlowenAuthStatus::loggedOut);
}

TEST(MarlowenAuthSignIn, PasswordSignInKeepsTheTokenOnlyInTheProtectedStore) {
    SessionRig rig;
    rig.start();
    // A refused password is reported by a false result and an error text in the state, not by an
    // exception.
    EXPECT_FALSE(runTask(rig.auth().login(kEmail, QStringLiteral("wrong"))));
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedOut);
    ASSERT_TRUE(rig.auth().get().error.has_value());
    EXPECT_FALSE(rig.auth().get().error->isEmpty());

    // The leading blanks must be trimmed by login(), as the account checked below has the plain
    // address.
    EXPECT_TRUE(runTask(rig.auth().login(QStringLiteral("  ") + kEmail, kPassword)));
    const MarlowenAuthState& state = rig.auth().get();
    EXPECT_EQ(state.status, MarlowenAuthStatus::loggedIn);
    EXPECT_FALSE(state.error.has_value());
    ASSERT_TRUE(state.user.has_value());
    EXPECT_EQ(state.user->email, kEmail);
    EXPECT_EQ(state.user->deviceLimit, 3);
    // Should authData be missing, the empty fallback makes expectTokenNowhere stop at its first
    // check instead of passing unnoticed.
    const QString token = state.authData.value_or(QString());
    // login() can return before the protected store holds the token, so the store is polled.
    ASSERT_TRUE(waitUntil([&] { return rig.storedToken() == token; }));
    EXPECT_TRUE(state.toString().contains(QStringLiteral("authData: <hidden>")));
    expectTokenNowhere(rig, token);
    EXPECT_FALSE(rig.preferencesFile().contains(kPassword.toUtf8()));

    rig.auth().logout();
    // The comparison with a fresh state shows that logout() has cleared token, account, URL and
    // error by the time it returns; the stored token may go a little later.
    EXPECT_EQ(rig.auth().get(), MarlowenAuthState{MarlowenAuthStatus::loggedOut});
    ASSERT_TRUE(waitUntil([&] { return !rig.storedToken().has_value(); }));
}

TEST(MarlowenAuthSignIn, SignUpSendsTheCodesItHas) {
    // The seed switches e-mail verification on before the service starts, so the service issues a
    // code for the sign-up.
    SessionRig rig(seedWith([](Json& seed) { seed["config"]["is_email_verify"] = 1; }));
    rig.start();
    const QString email = QStringLiteral("new@marlowen.example");
    EXPECT_TRUE(runTask(rig.auth().sendEmailVerify(email)));
    // No mail is delivered in the test, so the code is fetched through the service's control
    // address.
    const QString code = QString::fromStdString(rig.service.controlGet("/email-code?email=" + email).value("code", ""));
    ASSERT_FALSE(code.isEmpty());
    // Clearing the journal here makes the sign-up its first entry; otherwise at(0) below could be
    // the earlier request for the code.
    rig.service.clearJournal();
    EXPECT_TRUE(runTask(rig.auth().register_(email, QStringLiteral("new password"), QStringLiteral(""), code)));
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    const Json sent = rig.service.journal(1).at(0).at("body");
    EXPECT_EQ(sent.value("email_code", ""), code.toStdString());
    // The invite code was passed as an empty string, and the field is left out of the body rather
    // than sent empty.
    EXPECT_FALSE(sent.contains("invite_code"));
}

TEST(MarlowenAuthSignIn, TokenSignIn) {
    SessionRig rig;
    rig.start();
    EXPECT_FALSE(runTask(rig.auth().loginWithToken(QString())));
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedOut);

    // A token the service refuses signs nobody in and is not kept.
    EXPECT_FALSE(runTask(rig.auth().loginWithToken(QStringLiteral("forged"))));
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedOut);
    EXPECT_EQ(rig.auth().get().error, AppLocalizations::current().mwSessionExpiredSignInAgain());
    // A wrong write to the store could arrive late, so the test gives it 50 ms before checking
    // that nothing was kept.
    spinFor(50ms);
    EXPECT_FALSE(rig.storedToken().has_value());

    // Unreachable: the token is taken without account data; the next refresh brings it.
    const QString token = rig.service.signIn();
    // All four mirrors must fail, as one that still answered could serve the request. A 503 counts
    // as unreachable, so unlike the forged token this one is accepted unchecked.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.answer(mirror, 503);
    EXPECT_TRUE(runTask(rig.auth().loginWithToken(token)));
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);
    EXPECT_FALSE(rig.auth().get().user.has_value());
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.setMode(mirror, Json{{"mode", "normal"}});
    runTask(rig.auth().refreshUser());
    EXPECT_TRUE(rig.auth().get().user.has_value());
}

TEST(MarlowenAuthRefresh, OnlyARefusalOfTheCurrentTokenSignsOut) {
    SessionRig rig;
    rig.start();
    ASSERT_TRUE(runTask(rig.auth().login(kEmail, kPassword)));
    // A copy is taken now, because the sign-out at the end clears authData and the token is still
    // needed for the last check.
    const QString token = *rig.auth().get().authData;
    const std::optional<QString> url = rig.auth().get().subscribeUrl;
    ASSERT_TRUE(url.has_value());

    // Unreachable: nothing changes.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.refuse(mirror);
    runTask(rig.auth().refreshUser());
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedIn);

    // A user without a URL keeps the URL known.
    for (int mirror = 1; mirror <= 4; ++mirror)
        rig.service.setMode(mirror, Json{{"mode", "reply"}, {"status", 200}, {"body", R"({"data":{"email":"x@y"}})"}});
    runTask(rig.auth().refreshUser());
    // The new address proves that the reply was taken in, so the unchanged URL below was kept on
    // purpose and not because the refresh failed.
    EXPECT_EQ(rig.auth().get().user->email, QStringLiteral("x@y"));
    EXPECT_EQ(rig.auth().get().subscribeUrl, url);

    // A 403 for the current token signs out and forgets the token.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.setMode(mirror, Json{{"mode", "normal"}});
    // The token must be in the store before the 403 arrives; otherwise its absence afterwards
    // could pass without anything having been removed.
    ASSERT_TRUE(waitUntil([&] { return rig.storedToken().has_value(); }));
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.answer(mirror, 403, R"({"message":"no"})");
    runTask(rig.auth().refreshUser());
    EXPECT_EQ(rig.auth().get().status, MarlowenAuthStatus::loggedOut);
    EXPECT_TRUE(waitUntil([&] { return !rig.storedToken().has_value(); }));
    expectTokenNowhere(rig, token);
}

TEST(MarlowenAvatar, KeepsOnlyTheEightIds) {
    SessionRig rig;
    // Writing the preference directly bypasses select(), so this covers an unknown id found while
    // loading. Both paths fall back to or stay at "a1".
    ASSERT_TRUE(rig.world.preferences.setString(kMarlowenAvatarKey, QStringLiteral("a9")));
    MarlowenAvatarNotifier ignoring(rig.world.preferences);
    EXPECT_EQ(ignoring.state().get(), QStringLiteral("a1"));
    ignoring.select(QStringLiteral("a9"));
    EXPECT_EQ(ignoring.state().get(), QStringLiteral("a1"));
    ignoring.select(QStringLiteral("a7"));
    // A second notifier on the same preferences can show "a7" only if select() saved it.
    MarlowenAvatarNotifier reloaded(rig.world.preferences);
    EXPECT_EQ(reloaded.state().get(), QStringLiteral("a7"));
    EXPECT_EQ(marlowenAvatarAsset(QStringLiteral("a7")), QStringLiteral("assets/images/avatar/a7.svg"));
}

}  // namespace
}  // namespace vantrel::test
