/*
 * Runs a real session against a local service and lets a test refuse or delay what the session
 * asks of its token store. The wrapper checks its switches before passing a call on to the inner
 * store. The rig shortens the timeouts and builds the session in start(), which has to run before
 * session() or auth(), since both dereference the pointer it fills. On destruction the rig first
 * waits for the spawned tasks, then drops the session.
 */
#include "session_rig.h"

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QFile>

#include "support/test_support.h"

namespace vantrel::test {

QCoro::Task<std::optional<QString>> SwitchableSecretStore::read(QString key) {
    if (failReads) throw AppError(QStringLiteral("protected store: read: no keyring"));
    auto reading = m_inner.read(std::move(key));
    co_return co_await std::move(reading);
}

QCoro::Task<> SwitchableSecretStore::write(QString key, QString value) {
    ++writes;
    // The local copy keeps the promise alive while this coroutine waits, because releaseWrites()
    // drops the member. The failure switch is read after the wait, so a test can still change it
    // while a write is held.
    const std::shared_ptr<QPromise<void>> held = m_held;
    if (held) {
        const QFuture<void> released = held->future();
        co_await released;
    }
    if (failWrites) throw AppError(QStringLiteral("protected store: write: no keyring"));
    auto writing = m_inner.write(std::move(key), std::move(value));
    co_await std::move(writing);
}

QCoro::Task<> SwitchableSecretStore::remove(QString key) {
    ++removes;
    if (failRemoves) throw AppError(QStringLiteral("protected store: remove: no keyring"));
    auto removing = m_inner.remove(std::move(key));
    co_await std::move(removing);
}

void SwitchableSecretStore::holdWrites() {
    m_held = std::make_shared<QPromise<void>>();
    m_held->start();
}

void SwitchableSecretStore::releaseWrites() {
    if (!m_held) return;
    m_held->finish();
    m_held.reset();
}

Json seedWith(const std::function<void(Json&)>& change) {
    Json seed = Json::parse(readFile(QStringLiteral(VANTREL_TEST_DATA_DIR "/marlowen/seed.json")).toStdString());
    change(seed);
    return seed;
}

SessionRig::SessionRig(std::optional<Json> seed) : service(std::move(seed)) {
    timings().marlowenConnectTimeout = 2s;
    timings().marlowenReceiveTimeout = 2s;
}

SessionRig::~SessionRig() {
    // A request still running would resume into a session that is gone.
    waitForItsTasks();
    m_session.reset();
}

void SessionRig::waitForItsTasks() {
    // At most, not equal: tasks counted at the start may end during this test, so 3 before may be
    // 1 now.
    EXPECT_TRUE(waitUntil([this] { return spawnedTasksRunning() <= spawnedBefore; }, 10s))
        << "tasks the session started are still running";
}

MarlowenSession& SessionRig::start() {
    m_session = std::make_unique<MarlowenSession>(service.client(), service.settings(), secrets, world.preferences);
    m_session->attachProfiles(*world.container, profiles, *world.core);
    EXPECT_TRUE(waitUntil([this] { return m_session->auth().restored(); }, 10s));
    return *m_session;
}

std::optional<QString> SessionRig::storedToken() {
    // Reads the inner store directly, so it also answers while failReads is set.
    return runTask(world.secrets.read(QString::fromLatin1(kMarlowenTokenKey)));
}

QByteArray SessionRig::preferencesFile() { return readFile(world.preferences.path()); }

int subscriptionDownloads(ServiceHarness& service) {
    int count = 0;
    for (int mirror = 1; mirror <= 4; ++mirror)
        for (const Json& request : service.journal(mirror))
            if (request.value("path", "").find("/client/subscribe") != std::string::npos) ++count;
    return count;
}

}  // namespace vantrel::test
