#include <gtest/gtest.h>

#include <QFile>

#include "actions_test_support.h"
#include "common/app_path.h"
#include "loopback_servers.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

TEST(Apply, TheSameConfigurationIsHandedOverOnceUnlessForced) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().applyProfile());
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);
    const int groupReads = rig.journal.count("getProxies");
    ASSERT_FALSE(rig.container.app.groupsProvider().empty());

    QFile::remove(appPath().configFilePath());
    runTask(rig.setup().applyProfile());
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);
    EXPECT_FALSE(QFile::exists(appPath().configFilePath()));  // not written either
    EXPECT_EQ(rig.journal.count("getProxies"), groupReads);  // nor the groups refreshed

    runTask(rig.setup().applyProfile(true));
    EXPECT_EQ(rig.journal.count("setupConfig"), 2);
    EXPECT_TRUE(QFile::exists(appPath().configFilePath()));
    const Json params = rig.journal.records("setupConfig").back();
    EXPECT_EQ(params["test-url"], "http://www.gstatic.com/generate_204");
    EXPECT_TRUE(params["selected-map"].is_object());
    EXPECT_TRUE(rig.notices().isEmpty());
}

// A configuration the core refused does not count as applied: the next
// apply hands it over again.
TEST(Apply, ARefusedConfigurationIsHandedOverAgain) {
    ActionsRig rig{{"VANTREL_CORE_SETUP_ERROR", "yaml: proxy a has no server"}};
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().applyProfile());
    ASSERT_EQ(rig.notices(), QStringList{"Could not read the configuration. Update your subscription or contact support."});
    EXPECT_FALSE(rig.globalState.lastConfigHash.has_value());
    EXPECT_TRUE(rig.logs.contains("yaml: proxy a has no server", LogLevel::warning));

    runTask(rig.setup().applyProfile());
    EXPECT_EQ(rig.journal.count("setupConfig"), 2);
    EXPECT_FALSE(rig.globalState.loading(LoadingTag::proxies).get());
}

TEST(Apply, WithoutAProfileTheEmptyConfigurationIsAcceptedOnce) {
    ActionsRig rig;
    rig.connect();
    runTask(rig.setup().applyProfile());
    QFile written(appPath().configFilePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().isEmpty());
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);
    EXPECT_TRUE(rig.notices().isEmpty());  // "config is empty" counts as success
    EXPECT_TRUE(rig.logs.contains("setup ===> null"));

    runTask(rig.setup().applyProfile());
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);
}

TEST(Apply, AMissingProfileFileIsDownloadedAndStoredFirst) {
    ScriptedHttpServer server;
    server.on("/sub", {200, sampleProfile().toUtf8(), {{"subscription-userinfo", "upload=1; download=2; total=30; expire=0"}}});
    ActionsRig rig;
    rig.addProfile(7, QString(), server.url("/sub"));
    rig.connect();
    runTask(rig.setup().applyProfile());
    EXPECT_EQ(server.count("/sub"), 1);
    EXPECT_TRUE(QFile::exists(appPath().getProfilePath("7")));
    const auto stored = rig.container.derived.currentProfileProvider();
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->lastUpdateDate.has_value());
    ASSERT_TRUE(stored->subscriptionInfo.has_value());
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);
}

// A failure before the hand-over (here the core cannot read the profile)
// reaches the caller; nothing is handed over.
TEST(Apply, AProfileTheCoreCannotReadFailsBeforeTheHandOver) {
    ActionsRig rig;
    rig.addProfile(3, QString());  // no file, no URL
    rig.connect();
    EXPECT_THROW(runTask(rig.setup().applyProfile(true)), std::exception);
    EXPECT_EQ(rig.journal.count("setupConfig"), 0);
}

TEST(Apply, DebouncedAppliesCollapseIntoOneWithTheLastForce) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    runTask(rig.setup().applyProfile());
    ASSERT_EQ(rig.journal.count("setupConfig"), 1);

    rig.setup().applyProfileDebounce(false);
    rig.setup().applyProfileDebounce(false);
    rig.setup().applyProfileDebounce(true);
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("setupConfig") == 2; }));
    spinFor(timings().debounceDefault * 2);
    EXPECT_EQ(rig.journal.count("setupConfig"), 2);

    rig.setup().applyProfileDebounce(true);
    rig.setup().applyProfileDebounce(false);
    spinFor(timings().debounceDefault * 3);
    EXPECT_EQ(rig.journal.count("setupConfig"), 2);  // unchanged and not forced
    EXPECT_FALSE(rig.globalState.loading(LoadingTag::proxies).get());
}

TEST(Apply, FullSetupWaitsForStartUpThenStartsOver) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.connect();
    rig.container.app.setDelay(Delay{"a", "http://check.test", 40});
    rig.container.app.addRequest(TrackerInfo{});
    rig.setup().fullSetup();
    spinFor(50ms);
    EXPECT_EQ(rig.journal.count("setupConfig"), 0);
    EXPECT_FALSE(rig.container.app.delayDataSourceProvider().empty());

    rig.markInitialised();
    rig.setup().fullSetup();
    EXPECT_TRUE(rig.container.app.delayDataSourceProvider().empty());
    EXPECT_TRUE(rig.container.app.requestsProvider()->empty());
    EXPECT_EQ(rig.container.app.requestsProvider()->maxLength(), 500);
    EXPECT_EQ(rig.container.app.logsProvider()->maxLength(), 500);
    EXPECT_TRUE(waitUntil([&] { return rig.journal.count("setupConfig") == 1; }));
}

// An apply resumes into the actions that started it: they go only once it
// has ended, held at the hand-over or at the groups read after it, and
// nothing of it runs afterwards.
TEST(Apply, TheActionsGoOnlyAfterTheApplyTheyStartedHasEnded) {
    for (const char* held : {"setupConfig", "getProxies"}) {
        SCOPED_TRACE(held);
        ActionsRig rig({{"VANTREL_CORE_DELAY_REPLY", QByteArray(held) + ":150"}});
        rig.addProfile(1);
        rig.connect();
        rig.markInitialised();
        const int asked = rig.journal.count(held);
        rig.setup().fullSetup();
        ASSERT_TRUE(waitUntil([&] { return rig.journal.count(held) > asked; }));

        rig.actions.reset();
        EXPECT_TRUE(rig.globalState.lastConfigHash.has_value());
        EXPECT_FALSE(rig.container.app.groupsProvider().empty());
        const QStringList asks = rig.journal.methods();
        const qsizetype lines = rig.logs.lines().size();
        spinFor(250ms);
        EXPECT_EQ(rig.journal.methods(), asks);
        EXPECT_EQ(rig.logs.lines().size(), lines);
    }
}

TEST(Apply, CoreParametersArePushedWithTheRealTunState) {
    ActionsRig rig;
    rig.connect();
    rig.setPatch([](PatchClashConfig& p) {
        p.mode = Mode::global;
        p.tun.enable = true;  // wished, but the authorisation is refused
    });
    rig.setup().updateConfigDebounce();
    rig.setup().updateConfigDebounce();
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("updateConfig") == 1; }));
    const Json params = rig.journal.records("updateConfig").front();
    EXPECT_EQ(params["mode"], "global");
    EXPECT_EQ(params["tun"]["enable"], false);
    EXPECT_EQ(params["mixed-port"], rig.container.settings.patchClashConfigProvider().mixedPort);
    spinFor(timings().debounceDefault * 2);
    EXPECT_EQ(rig.journal.count("updateConfig"), 1);
}

TEST(Apply, ThePreviewIsTheGeneratedConfigurationWithTunAsStoredAndHandsNothingOver) {
    ActionsRig rig;
    rig.addProfile(1);
    rig.addProfile(3, QString());  // no file, no URL: the core cannot read it
    rig.connect();
    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    ASSERT_FALSE(rig.container.app.realTunEnableProvider());

    const QString text = runTask(rig.setup().getProfileWithId(1));
    EXPECT_TRUE(text.contains("proxy-groups:")) << text.toStdString();
    EXPECT_TRUE(text.contains("Auto")) << "the profile's own groups";
    const qsizetype tun = text.indexOf("\ntun:");
    ASSERT_GE(tun, 0) << text.toStdString();
    EXPECT_TRUE(text.mid(tun, 200).contains("enable: true")) << "TUN as stored, not as granted";
    EXPECT_EQ(rig.journal.count("setupConfig"), 0);
    EXPECT_TRUE(rig.notices().isEmpty());

    EXPECT_EQ(runTask(rig.setup().getProfileWithId(3)), "");
    EXPECT_EQ(rig.notices().size(), 1) << "the failure is a notice";
}
