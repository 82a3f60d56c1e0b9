#include "session_rig.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/test_support.h"

namespace vantrel::test {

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
    m_session.reset();
    // Tasks of the session still running end before the parts they use go.
    waitUntil([] { return spawnedTasksRunning() == 0; }, 3s);
}

MarlowenSession& SessionRig::start() {
    m_session = std::make_unique<MarlowenSession>(service.client(), service.settings(), world.secrets, world.preferences);
    m_session->attachProfiles(*world.container, profiles, *world.core);
    EXPECT_TRUE(waitUntil([this] { return m_session->auth().restored(); }, 10s));
    return *m_session;
}

std::optional<QString> SessionRig::storedToken() {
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
