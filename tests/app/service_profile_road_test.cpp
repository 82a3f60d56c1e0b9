#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include "common/app_path.h"
#include "common/timings.h"
#include "database/database.h"
#include "database/profiles_dao.h"
#include "l10n/app_localizations.h"
#include "marlowen/session/marlowen_session.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "support/test_support.h"
#include "service_app.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

// Set by the road below for the run that ends with a sign-out.
constexpr const char* kSignOutVariable = "VANTREL_TEST_SIGN_OUT";

quint16 unusedServicePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::vector<Profile> storedProfiles() {
    db::Database database(appPath().databasePath());
    return test::runTask(database.profilesDao().query().get());
}

// This test program once more, in this home, running only the app run below.
struct AppRun {
    QString output;
    int exitCode = -1;
};
AppRun runAppOnce(bool signOut) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTREL_TEST_HOME", test::tempRoot());
    if (signOut) env.insert(kSignOutVariable, "1");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=ServiceProfileRoad.DISABLED_OneRunOfTheAppSignsIn", "--gtest_also_run_disabled_tests"});
    process.waitForFinished(100000);
    return AppRun{QString::fromUtf8(process.readAll()), process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

}  // namespace

// One run of the whole app against a stand-in service of its own, so its
// mirrors are on ports of their own: signs in through the sign-in page, and
// with kSignOutVariable set signs out from the home page.
TEST(ServiceProfileRoad, DISABLED_OneRunOfTheAppSignsIn) {
    timings().silentUpdateDelay = 1h;
    timings().marlowenConnectTimeout = 3s;
    timings().marlowenReceiveTimeout = 5s;
    test::ServiceApp app;
    ASSERT_TRUE(app.start(unusedServicePort()));
    AppContainer& c = globalState().container();
    ASSERT_TRUE(app.signInAsDemo());

    // The service's profile, once: an earlier run's copy from mirrors that have since moved is gone.
    MarlowenSession* session = marlowenSession();
    ASSERT_TRUE(test::waitUntil([&] {
        const auto& list = c.profiles.get();
        return list.size() == 1 && session->markers().isMarlowenProfile(list[0]) &&
               c.settings.currentProfileIdProvider() == list[0].id;
    }, 20s)) << c.profiles.get().size() << " profiles";
    const QUrl mirror = session->api().mirrorBases().front();
    EXPECT_EQ(QUrl(c.profiles.get()[0].url).port(), mirror.port()) << "from this run's mirror";

    if (qEnvironmentVariableIsSet(kSignOutVariable)) {
        QMetaObject::invokeMethod(app.find("homePage")->property("model").value<QObject*>(), "logout");
        ASSERT_TRUE(test::waitUntil([&] { return app.find("marlowenLoginPage") != nullptr; }, 15s));
        // No copy of the service's profile is left to become current.
        EXPECT_TRUE(test::waitUntil([&] { return c.profiles.get().empty(); }, 15s)) << c.profiles.get().size() << " profiles";
        EXPECT_EQ(c.settings.currentProfileIdProvider(), std::nullopt);
    }
    // Stored before the app ends.
    ASSERT_TRUE(test::waitUntil([&] { return storedProfiles() == c.profiles.get(); }, 10s));
    qunsetenv("VANTREL_MARLOWEN_MIRRORS");
    qunsetenv("VANTREL_TEST_CA_FILE");
}

// Two runs of the app in one home, the second with the service's mirrors on
// new ports (as each start of the stand-in gives them, and as a real mirror
// change does), then a sign-out.
TEST(ServiceProfileRoad, SignInsOverRestartsOnMovedMirrorsKeepOneServiceProfileAndSignOutLeavesNone) {
    const AppRun first = runAppOnce(false);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    const std::vector<Profile> afterFirst = storedProfiles();
    ASSERT_EQ(afterFirst.size(), 1u);

    const AppRun second = runAppOnce(true);
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    const std::vector<Profile> afterSecond = storedProfiles();
    EXPECT_TRUE(afterSecond.empty()) << afterSecond.size() << " profiles, the first " << afterSecond.front().url.toStdString();
}
