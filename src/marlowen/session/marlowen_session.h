#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>

#include "marlowen/marlowen_api.h"
#include "marlowen/session/auth_state.h"
#include "marlowen/session/login_form.h"
#include "marlowen/session/subscription_import.h"
#include "network/request.h"

namespace vantrel {

class AppContainer;
class Preferences;
class ProfileCore;
class ProfilesAction;
class SecretStore;

// The service client's shared state for the process: the API, the sign-in,
// the avatar, the guest configuration and, once the profiles exist, the
// subscription import.
class MarlowenSession {
public:
    // All must outlive the session.
    MarlowenSession(QNetworkAccessManager& client, const RequestSettings& settings, SecretStore& secrets,
                    Preferences& preferences);
    ~MarlowenSession();
    MarlowenSession(const MarlowenSession&) = delete;
    MarlowenSession& operator=(const MarlowenSession&) = delete;

    MarlowenApi& api() { return m_api; }
    MarlowenAuthNotifier& auth() { return *m_auth; }
    MarlowenAvatarNotifier& avatar() { return m_avatar; }
    MarlowenClientConfigCache& clientConfig() { return m_clientConfig; }
    const MarlowenProfileMarkers& markers() const { return m_markers; }

    // The import needs the profiles; until then it is absent.
    void attachProfiles(AppContainer& container, ProfilesAction& profiles, ProfileCore& core);
    MarlowenSubscriptionImport* subscriptionImport() { return m_import.get(); }

    // The user's sign-out, the one way every page takes: deletes the
    // service's profiles, then the stored sign-in, then signs out. Each step
    // waits for the one before. Raises when a step failed: the user is then
    // still signed in, and the error's reason tells them which step it was.
    QCoro::Task<> signOut();

    // A form of the sign-in page over this session.
    std::unique_ptr<MarlowenLoginForm> makeLoginForm(
        std::function<std::optional<QList<ConnectivityResult>>()> connectivity,
        std::function<bool(const QUrl&)> openBrowser);
    // The same over the platform's connectivity and browser given below.
    std::unique_ptr<MarlowenLoginForm> makeLoginForm() { return makeLoginForm(m_connectivity, m_openBrowser); }
    void setPlatform(std::function<std::optional<QList<ConnectivityResult>>()> connectivity,
                     std::function<bool(const QUrl&)> openBrowser) {
        m_connectivity = std::move(connectivity);
        m_openBrowser = std::move(openBrowser);
    }

private:
    Preferences& m_preferences;
    MarlowenApi m_api;
    MarlowenProfileMarkers m_markers;
    std::unique_ptr<MarlowenAuthNotifier> m_auth;
    MarlowenAvatarNotifier m_avatar;
    MarlowenClientConfigCache m_clientConfig;
    std::unique_ptr<MarlowenSubscriptionImport> m_import;
    std::function<std::optional<QList<ConnectivityResult>>()> m_connectivity;
    std::function<bool(const QUrl&)> m_openBrowser;
};

// The running app's session, once start-up made it; null before.
MarlowenSession* marlowenSession();
// The app keeps ownership; null forgets it.
void setMarlowenSession(MarlowenSession* session);

// The sign-in's token: none without a session, while nobody is signed in, or
// when the token is empty.
std::optional<QString> signInToken(MarlowenSession* session);

}  // namespace vantrel
