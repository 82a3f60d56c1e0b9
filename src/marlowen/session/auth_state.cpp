/*
 * Keeps the sign-in state, its token and the chosen avatar. At construction the token is read from
 * the protected store under a time limit; a sign-in runs its request, fetches the account,
 * publishes the new state and then writes the token in the background. The coroutines share
 * m_state, so after a wait they check that the notifier still lives before touching it, and
 * restoring and refreshing also check that no newer sign-in took over. m_tokenStored stands for
 * the latest token write, and signOut waits for it before it removes the entry.
 */
#include "marlowen/session/auth_state.h"

#include <QFuture>
#include <QPromise>

#include "common/log.h"
#include "common/task.h"
#include "common/text_form.h"
#include "common/timings.h"
#include "l10n/app_localizations.h"
#include "marlowen/marlowen_api.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"

namespace vantrel {

namespace {

const QString& tokenKey() {
    static const QString key = QString::fromLatin1(kMarlowenTokenKey);
    return key;
}

// An empty status equals neither number, so a service that did not answer does not count as a
// refusal.
bool refusedStatus(const std::optional<int>& status) { return status == 401 || status == 403; }

// The account and subscription of a fresh token. When no mirror answers, the
// token is taken as it is, with nothing known yet: the next refresh checks it.
QCoro::Task<MarlowenSubscribeBundle> bundleOrNothing(MarlowenApi& api, QString token) {
    try {
        auto fetching = api.getSubscribeBundle(std::move(token));
        co_return co_await std::move(fetching);
    } catch (const std::exception&) {
        co_return MarlowenSubscribeBundle{};
    }
}

// A token read at start, and whether the protected store holds it.
struct StoredToken {
    std::optional<QString> token;
    bool inStore = false;
};

// Reads the token from the protected store; a token an earlier version left
// in the preferences file is moved there and removed from the file even when
// the protected store cannot take it (it then lives in memory only).
QCoro::Task<> readAndMigrate(SecretStore* secrets, Preferences* preferences,
                             std::shared_ptr<QPromise<StoredToken>> promise) {
    // Works on plain pointers and is not stopped when the reader's time limit runs out, so the
    // store and the preferences must outlive it.
    StoredToken stored;
    try {
        stored.token = co_await secrets->read(tokenKey());
        // A read that succeeds but finds nothing leaves inStore false, as does one that throws.
        stored.inStore = stored.token.has_value();
    } catch (const std::exception& e) {
        appLog(QStringLiteral("marlowen: the stored sign-in could not be read: ") + errorText(e), LogLevel::warning);
    }
    // Also reached when the read above failed, so a token in the preferences file can still sign
    // the user in.
    if (!stored.token) {
        if (const std::optional<QString> legacy = preferences->getString(tokenKey())) {
            // Set before the write is tried: if the write throws, the token still serves this run,
            // with inStore left false.
            stored.token = legacy;
            try {
                co_await secrets->write(tokenKey(), *legacy);
                stored.inStore = true;
            } catch (const std::exception& e) {
                appLog(QStringLiteral("marlowen: the sign-in could not be moved to the protected store: ") +
                           errorText(e),
                       LogLevel::warning);
            }
            preferences->remove(tokenKey());
        }
    }
    // Reached after the caught errors too, so the side waiting on the future gets a result in
    // those cases as well.
    promise->addResult(stored);
    promise->finish();
}

// Reports through the promise whether the token reached the store. A failed write is logged and
// gives false, as the sign-in itself stays valid for this run.
QCoro::Task<> writeSecret(SecretStore* secrets, QString token, std::shared_ptr<QPromise<bool>> stored) {
    bool ok = false;
    try {
        co_await secrets->write(tokenKey(), std::move(token));
        ok = true;
    } catch (const std::exception& e) {
        appLog(QStringLiteral("marlowen: the sign-in is not kept for the next start: ") + errorText(e),
               LogLevel::warning);
    }
    stored->addResult(ok);
    stored->finish();
}

// For a removal nobody waits for: a failure ends in the log. removeInto does the same work but
// passes the outcome on.
QCoro::Task<> removeSecret(SecretStore* secrets) {
    try {
        co_await secrets->remove(tokenKey());
    } catch (const std::exception& e) {
        appLog(QStringLiteral("marlowen: the stored sign-in could not be removed: ") + errorText(e), LogLevel::warning);
    }
}

// Whether the entry is gone.
QCoro::Task<> removeInto(SecretStore* secrets, std::shared_ptr<QPromise<bool>> removed) {
    // Turns true only once the removal has returned without throwing.
    bool ok = false;
    try {
        co_await secrets->remove(tokenKey());
        ok = true;
    } catch (const std::exception& e) {
        appLog(QStringLiteral("marlowen: the stored sign-in could not be removed: ") + errorText(e), LogLevel::warning);
    }
    removed->addResult(ok);
    removed->finish();
}

// A future that is already finished lets m_tokenStored be awaited in the same way whether or not a
// write is on its way.
QFuture<bool> finishedWith(bool value) {
    QPromise<bool> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
}

}  // namespace

// An empty argument means "keep the present value", so this cannot clear the user or the URL, and
// authData has no parameter at all. Code that must drop them builds a new MarlowenAuthState.
MarlowenAuthState MarlowenAuthState::copyWith(std::optional<MarlowenAuthStatus> status_, std::optional<MarlowenUser> user_,
                                              std::optional<QString> subscribeUrl_, std::optional<QString> error_,
                                              bool clearError) const {
    MarlowenAuthState next = *this;
    if (status_) next.status = *status_;
    if (user_) next.user = std::move(user_);
    if (subscribeUrl_) next.subscribeUrl = std::move(subscribeUrl_);
    // Clearing wins over a new error when both are given.
    if (clearError) next.error = std::nullopt;
    else if (error_) next.error = std::move(error_);
    return next;
}

QString MarlowenAuthState::toString() const {
    // The token and the subscription URL are masked, but whether each is set stays visible.
    return RecordText(kTypeName)
        .field("status", status)
        .field("authData", authData ? std::optional<QString>(QStringLiteral("<hidden>")) : std::nullopt)
        .field("user", user)
        .field("subscribeUrl", subscribeUrl ? std::optional<QString>(QStringLiteral("<hidden>")) : std::nullopt)
        .field("error", error)
        .str();
}

MarlowenAuthNotifier::MarlowenAuthNotifier(MarlowenApi& api, SecretStore& secrets, Preferences& preferences)
    : m_api(api), m_secrets(secrets), m_preferences(preferences), m_tokenStored(finishedWith(false)) {
    // Started in the constructor's body, when the members it uses are initialized. Until a store
    // write takes its place, m_tokenStored is a finished "false", so signOut has nothing to wait
    // for.
    spawn(restore(), QStringLiteral("restore the sign-in"));
}

MarlowenAuthNotifier::~MarlowenAuthNotifier() = default;

QCoro::Task<std::optional<QString>> MarlowenAuthNotifier::readStoredToken() {
    // The notifier owns m_lifetime, so an expired weak pointer after a wait means the notifier is
    // gone and its members must not be touched.
    const std::weak_ptr<int> alive = m_lifetime;
    auto promise = std::make_shared<QPromise<StoredToken>>();
    promise->start();
    QFuture<StoredToken> future = promise->future();
    // The read runs as its own task and hands its result over through the promise, so the wait
    // below can end at the limit while the read goes on.
    spawn(readAndMigrate(&m_secrets, &m_preferences, promise), QStringLiteral("read the sign-in"));
    auto waiting = withTimeout<StoredToken>(
        future, [] { return StoredToken{}; }, timings().marlowenTokenReadLimit);
    // At the time limit this is an empty StoredToken, which restore treats like having no token.
    const StoredToken stored = co_await std::move(waiting);
    // A sign-in made during the read has put its own write into m_tokenStored. The status check
    // keeps this older result from replacing it.
    if (!alive.expired() && m_state.get().status == MarlowenAuthStatus::restoring) setTokenStored(stored.inStore);
    co_return stored.token;
}

QCoro::Task<> MarlowenAuthNotifier::restore() {
    const std::weak_ptr<int> alive = m_lifetime;
    auto reading = readStoredToken();
    const std::optional<QString> token = co_await std::move(reading);
    if (alive.expired()) co_return;
    // A sign-in made while the store was read wins over the stored one.
    if (m_state.get().status != MarlowenAuthStatus::restoring) co_return;
    // An empty stored token counts as none and leads to the signed-out state.
    if (token && !token->isEmpty()) {
        MarlowenAuthState signedIn;
        signedIn.status = MarlowenAuthStatus::loggedIn;
        signedIn.authData = token;
        m_state.set(std::move(signedIn));
        // The signed-in state is published before the token is checked, so an unreachable service
        // does not hold up the start. The refresh fills in the account, or signs out if the token
        // is refused.
        spawn(refreshUser(), QStringLiteral("refresh the account"));
    } else {
        MarlowenAuthState signedOut;
        signedOut.status = MarlowenAuthStatus::loggedOut;
        m_state.set(std::move(signedOut));
    }
}

// The common path of login and register_: both hand in their request and differ in nothing else.
// The result is false when the request gives no token or the notifier goes away during a wait.
QCoro::Task<bool> MarlowenAuthNotifier::authenticate(QCoro::Task<MarlowenAuthResult> request) {
    const std::weak_ptr<int> alive = m_lifetime;
    // The last argument removes the error of an earlier attempt; the empty ones leave the other
    // fields as they are.
    m_state.set(m_state.get().copyWith(MarlowenAuthStatus::loggingIn, std::nullopt, std::nullopt, std::nullopt, true));
    const MarlowenAuthResult result = co_await std::move(request);
    if (alive.expired()) co_return false;
    // The token alone decides. Without one the service's message is shown, or a general text when
    // there is none.
    if (!result.token) {
        m_state.set(m_state.get().copyWith(MarlowenAuthStatus::loggedOut, std::nullopt, std::nullopt,
                                           result.message.value_or(AppLocalizations::current().mwSignInFailed())));
        co_return false;
    }
    const QString token = *result.token;
    auto fetching = bundleOrNothing(m_api, token);
    const MarlowenSubscribeBundle bundle = co_await std::move(fetching);
    if (alive.expired()) co_return false;
    // The bundle's status is not looked at here, since the service has just issued this token.
    // loginWithToken, which gets its token from the caller, does check it.
    signInWith(token, bundle);
    co_return true;
}

QCoro::Task<bool> MarlowenAuthNotifier::login(QString email, QString password) {
    auto signingIn = authenticate(m_api.login(std::move(email), std::move(password)));
    co_return co_await std::move(signingIn);
}

QCoro::Task<bool> MarlowenAuthNotifier::register_(QString email, QString password, QString inviteCode,
                                                  QString emailCode) {
    // The API takes the email code before the invite code and the password last, unlike this
    // method's own parameters. All four are QString, so the compiler would not notice a swap.
    auto signingUp =
        authenticate(m_api.register_(std::move(email), std::move(emailCode), std::move(inviteCode), std::move(password)));
    co_return co_await std::move(signingUp);
}

QCoro::Task<bool> MarlowenAuthNotifier::loginWithToken(QString token) {
    // Returns before the state changes, so an empty token does not disturb a present sign-in.
    if (token.isEmpty()) co_return false;
    const std::weak_ptr<int> alive = m_lifetime;
    m_state.set(m_state.get().copyWith(MarlowenAuthStatus::loggingIn, std::nullopt, std::nullopt, std::nullopt, true));
    auto fetching = bundleOrNothing(m_api, token);
    const MarlowenSubscribeBundle bundle = co_await std::move(fetching);
    if (alive.expired()) co_return false;
    // Only 401 and 403 turn the token down. When the fetch failed, the bundle is empty and the
    // sign-in goes on without account data.
    if (refusedStatus(bundle.status)) {
        m_state.set(m_state.get().copyWith(MarlowenAuthStatus::loggedOut, std::nullopt, std::nullopt,
                                           AppLocalizations::current().mwSessionExpiredSignInAgain()));
        co_return false;
    }
    signInWith(token, bundle);
    co_return true;
}

QCoro::Task<bool> MarlowenAuthNotifier::sendEmailVerify(QString email) {
    auto sending = m_api.sendEmailVerify(std::move(email));
    co_return co_await std::move(sending);
}

QCoro::Task<> MarlowenAuthNotifier::refreshUser() {
    // A copy, to be compared after the wait with the token then in the state.
    const std::optional<QString> token = m_state.get().authData;
    if (!token) co_return;
    const std::weak_ptr<int> alive = m_lifetime;
    MarlowenSubscribeBundle bundle;
    try {
        auto fetching = m_api.getSubscribeBundle(*token);
        bundle = co_await std::move(fetching);
    } catch (const std::exception&) {
        // An unreachable service never signs out.
        co_return;
    }
    if (alive.expired()) co_return;
    const MarlowenAuthState& now = m_state.get();
    // An answer for a sign-in that ended meanwhile is dropped.
    if (now.status != MarlowenAuthStatus::loggedIn || now.authData != token) co_return;
    // The token is no longer accepted, so the stored one is removed as well; otherwise the next
    // start would restore it.
    if (refusedStatus(bundle.status)) {
        logout();
        co_return;
    }
    // An answer without a user leaves the account data already known in place.
    if (!bundle.user) co_return;
    // A bundle without a subscription URL keeps the old one, because copyWith skips empty
    // arguments.
    m_state.set(now.copyWith(std::nullopt, bundle.user, bundle.subscribeUrl));
}

QCoro::Task<std::optional<QString>> MarlowenAuthNotifier::fetchSubscribeUrl() {
    // A copy, so the values stay valid if the state is replaced while the request runs.
    const MarlowenAuthState state = m_state.get();
    // A known URL is returned without a request. One fetched below goes to the caller only and is
    // not put into the state.
    if (state.subscribeUrl && !state.subscribeUrl->isEmpty()) co_return state.subscribeUrl;
    if (!state.authData) co_return std::nullopt;
    try {
        auto fetching = m_api.getSubscribeUrl(*state.authData);
        co_return co_await std::move(fetching);
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

// Signs out at once and leaves the removal from the store to the background, where a failure is
// only logged. signOut waits for the removal and reports a failure.
void MarlowenAuthNotifier::logout() {
    clearToken();
    setSignedOut();
}

void MarlowenAuthNotifier::setSignedOut() {
    // A new state and not copyWith, which would carry the token and the account over.
    MarlowenAuthState signedOut;
    signedOut.status = MarlowenAuthStatus::loggedOut;
    m_state.set(std::move(signedOut));
}

QCoro::Task<> MarlowenAuthNotifier::signOut() {
    const std::weak_ptr<int> alive = m_lifetime;
    const Millis limit = timings().marlowenTokenStoreLimit;
    // A write still on its way would store the token after its removal.
    auto settling = withTimeout<bool>(m_tokenStored, [] { return true; }, limit);
    // A write that is still unfinished at the limit counts as stored, so a failed removal is then
    // reported and not passed over.
    const bool stored = co_await std::move(settling);
    if (alive.expired()) co_return;
    m_preferences.remove(tokenKey());

    auto removed = std::make_shared<QPromise<bool>>();
    removed->start();
    spawn(removeInto(&m_secrets, removed), QStringLiteral("remove the sign-in"));
    auto removing = withTimeout<bool>(removed->future(), [] { return false; }, limit);
    // Running into the limit counts as not removed. If the token was stored, the error below
    // leaves the state signed in, so the sign-out can be tried again; if it was not, the sign-out
    // goes on.
    const bool gone = co_await std::move(removing);
    if (alive.expired()) co_return;
    // A store that never took the token cannot give it back at the next start.
    if (!gone && stored)
        throw AppError(QStringLiteral("the stored sign-in could not be removed"),
                       AppLocalizations::current().mwSignOutTokenNotRemoved());
    setTokenStored(false);
    setSignedOut();
}

void MarlowenAuthNotifier::signInWith(const QString& token, const MarlowenSubscribeBundle& bundle) {
    // Built from nothing, so no account data or error of an earlier sign-in remains.
    MarlowenAuthState signedIn;
    signedIn.status = MarlowenAuthStatus::loggedIn;
    signedIn.authData = token;
    signedIn.user = bundle.user;
    signedIn.subscribeUrl = bundle.subscribeUrl;
    m_state.set(std::move(signedIn));
    // Comes after the state is published: the sign-in does not wait for the store, and a failed
    // write does not undo it.
    saveToken(token);
}

void MarlowenAuthNotifier::saveToken(const QString& token) {
    auto stored = std::make_shared<QPromise<bool>>();
    stored->start();
    // Replaced before the write starts, so a signOut that follows at once waits for this write and
    // not for an earlier result.
    m_tokenStored = stored->future();
    spawn(writeSecret(&m_secrets, token, stored), QStringLiteral("store the sign-in"));
}

void MarlowenAuthNotifier::clearToken() {
    setTokenStored(false);
    m_preferences.remove(tokenKey());
    spawn(removeSecret(&m_secrets), QStringLiteral("remove the sign-in"));
}

void MarlowenAuthNotifier::setTokenStored(bool stored) { m_tokenStored = finishedWith(stored); }

// ---- avatar ------------------------------------------------------------------------

const QStringList& MarlowenAvatarNotifier::ids() {
    static const QStringList all{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("a4"),
                                 QStringLiteral("a5"), QStringLiteral("a6"), QStringLiteral("a7"), QStringLiteral("a8")};
    return all;
}

MarlowenAvatarNotifier::MarlowenAvatarNotifier(Preferences& preferences) : m_preferences(preferences) {
    const std::optional<QString> stored = m_preferences.getString(QString::fromLatin1(kMarlowenAvatarKey));
    // An id that is not in the list is ignored and the state keeps its initial value.
    if (stored && ids().contains(*stored)) m_state.set(*stored);
}

void MarlowenAvatarNotifier::select(const QString& id) {
    // An unknown id changes neither the state nor the preferences, so the two stay in step.
    if (!ids().contains(id)) return;
    m_state.set(id);
    m_preferences.setString(QString::fromLatin1(kMarlowenAvatarKey), id);
}

// The id goes into the path unchecked, so it should be one from ids(): "a3" gives
// "assets/images/avatar/a3.svg".
QString marlowenAvatarAsset(const QString& id) { return QStringLiteral("assets/images/avatar/") + id + QStringLiteral(".svg"); }

}  // namespace vantrel
