#include <gtest/gtest.h>

#include "common/utils.h"
#include "core/platform_services.h"
#include "core_test_support.h"
#include "platform/permissions.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

TEST(Permissions, OnThisPlatformTheBatteryFlagSettlesToNoAndItsLoadingEnds) {
    TimingsScope timingsScope;
    timings().loadingMinimum = 0ms;
    Cell<bool> batteryOptimizationDisable{true};
    Loading loading;
    loading.start();
    Permissions permissions(batteryOptimizationDisable, loading);
    permissions.check();
    EXPECT_TRUE(waitUntil([&] { return !loading.get(); }));
    EXPECT_FALSE(batteryOptimizationDisable.get());
}

TEST(NetworkInterfaceHelpers, WifiNamesAndIPv4Addresses) {
    using I = NetworkInterfaceInfo;
    struct Case {
        const char* name;
        bool wifi;
    };
    for (const Case& c : {Case{"Wi-Fi 2", true}, Case{"WLAN", true}, Case{"wlp3s0", false}, Case{"Ethernet", false},
                          Case{"eth0", true}, Case{"eth1", false}, Case{"en0", true}}) {
        EXPECT_EQ((I{c.name, {}}).isWifi(), c.wifi) << c.name;
    }
    EXPECT_FALSE((I{"Ethernet", {"fe80::1", "2001:db8::5"}}).includesIPv4());
    EXPECT_TRUE((I{"Ethernet", {"fe80::1", "192.168.1.5"}}).includesIPv4());
}

TEST(PlatformServices, TheProcessWideOnesSeeNoHelperServiceInAFreshHome) {
    EXPECT_EQ(runTask(windowsOps().checkService()), WindowsHelperServiceStatus::none);
    EXPECT_FALSE(runTask(systemOps().checkIsAdmin()));
}
