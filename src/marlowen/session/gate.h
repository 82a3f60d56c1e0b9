#pragma once

#include <memory>

#include <QCoroTask>
#include <QObject>

#include "enum/enum_traits.h"
#include "marlowen/session/auth_state.h"
#include "state/observable.h"

namespace vantrel {

class MarlowenSession;

// What the app's root shows for the sign-in status.
#define MARLOWEN_GATE_PAGE(X) X(splash) X(signIn) X(home)
VANTREL_ENUM(MarlowenGatePage, MARLOWEN_GATE_PAGE)

// The sign-in gate in front of the whole client: the splash while the stored
// sign-in is restored, the sign-in page while nobody is signed in, the home
// page once somebody is; and, once per sign-in, the service's subscription
// made the current profile.
class MarlowenGate : public QObject {
    Q_OBJECT
public:
    // The session must outlive the gate.
    explicit MarlowenGate(MarlowenSession& session, QObject* parent = nullptr);
    ~MarlowenGate() override;

    MarlowenGatePage page() const { return m_page; }
    // The subscription check of this sign-in has started (or succeeded).
    bool started() const { return m_started; }
    // This sign-in came from the restore at start.
    bool restored() const { return m_restored; }

    // Run after a frame that showed the home page. A fresh sign-in imports
    // the subscription; a restored one keeps a current-domain service profile
    // that its own token imported. A failed import is tried again the next
    // time the home page is shown while signed in.
    QCoro::Task<> ensureSubscription();

signals:
    void pageChanged();

private:
    void follow(MarlowenAuthStatus status);

    MarlowenSession& m_session;
    MarlowenGatePage m_page = MarlowenGatePage::splash;
    bool m_started = false;
    bool m_restored = false;
    // A sign-out begins a new generation: an older check's outcome is dropped.
    int m_generation = 0;
    Subscription m_statusWatch;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

}  // namespace vantrel
