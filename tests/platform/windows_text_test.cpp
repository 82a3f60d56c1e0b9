#include <gtest/gtest.h>

#include "platform/windows_text.h"
#include "platform_test_support.h"

using namespace vantrel;
using namespace vantrel::test;

TEST(WindowsText, RegistryValuesAreReadFromRecordedOutput) {
    struct Case {
        const char* fixture;
        const char* name;
        std::optional<RegistryValue> expected;
    };
    const Case cases[] = {
        {"reg_query_proxy_enable_on.txt", "ProxyEnable", RegistryValue{"REG_DWORD", "0x1"}},
        {"reg_query_proxy_enable_off.txt", "proxyenable", RegistryValue{"REG_DWORD", "0x0"}},
        {"reg_query_proxy_server_plain.txt", "ProxyServer", RegistryValue{"REG_SZ", "127.0.0.1:27890"}},
        {"reg_query_proxy_server_per_protocol.txt", "ProxyServer",
         RegistryValue{"REG_SZ", "http=127.0.0.1:7890;https=127.0.0.1:7890;ftp=127.0.0.1:7890;socks=127.0.0.1:7890"}},
        {"reg_query_proxy_server_plain.txt", "ProxyEnable", std::nullopt},
        {"reg_query_missing_value.txt", "ProxyServer", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(parseRegQueryValue(recorded(c.fixture), QString::fromLatin1(c.name)), c.expected);
    }
    // Windows ends its lines with CR LF; an empty text value is still a value.
    EXPECT_EQ(parseRegQueryValue("\r\nHKEY_CURRENT_USER\\X\r\n    ProxyServer    REG_SZ    \r\n\r\n", "ProxyServer"),
              (RegistryValue{"REG_SZ", ""}));
}

TEST(WindowsText, AProxyServerValueCountsOnlyWhenItPointsAtThisMachinesPort) {
    struct Case {
        const char* value;
        int port;
        bool expected;
    };
    const Case cases[] = {
        {"127.0.0.1:27890", 27890, true},
        {"127.0.0.1:27890", 7890, false},   // the digits of 7890 occur, but it is another port
        {"127.0.0.1:7890", 27890, false},
        {"127.0.0.1:278900", 27890, false},
        {"localhost:27890", 27890, true},
        {"LOCALHOST:27890", 27890, true},
        {"127.8.9.10:27890", 27890, true},
        {"[::1]:27890", 27890, true},
        {"::1:27890", 27890, false},
        {"http://127.0.0.1:27890", 27890, true},
        {"127.0.0.1:27890;", 27890, true},
        {"http=127.0.0.1:7890;https=127.0.0.1:7890;ftp=127.0.0.1:7890;socks=127.0.0.1:7890", 7890, true},
        {"http=127.0.0.1:7890;https=proxy.corp.example:8080", 7890, false},
        {"proxy.corp.example:27890", 27890, false},
        {"10.0.0.27:27890", 27890, false},
        {"198.51.100.1:27890", 27890, false},
        {"127.0.0.1", 27890, false},
        {"127.0.0.1:", 27890, false},
        {"", 27890, false},
        {";", 27890, false},
        {"127.0.0.1:0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + std::to_string(c.port));
        EXPECT_EQ(proxyServerPointsAt(QString::fromLatin1(c.value), c.port), c.expected);
    }
}

TEST(WindowsText, TheTunRouteIsAnAddressIn198Dot18Slash15) {
    EXPECT_TRUE(routeTableHasTunRoute(recorded("route_print_tun.txt")));
    EXPECT_TRUE(routeTableHasTunRoute(recorded("route_print_tun_198_19.txt")));
    // A network whose addresses merely contain "198.18." is not the core's.
    EXPECT_FALSE(routeTableHasTunRoute(recorded("route_print_plain.txt")));
    EXPECT_FALSE(routeTableHasTunRoute("  0.0.0.0  0.0.0.0  198.180.1.1  198.180.1.2  25"));
    EXPECT_FALSE(routeTableHasTunRoute(QString()));
}
