#include <gtest/gtest.h>

#include <QFile>

#include "actions_test_support.h"
#include "common/app_path.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QString kRefusedNotice =
    "TUN was not authorised, so device-wide traffic cannot be taken over for now.; System Proxy (compatibility mode) has "
    "been enabled temporarily to keep you online.Note: compatibility mode only covers apps that honour the system proxy; "
    "Telegram and similar apps may still not connect;Once permissions are fixed you can turn Virtual NIC (device-wide) "
    "back on from the dashboard.";

void helperRunning(ActionsRig& rig) {
    rig.commands.set("sc query VantrelHelperService", {0, recorded("sc_query_running.txt")});
    rig.helperAnswers = true;
}

void anotherTunnelRuns(ActionsRig& rig) {
    rig.commands.set("tasklist", {0, recorded("tasklist_sing_box.txt")});
    rig.commands.set("route print -4", {0, recorded("route_print_tun.txt")});
}

QString configText() {
    QFile file(appPath().configFilePath());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

}  // namespace

TEST(TunAuthorisation, TunOffAsksNothing) {
    ActionsRig rig;
    rig.container.app.realTunEnableProvider.set(true);
    const Result<bool> result = runTask(rig.setup()._requestAdmin(false, true));
    EXPECT_EQ(result, Result<bool>::success(false));
    EXPECT_FALSE(rig.container.app.realTunEnableProvider());
    EXPECT_TRUE(rig.commands.calls.isEmpty());
    EXPECT_TRUE(rig.logs.contains("[TUN-DIAG] _requestAdmin enableTun=false realTunEnable=true auto=true failedThisSession=false"));
}

TEST(TunAuthorisation, ARunningHelperServiceGivesTunAtOnce) {
    ActionsRig rig;
    helperRunning(rig);
    const Result<bool> result = runTask(rig.setup()._requestAdmin(true, true));
    EXPECT_EQ(result, Result<bool>::success(true));
    EXPECT_TRUE(rig.container.app.realTunEnableProvider());
    EXPECT_TRUE(rig.elevation.calls.isEmpty());
    EXPECT_TRUE(rig.logs.contains("[TUN-DIAG] _requestAdmin authorizeCore code=none"));

    // Already real: not asked again.
    rig.commands.calls.clear();
    EXPECT_EQ(runTask(rig.setup()._requestAdmin(true, true)), Result<bool>::success(true));
    EXPECT_FALSE(rig.commands.calls.contains("sc query VantrelHelperService"));
}

// Settled before every apply and push: the lines say when the state
// changes, not at every check.
TEST(TunAuthorisation, TheChecksOfEveryApplyAreLoggedOnlyWhenTheyChange) {
    ActionsRig rig;
    helperRunning(rig);
    rig.addProfile(1);
    rig.connect();
    for (int i = 0; i < 3; ++i) runTask(rig.setup().applyProfile(true));
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] _requestAdmin enableTun=false realTunEnable=false"), 1);
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] _setupConfig 期望TUN=false 实际realTunEnable=false"), 1);

    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    for (int i = 0; i < 3; ++i) runTask(rig.setup().applyProfile(true));
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] _requestAdmin enableTun=true realTunEnable=false"), 1);
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] _requestAdmin enableTun=true realTunEnable=true"), 1);
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] _requestAdmin authorizeCore code=none"), 1);
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] _setupConfig 期望TUN=true 实际realTunEnable=true"), 1);
    EXPECT_EQ(rig.logs.count("[TUN-DIAG] _setupConfig"), 2);
}

// The helper service is installed now: the core restarts with TUN and the
// apply that asked stops, since the restart applies the profile itself.
TEST(TunAuthorisation, ANewlyInstalledHelperServiceRestartsTheCoreWithTun) {
    ActionsRig rig;
    rig.elevation.resultCode = 42;
    rig.elevation.onExecute = [&rig] { helperRunning(rig); };
    rig.addProfile(1);
    rig.connect();
    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    runTask(rig.setup().applyProfile(true));

    EXPECT_EQ(rig.elevation.calls.size(), 1);
    EXPECT_TRUE(rig.container.app.realTunEnableProvider());
    EXPECT_EQ(rig.journal.count("getIsInit"), 2);     // started twice
    EXPECT_EQ(rig.journal.count("setupConfig"), 1);   // only the restart's apply
    EXPECT_TRUE(configText().contains("tun:\n  enable: true"));
    EXPECT_EQ(rig.container.app.coreStatusProvider(), CoreStatus::connected);
    EXPECT_TRUE(rig.notices().isEmpty());
}

// A refusal turns TUN off, so its switch shows what carries the traffic: the
// system proxy, switched on with one notice. No later apply, stop or start
// asks or tells again; turning TUN on again asks afresh.
TEST(TunAuthorisation, ARefusalTurnsTunOffAndTheSystemProxyOnWithOneNotice) {
    ActionsRig rig;
    rig.setNetwork([](NetworkProps& n) { n.systemProxy = false; });
    rig.addProfile(1);
    rig.connect();
    rig.setPatch([](PatchClashConfig& p) {
        p.tun.enable = true;
        p.tun.stack = TunStack::gvisor;
    });
    runTask(rig.setup().applyProfile());
    EXPECT_EQ(rig.notices(), QStringList{kRefusedNotice});
    EXPECT_TRUE(rig.container.settings.networkSettingProvider().systemProxy);
    const Tun tun = rig.container.settings.patchClashConfigProvider().tun;
    EXPECT_FALSE(tun.enable) << "the switch shows what is in effect";
    EXPECT_EQ(tun.stack, TunStack::gvisor) << "only the switch changes";
    EXPECT_FALSE(rig.container.app.realTunEnableProvider());
    EXPECT_TRUE(configText().contains("tun:\n  enable: false"));
    EXPECT_TRUE(rig.logs.contains("[TUN-DIAG] fallback: enabled system proxy after TUN failure (TUN was not authorised",
                                  LogLevel::warning));

    runTask(rig.setup().applyProfile(true));
    runTask(rig.setup().handleStop());
    runTask(rig.setup().applyProfile(true));
    runTask(rig.setup().updateStatus(true, true));
    EXPECT_EQ(rig.elevation.calls.size(), 1);
    EXPECT_EQ(rig.notices().size(), 1);

    // On again (the permissions fixed, or one more try): asked in the same run.
    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    runTask(rig.setup().applyProfile(true));
    EXPECT_EQ(rig.elevation.calls.size(), 2);
    EXPECT_FALSE(rig.container.settings.patchClashConfigProvider().tun.enable);
    // The system proxy is on now, so only the short notice.
    ASSERT_EQ(rig.notices().size(), 2);
    EXPECT_EQ(rig.notices().back(),
              "TUN was not authorised, so device-wide traffic cannot be taken over for now.; traffic is still carried by "
              "System Proxy (compatibility mode).");

    // Allowed this time: TUN carries the traffic.
    rig.elevation.resultCode = 42;
    rig.elevation.onExecute = [&rig] { helperRunning(rig); };
    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    runTask(rig.setup().applyProfile(true));
    EXPECT_EQ(rig.elevation.calls.size(), 3);
    EXPECT_TRUE(rig.container.app.realTunEnableProvider());
    EXPECT_TRUE(rig.container.settings.patchClashConfigProvider().tun.enable);
}

// The app's notices about TUN wait until somebody is signed in: over the
// sign-in page nobody reads them.
TEST(TunAuthorisation, TheFallbackNoticeWaitsForTheSignIn) {
    ActionsRig rig;
    std::vector<std::function<void()>> waiting;
    rig.actions->context().seams.afterSignIn = [&waiting](std::function<void()> work) { waiting.push_back(std::move(work)); };
    rig.setNetwork([](NetworkProps& n) { n.systemProxy = false; });
    rig.addProfile(1);
    rig.connect();
    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    runTask(rig.setup().applyProfile());
    EXPECT_TRUE(rig.container.settings.networkSettingProvider().systemProxy) << "the traffic has a way at once";
    EXPECT_TRUE(rig.notices().isEmpty());
    ASSERT_EQ(waiting.size(), 1u);
    waiting.front()();
    EXPECT_EQ(rig.notices(), QStringList{kRefusedNotice});
}

// A tunnel program that held TUN off while the proxy was stopped holds it no
// longer once it is gone: the start finds nobody else, and TUN carries the run.
TEST(TunAuthorisation, AProgramThatHeldTunOffWhileStoppedHoldsItNoLongerOnceGone) {
    ActionsRig rig;
    helperRunning(rig);
    anotherTunnelRuns(rig);
    rig.addProfile(1);
    rig.connect();
    rig.setPatch([](PatchClashConfig& p) { p.tun.enable = true; });
    runTask(rig.setup().applyProfile(true));
    EXPECT_FALSE(rig.container.app.realTunEnableProvider());
    EXPECT_TRUE(rig.container.settings.patchClashConfigProvider().tun.enable) << "off this time only";

    rig.commands.set("tasklist", {0, QString()});
    runTask(rig.setup().updateStatus(true, true));
    EXPECT_TRUE(rig.setup().isStart());
    EXPECT_TRUE(rig.container.app.realTunEnableProvider());
    EXPECT_TRUE(configText().contains("tun:\n  enable: true"));
}

TEST(TunAuthorisation, AnotherTunnelProgramKeepsTunOffForTheRun) {
    ActionsRig rig;
    rig.setNetwork([](NetworkProps& n) { n.systemProxy = false; });
    anotherTunnelRuns(rig);
    const Result<bool> result = runTask(rig.setup()._requestAdmin(true, true));
    EXPECT_EQ(result, Result<bool>::success(false));
    EXPECT_TRUE(rig.setup().tunSuppressed());
    EXPECT_FALSE(rig.setup().failedThisSession());
    EXPECT_TRUE(rig.elevation.calls.isEmpty());
    ASSERT_EQ(rig.notices().size(), 1);
    EXPECT_TRUE(rig.notices()[0].startsWith("Another proxy is running (sing-box). Marlowen's TUN will stay off this time."));
    EXPECT_TRUE(rig.container.settings.networkSettingProvider().systemProxy);

    // While the proxy runs its own TUN holds routes: nobody else is looked for.
    rig.container.app.runTimeProvider.set(1);
    rig.commands.calls.clear();
    runTask(rig.setup()._requestAdmin(true, false));
    EXPECT_FALSE(rig.commands.calls.contains("tasklist"));
}
