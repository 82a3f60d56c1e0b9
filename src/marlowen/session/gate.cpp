/*
 * Turns the sign-in status into the page to show and makes sure the subscription is imported for a
 * sign-in. Status changes reach follow(), which picks the page and resets the check's flags when
 * nobody is signed in; ensureSubscription() uses those flags and the generation to run once and to
 * drop outcomes that come too late.
 */
#include "marlowen/session/gate.h"

#include "marlowen/session/marlowen_session.h"

namespace vantrel {

MarlowenGate::MarlowenGate(MarlowenSession& session, QObject* parent) : QObject(parent), m_session(session) {
    const MarlowenAuthStatus status = m_session.auth().get().status;
    // Signed in before any view existed: only the restore at start does that.
    m_restored = status == MarlowenAuthStatus::restoring || status == MarlowenAuthStatus::loggedIn;
    follow(status);
    m_statusWatch = m_session.auth().state().listen([this](const MarlowenAuthState& previous, const MarlowenAuthState& next) {
        if (previous.status != next.status) follow(next.status);
    });
}

MarlowenGate::~MarlowenGate() = default;

void MarlowenGate::follow(MarlowenAuthStatus status) {
    MarlowenGatePage page = MarlowenGatePage::signIn;
    switch (status) {
    case MarlowenAuthStatus::restoring:
        m_restored = true;
        page = MarlowenGatePage::splash;
        break;
    case MarlowenAuthStatus::loggedIn: page = MarlowenGatePage::home; break;
    case MarlowenAuthStatus::loggedOut:
    case MarlowenAuthStatus::loggingIn:
        // Counts up only when there is something to invalidate: restoring to loggedOut takes the
        // generation from 0 to 1, and the following loggingIn leaves it at 1.
        if (m_started || m_restored) ++m_generation;
        m_started = false;
        m_restored = false;
        break;
    }
    // loggedOut and loggingIn share the sign-in page, so moving between them emits nothing, though
    // the flags above are still reset.
    if (page == m_page) return;
    m_page = page;
    emit pageChanged();
}

QCoro::Task<> MarlowenGate::ensureSubscription() {
    MarlowenSubscriptionImport* import = m_session.subscriptionImport();
    if (m_started || m_page != MarlowenGatePage::home || !import) co_return;
    // Set before the first suspension so that a second call meanwhile returns at once.
    m_started = true;
    const int generation = m_generation;
    const std::weak_ptr<int> alive = m_lifetime;
    if (m_restored && import->hasCurrentDomainProfile()) {
        auto owning = import->marlowenProfileOwnedByCurrentToken();
        const bool owned = co_await std::move(owning);
        // The lifetime is tested first, since m_generation may be read only while the gate exists.
        if (alive.expired() || generation != m_generation) co_return;
        if (owned) co_return;
    }
    // An import that raises leaves the check as started: no retry until the next sign-in.
    auto importing = import->importMarlowenSubscription();
    const bool imported = co_await std::move(importing);
    // A failure from an older generation must not clear m_started, which by now may belong to a
    // newer sign-in's check.
    if (!alive.expired() && !imported && generation == m_generation) m_started = false;
}

}  // namespace vantrel
