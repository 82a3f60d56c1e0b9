/*
 * Ties the sign-in, the API, the preferences and the subscription import into one session and
 * registers that session for the process. The session owns these pieces and hands them references
 * to each other. The import exists only after attachProfiles, and signOut uses it to delete
 * profiles before the sign-in goes.
 */
#include "marlowen/session/marlowen_session.h"

#include "errors/errors.h"
#include "l10n/app_localizations.h"

namespace vantrel {

namespace {
MarlowenSession*& sessionSlot() {
    static MarlowenSession* session = nullptr;
    return session;
}
}  // namespace

// Members are built in declaration order, so m_api exists before m_auth takes a reference to it.
// The configuration lambda captures this and calls the API only when the cache fetches.
MarlowenSession::MarlowenSession(QNetworkAccessManager& client, const RequestSettings& settings, SecretStore& secrets,
                                 Preferences& preferences)
    : m_preferences(preferences),
      m_api(client, settings),
      m_markers(settings.marlowenMirrorBases, &preferences),
      m_auth(std::make_unique<MarlowenAuthNotifier>(m_api, secrets, preferences)),
      m_avatar(preferences),
      m_clientConfig([this] { return m_api.getClientConfig(); }) {}

MarlowenSession::~MarlowenSession() {
    // Clears the slot only if it still points here, so a session registered later stays in place.
    if (sessionSlot() == this) sessionSlot() = nullptr;
}

void MarlowenSession::attachProfiles(AppContainer& container, ProfilesAction& profiles, ProfileCore& core) {
    // The import keeps references to members declared before m_import, so it is destroyed before
    // they are.
    m_import = std::make_unique<MarlowenSubscriptionImport>(
        MarlowenSubscriptionImport::Parts{*m_auth, m_api, container, profiles, core, m_preferences, m_markers});
}

QCoro::Task<> MarlowenSession::signOut() {
    if (m_import) {
        try {
            auto clearing = m_import->clearMarlowenProfiles();
            co_await std::move(clearing);
        } catch (const std::exception& e) {
            // Throwing here means the sign-out below never starts.
            throw AppError(QStringLiteral("the service's profiles could not be deleted: ") + errorText(e),
                           AppLocalizations::current().mwSignOutProfilesNotDeleted());
        }
    }
    auto leaving = m_auth->signOut();
    co_await std::move(leaving);
}

std::unique_ptr<MarlowenLoginForm> MarlowenSession::makeLoginForm(
    std::function<std::optional<QList<ConnectivityResult>>()> connectivity, std::function<bool(const QUrl&)> openBrowser) {
    // The form refers to members of this session, so it must not outlive it.
    return std::make_unique<MarlowenLoginForm>(MarlowenLoginForm::Services{
        *m_auth, m_preferences, m_clientConfig, std::move(connectivity), std::move(openBrowser), m_api.webOrigin()});
}

MarlowenSession* marlowenSession() { return sessionSlot(); }

std::optional<QString> signInToken(MarlowenSession* session) {
    if (!session) return std::nullopt;
    const std::optional<QString>& token = session->auth().get().authData;
    if (!token || token->isEmpty()) return std::nullopt;
    return token;
}

void setMarlowenSession(MarlowenSession* session) { sessionSlot() = session; }

}  // namespace vantrel
