#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QStringList>

#include "enum/enum_traits.h"
#include "marlowen/records.h"
#include "preferences/secret_keys.h"
#include "state/cell.h"

namespace vantrel {

class MarlowenApi;
struct MarlowenSubscribeBundle;
class Preferences;
class SecretStore;

#define MARLOWEN_AUTH_STATUS(X) X(restoring) X(loggedOut) X(loggingIn) X(loggedIn)
VANTREL_ENUM(MarlowenAuthStatus, MARLOWEN_AUTH_STATUS)

// Who is signed in to the service. `authData` is the token every signed-in
// call sends; it is set only while signed in and prints as hidden.
struct MarlowenAuthState {
    MarlowenAuthStatus status = MarlowenAuthStatus::restoring;
    std::optional<QString> authData;
    std::optional<MarlowenUser> user;
    std::optional<QString> subscribeUrl;
    std::optional<QString> error;

    static constexpr const char* kTypeName = "MarlowenAuthState";

    // Never changes the token: a new token always means a new state.
    MarlowenAuthState copyWith(std::optional<MarlowenAuthStatus> status = std::nullopt,
                               std::optional<MarlowenUser> user = std::nullopt,
                               std::optional<QString> subscribeUrl = std::nullopt,
                               std::optional<QString> error = std::nullopt, bool clearError = false) const;
    QString toString() const;
    bool operator==(const MarlowenAuthState&) const = default;
};

// Names of the stored values.
inline constexpr const char* kMarlowenTokenKey = kServiceTokenEntry;
inline constexpr const char* kMarlowenAvatarKey = "marlowen_avatar";

// Holds the sign-in for the process: restores a stored one at start, signs
// in, up and out, and refreshes the account data. The token lives only in
// the protected store and in memory.
class MarlowenAuthNotifier {
public:
    // Starts restoring the stored sign-in at once. All three must outlive it.
    MarlowenAuthNotifier(MarlowenApi& api, SecretStore& secrets, Preferences& preferences);
    ~MarlowenAuthNotifier();
    MarlowenAuthNotifier(const MarlowenAuthNotifier&) = delete;
    MarlowenAuthNotifier& operator=(const MarlowenAuthNotifier&) = delete;

    const Readable<MarlowenAuthState>& state() const { return m_state; }
    const MarlowenAuthState& get() const { return m_state.get(); }

    QCoro::Task<bool> login(QString email, QString password);
    QCoro::Task<bool> register_(QString email, QString password, QString inviteCode, QString emailCode);
    // A token from the browser sign-in; only a 401 or 403 refuses it.
    QCoro::Task<bool> loginWithToken(QString token);
    QCoro::Task<bool> sendEmailVerify(QString email);
    QCoro::Task<> refreshUser();
    QCoro::Task<std::optional<QString>> fetchSubscribeUrl();
    // Signs out at once; the stored token is removed in the background (for
    // a token the service refused: it cannot sign anybody in again).
    void logout();
    // The user's sign-out: removes the stored token first, then signs out.
    // Raises, still signed in, when the token may still be stored (the next
    // start would sign in with it); the error's reason says so to the user.
    QCoro::Task<> signOut();
    // Whether the token of the current sign-in is in the protected store;
    // pending while it is being written. False when the store refused it:
    // the sign-in then lasts only until the app ends.
    QFuture<bool> tokenStored() const { return m_tokenStored; }

    // Done restoring (for callers that must wait for it).
    bool restored() const { return m_state.get().status != MarlowenAuthStatus::restoring; }

private:
    QCoro::Task<> restore();
    QCoro::Task<std::optional<QString>> readStoredToken();
    QCoro::Task<bool> authenticate(QCoro::Task<MarlowenAuthResult> request);
    // Signed in with `token`: the state holds its account, the store the token.
    void signInWith(const QString& token, const MarlowenSubscribeBundle& bundle);
    void saveToken(const QString& token);
    void clearToken();
    void setTokenStored(bool stored);
    void setSignedOut();

    MarlowenApi& m_api;
    SecretStore& m_secrets;
    Preferences& m_preferences;
    Cell<MarlowenAuthState> m_state;
    QFuture<bool> m_tokenStored;
    // Tasks that outlive the notifier see it gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

// The account's picture: one of "a1" … "a8", "a1" unless another valid one is stored.
class MarlowenAvatarNotifier {
public:
    explicit MarlowenAvatarNotifier(Preferences& preferences);

    static const QStringList& ids();
    const Readable<QString>& state() const { return m_state; }
    // Any other id is ignored.
    void select(const QString& id);

private:
    Preferences& m_preferences;
    Cell<QString> m_state{QStringLiteral("a1")};
};

// The picture of an avatar id.
QString marlowenAvatarAsset(const QString& id);

}  // namespace vantrel
