#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "action_test_support.h"
#include "core/actions/profiles_action.h"
#include "marlowen/session/marlowen_session.h"
#include "common/timings.h"
#include "models/subscription_fetcher.h"
#include "service_harness.h"

// The service client's session over real parts: the stand-in service on
// loopback, the preferences file and database of the temporary home, the
// in-memory protected store and, for the import, the stand-in core.

namespace vantrel::test {

// The fixture seed, changed by `change`.
Json seedWith(const std::function<void(Json&)>& change);

// Subscription downloads the stand-in service has seen, over all its mirrors.
int subscriptionDownloads(ServiceHarness& service);

struct SessionRig {
    explicit SessionRig(std::optional<Json> seed = std::nullopt);
    ~SessionRig();

    // Makes the session (its restore starts) and waits until it restored.
    MarlowenSession& start();
    MarlowenSession& session() { return *m_session; }
    MarlowenAuthNotifier& auth() { return m_session->auth(); }
    // The token the protected store holds.
    std::optional<QString> storedToken();
    // The preferences file as it is on disk.
    QByteArray preferencesFile();

    TimingsScope timingsScope;
    LogRecorder logs;
    ActionWorld world;
    ServiceHarness service;
    NetworkSubscriptionFetcher fetcher;
    ProfilesAction profiles{*world.container, fetcher, *world.core, world.hooks};

private:
    std::unique_ptr<MarlowenSession> m_session;
};

}  // namespace vantrel::test
