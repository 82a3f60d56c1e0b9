#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPromise>
#include <QString>

#include "action_test_support.h"
#include "core/actions/profiles_action.h"
#include "marlowen/session/marlowen_session.h"
#include "common/task.h"
#include "common/timings.h"
#include "models/subscription_fetcher.h"
#include "service_harness.h"

// The service client's session over real parts: the stand-in service on
// loopback, the preferences file and database of the temporary home, the
// in-memory protected store and, for the import, the stand-in core.

namespace vantrel::test {

// The stand-in service's demo account, as the forms take it.
inline const QString kEmail = QString::fromLatin1(ServiceHarness::kEmail);
inline const QString kPassword = QString::fromLatin1(ServiceHarness::kPassword);

// The protected store of a rig: the world's in-memory one, until a test makes
// it fail (a machine without a keyring, a locked one) or hold its writes.
class SwitchableSecretStore : public SecretStore {
public:
    explicit SwitchableSecretStore(SecretStore& inner) : m_inner(inner) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    // Writes wait until released.
    void holdWrites();
    void releaseWrites();
    int writes = 0;
    int removes = 0;

private:
    SecretStore& m_inner;
    std::shared_ptr<QPromise<void>> m_held;
};

// The fixture seed, changed by `change`.
Json seedWith(const std::function<void(Json&)>& change);

// Subscription downloads the stand-in service has seen, over all its mirrors.
int subscriptionDownloads(ServiceHarness& service);

struct SessionRig {
    explicit SessionRig(std::optional<Json> seed = std::nullopt);
    ~SessionRig();

    // Waits until the tasks started since the rig came have ended. The rig
    // does so before it ends the session; a rig with a session of its own
    // does so before that one goes.
    void waitForItsTasks();

    // Makes the session (its restore starts) and waits until it restored.
    MarlowenSession& start();
    MarlowenSession& session() { return *m_session; }
    MarlowenAuthNotifier& auth() { return m_session->auth(); }
    // The token the protected store holds.
    std::optional<QString> storedToken();
    // The preferences file as it is on disk.
    QByteArray preferencesFile();

    // Tasks an earlier test left running are not this rig's.
    const int spawnedBefore = spawnedTasksRunning();
    TimingsScope timingsScope;
    LogRecorder logs;
    ActionWorld world;
    SwitchableSecretStore secrets{world.secrets};
    ServiceHarness service;
    NetworkSubscriptionFetcher fetcher;
    ProfilesAction profiles{*world.container, fetcher, *world.core, world.hooks};

private:
    std::unique_ptr<MarlowenSession> m_session;
};

}  // namespace vantrel::test
