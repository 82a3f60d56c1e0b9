// The settings pages' view models over the real settings store: every row
// writes its one field and nothing else, the input checks, the port dialog's
// form and the DNS reset.

#include <functional>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "settings_rig.h"
#include "views/settings/network_settings_model.h"
#include "views/settings/app_settings_model.h"
#include "views/settings/dns_settings_model.h"
#include "views/settings/general_settings_model.h"
#include "views/settings/port_dialog_form.h"
#include "views/settings/settings_validation.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Drives the settings view models and the port dialog's form against one settings store and
// compares whole Config values. The usual path is a snapshot of the config, an action on a model,
// then a comparison with a copy of the snapshot that was edited by hand, so a write to a wrong
// field fails as surely as a missing one. The table of rows feeds one parameterised test with this
// struct; the later tests cover signals, refused input, the validation functions and the two
// resets. The rig has to exist before the models, and a snapshot has to be taken after the test's
// own preparation.
struct Models {
    GeneralSettingsModel general;
    NetworkSettingsModel network;
    AppSettingsModel app;
    DnsSettingsModel dns;
};

// Builds the list of key and value maps that the map setters take. The outer container is a list
// because a QVariantMap sorts by key and would lose the order of the entries.
QVariantList pairs(std::initializer_list<std::pair<QString, QString>> entries) {
    QVariantList list;
    for (const auto& [key, value] : entries) list << QVariantMap{{"key", key}, {"value", value}};
    return list;
}

// One row: what the user does on it, and the one field that must change.
struct RowCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores. Ipv6Item and IPv6Item differ by case alone.
    const char* item;
    // Used for printing only; no check ties it to the field that the expected function sets.
    const char* path;
    std::function<void(Models&)> act;
    // Gets a copy of the config from before the action, so it may work from the old value, as the
    // TUNItem row does when it flips the switch.
    std::function<void(Config&)> expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of RowCase; without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.item << " → " << c.path; }

// Holds no shared state: each row gets its own rig and models inside the test body.
class EveryRow : public ::testing::TestWithParam<RowCase> {};

// Each row must give a value that differs from the one the rig starts with, or the test stops
// before acting. When a default changes, the row's value may have to change with it, in both
// functions.
const RowCase kRows[] = {
    // Basic configuration.
    {"LogLevelItem", "patchClashConfig.logLevel", [](Models& m) { m.general.setLogLevel("debug"); },
     [](Config& c) { c.patchClashConfig.logLevel = LogLevel::debug; }},
    {"UaItem", "patchClashConfig.globalUa", [](Models& m) { m.general.setGlobalUa(m.general.uaOptions()[1]); },
     [](Config& c) { c.patchClashConfig.globalUa = QStringLiteral("clash-verge/v1.7.7"); }},
    {"KeepAliveIntervalItem", "patchClashConfig.keepAliveInterval", [](Models& m) { m.general.submitKeepAlive("0"); },
     [](Config& c) { c.patchClashConfig.keepAliveInterval = 0; }},
    {"TestUrlItem", "appSettingProps.testUrl", [](Models& m) { m.general.submitTestUrl("ftp://probe.example/x"); },
     [](Config& c) { c.appSettingProps.testUrl = QStringLiteral("ftp://probe.example/x"); }},
    {"PortItem", "patchClashConfig.mixedPort",
     [](Models&) {
         // The ports are written through the dialog's form and not through one of the models, so
         // the parameter is unused. A failed ASSERT_TRUE leaves only this function; the test body
         // still goes on to compare the configs.
         PortDialogForm form;
         form.setText(PortDialogForm::Mixed, "7891");
         ASSERT_TRUE(form.submit());
     },
     [](Config& c) { c.patchClashConfig.mixedPort = 7891; }},
    {"HostsItem", "patchClashConfig.hosts",
     [](Models& m) { m.general.setHosts(pairs({{"a.example", "10.0.0.1,10.0.0.2"}, {"b.example", "10.0.0.3"}})); },
     [](Config& c) {
         // Several addresses for one host stay a single comma-separated string, exactly as the
         // user gave them.
         c.patchClashConfig.hosts = {{"a.example", "10.0.0.1,10.0.0.2"}, {"b.example", "10.0.0.3"}};
     }},
    {"Ipv6Item", "patchClashConfig.ipv6", [](Models& m) { m.general.setIpv6(true); },
     [](Config& c) { c.patchClashConfig.ipv6 = true; }},
    {"AllowLanItem", "patchClashConfig.allowLan", [](Models& m) { m.general.setAllowLan(true); },
     [](Config& c) { c.patchClashConfig.allowLan = true; }},
    {"UnifiedDelayItem", "patchClashConfig.unifiedDelay", [](Models& m) { m.general.setUnifiedDelay(false); },
     [](Config& c) { c.patchClashConfig.unifiedDelay = false; }},
    {"AppendSystemDNSItem", "networkProps.appendSystemDns", [](Models& m) { m.general.setAppendSystemDns(true); },
     [](Config& c) { c.networkProps.appendSystemDns = true; }},
    {"FindProcessItem", "patchClashConfig.findProcessMode", [](Models& m) { m.general.setFindProcess(false); },
     [](Config& c) { c.patchClashConfig.findProcessMode = FindProcessMode::off; }},
    {"TcpConcurrentItem", "patchClashConfig.tcpConcurrent", [](Models& m) { m.general.setTcpConcurrent(false); },
     [](Config& c) { c.patchClashConfig.tcpConcurrent = false; }},
    {"GeodataLoaderItem", "patchClashConfig.geodataLoader", [](Models& m) { m.general.setGeodataLowMemory(false); },
     [](Config& c) { c.patchClashConfig.geodataLoader = GeodataLoader::standard; }},
    {"ExternalControllerItem", "patchClashConfig.externalController",
     [](Models& m) { m.general.setExternalController(true); },
     [](Config& c) { c.patchClashConfig.externalController = ExternalControllerStatus::open; }},
    // Network.
    {"SystemProxyItem", "networkProps.systemProxy", [](Models& m) { m.network.setSystemProxy(true); },
     [](Config& c) { c.networkProps.systemProxy = true; }},
    {"BypassDomainItem", "networkProps.bypassDomain", [](Models& m) { m.network.setBypassDomain({}); },
     [](Config& c) { c.networkProps.bypassDomain = {}; }},
    {"TUNItem", "patchClashConfig.tun.enable",
     [](Models& m) { m.network.setTunEnabled(!m.network.tunEnabled()); },
     [](Config& c) { c.patchClashConfig.tun.enable = !c.patchClashConfig.tun.enable; }},
    {"TunStackItem", "patchClashConfig.tun.stack", [](Models& m) { m.network.setTunStack("gvisor"); },
     [](Config& c) { c.patchClashConfig.tun.stack = TunStack::gvisor; }},
    // Application.
    {"MinimizeItem", "appSettingProps.minimizeOnExit", [](Models& m) { m.app.setMinimizeOnExit(false); },
     [](Config& c) { c.appSettingProps.minimizeOnExit = false; }},
    {"AutoLaunchItem", "appSettingProps.autoLaunch", [](Models& m) { m.app.setAutoLaunch(true); },
     [](Config& c) { c.appSettingProps.autoLaunch = true; }},
    {"SilentLaunchItem", "appSettingProps.silentLaunch", [](Models& m) { m.app.setSilentLaunch(true); },
     [](Config& c) { c.appSettingProps.silentLaunch = true; }},
    {"AutoRunItem", "appSettingProps.autoRun", [](Models& m) { m.app.setAutoRun(true); },
     [](Config& c) { c.appSettingProps.autoRun = true; }},
    {"AnimateTabItem", "appSettingProps.isAnimateToPage", [](Models& m) { m.app.setIsAnimateToPage(false); },
     [](Config& c) { c.appSettingProps.isAnimateToPage = false; }},
    {"OpenLogsItem", "appSettingProps.openLogs", [](Models& m) { m.app.setOpenLogs(true); },
     [](Config& c) { c.appSettingProps.openLogs = true; }},
    {"CloseConnectionsItem", "appSettingProps.closeConnections", [](Models& m) { m.app.setCloseConnections(false); },
     [](Config& c) { c.appSettingProps.closeConnections = false; }},
    {"UsageItem", "appSettingProps.onlyStatisticsProxy", [](Models& m) { m.app.setOnlyStatisticsProxy(true); },
     [](Config& c) { c.appSettingProps.onlyStatisticsProxy = true; }},
    {"AutoCheckUpdateItem", "appSettingProps.autoCheckUpdate", [](Models& m) { m.app.setAutoCheckUpdate(false); },
     [](Config& c) { c.appSettingProps.autoCheckUpdate = false; }},
    // DNS.
    {"OverrideItem", "overrideDns", [](Models& m) { m.dns.setOverrideDns(true); },
     [](Config& c) { c.overrideDns = true; }},
    {"StatusItem", "patchClashConfig.dns.enable", [](Models& m) { m.dns.setEnable(false); },
     [](Config& c) { c.patchClashConfig.dns.enable = false; }},
    {"ListenItem", "patchClashConfig.dns.listen", [](Models& m) { m.dns.setListen("  "); },
     [](Config& c) { c.patchClashConfig.dns.listen = QStringLiteral("  "); }},
    {"UseHostsItem", "patchClashConfig.dns.useHosts", [](Models& m) { m.dns.setUseHosts(false); },
     [](Config& c) { c.patchClashConfig.dns.useHosts = false; }},
    {"UseSystemHostsItem", "patchClashConfig.dns.useSystemHosts", [](Models& m) { m.dns.setUseSystemHosts(false); },
     [](Config& c) { c.patchClashConfig.dns.useSystemHosts = false; }},
    {"IPv6Item", "patchClashConfig.dns.ipv6", [](Models& m) { m.dns.setIpv6(true); },
     [](Config& c) { c.patchClashConfig.dns.ipv6 = true; }},
    {"RespectRulesItem", "patchClashConfig.dns.respectRules", [](Models& m) { m.dns.setRespectRules(true); },
     [](Config& c) { c.patchClashConfig.dns.respectRules = true; }},
    {"PreferH3Item", "patchClashConfig.dns.preferH3", [](Models& m) { m.dns.setPreferH3(true); },
     [](Config& c) { c.patchClashConfig.dns.preferH3 = true; }},
    {"DnsModeItem", "patchClashConfig.dns.enhancedMode", [](Models& m) { m.dns.setEnhancedMode("redirHost"); },
     [](Config& c) { c.patchClashConfig.dns.enhancedMode = DnsMode::redirHost; }},
    {"FakeIpRangeItem", "patchClashConfig.dns.fakeIpRange", [](Models& m) { m.dns.setFakeIpRange("10.0.0.1/8"); },
     [](Config& c) { c.patchClashConfig.dns.fakeIpRange = QStringLiteral("10.0.0.1/8"); }},
    {"FakeIpFilterItem", "patchClashConfig.dns.fakeIpFilter", [](Models& m) { m.dns.setFakeIpFilter({"*.example"}); },
     [](Config& c) { c.patchClashConfig.dns.fakeIpFilter = {"*.example"}; }},
    {"DefaultNameserverItem", "patchClashConfig.dns.defaultNameserver",
     [](Models& m) { m.dns.setDefaultNameserver({"9.9.9.9", "1.1.1.1"}); },
     [](Config& c) { c.patchClashConfig.dns.defaultNameserver = {"9.9.9.9", "1.1.1.1"}; }},
    {"NameserverPolicyItem", "patchClashConfig.dns.nameserverPolicy",
     [](Models& m) { m.dns.setNameserverPolicy(pairs({{"+.example", "8.8.8.8;1.1.1.1"}})); },
     [](Config& c) { c.patchClashConfig.dns.nameserverPolicy = {{"+.example", "8.8.8.8;1.1.1.1"}}; }},
    {"NameserverItem", "patchClashConfig.dns.nameserver", [](Models& m) { m.dns.setNameserver({"https://dns.example/q"}); },
     [](Config& c) { c.patchClashConfig.dns.nameserver = {"https://dns.example/q"}; }},
    {"FallbackItem", "patchClashConfig.dns.fallback", [](Models& m) { m.dns.setFallback({"tls://9.9.9.9"}); },
     [](Config& c) { c.patchClashConfig.dns.fallback = {"tls://9.9.9.9"}; }},
    {"ProxyServerNameserverItem", "patchClashConfig.dns.proxyServerNameserver",
     [](Models& m) { m.dns.setProxyServerNameserver({}); },
     [](Config& c) { c.patchClashConfig.dns.proxyServerNameserver = {}; }},
    {"GeoipItem", "patchClashConfig.dns.fallbackFilter.geoip", [](Models& m) { m.dns.setGeoip(false); },
     [](Config& c) { c.patchClashConfig.dns.fallbackFilter.geoip = false; }},
    {"GeoipCodeItem", "patchClashConfig.dns.fallbackFilter.geoipCode", [](Models& m) { m.dns.setGeoipCode("US"); },
     [](Config& c) { c.patchClashConfig.dns.fallbackFilter.geoipCode = QStringLiteral("US"); }},
    {"GeositeItem", "patchClashConfig.dns.fallbackFilter.geosite", [](Models& m) { m.dns.setGeosite({"cn"}); },
     [](Config& c) { c.patchClashConfig.dns.fallbackFilter.geosite = {"cn"}; }},
    {"IpcidrItem", "patchClashConfig.dns.fallbackFilter.ipcidr", [](Models& m) { m.dns.setIpcidr({}); },
     [](Config& c) { c.patchClashConfig.dns.fallbackFilter.ipcidr = {}; }},
    {"DomainItem", "patchClashConfig.dns.fallbackFilter.domain", [](Models& m) { m.dns.setDomain({"+.x.example"}); },
     [](Config& c) { c.patchClashConfig.dns.fallbackFilter.domain = {"+.x.example"}; }},
};

}  // namespace

// The row writes its field, the value the user gave, and the whole rest of
// the settings stays as it was; the row's own property reports the change.
TEST_P(EveryRow, WritesItsFieldAndNothingElse) {
    // Comes first so that the store is in place when the models are built, and outlives them at
    // the end of the test.
    SettingsRig rig;
    Models models;
    const Config before = rig.config();
    Config expected = before;
    // Applied before the action, so the expected value is worked out without any help from the
    // models.
    GetParam().expected(expected);
    // Without this check a setter that does nothing would pass for a value that was already
    // stored.
    ASSERT_NE(expected, before) << "the case must change something";

    GetParam().act(models);

    // Comparing the whole config also catches a setter that writes its own field and disturbs
    // another.
    EXPECT_EQ(rig.config(), expected);
}

// Names each test after its row, for example
// SettingsPages/EveryRow.WritesItsFieldAndNothingElse/LogLevelItem, so that a single row can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(SettingsPages, EveryRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.item); });

TEST(SettingsRows, EachPropertyNotifiesOnlyForItsOwnField) {
    SettingsRig rig;
    Models models;
    QSignalSpy level(&models.general, &GeneralSettingsModel::logLevelChanged);
    // Two models have a signal of this name, one for patchClashConfig.ipv6 and one for
    // patchClashConfig.dns.ipv6, so both are watched.
    QSignalSpy ipv6(&models.general, &GeneralSettingsModel::ipv6Changed);
    QSignalSpy dnsIpv6(&models.dns, &DnsSettingsModel::ipv6Changed);
    QSignalSpy geoip(&models.dns, &DnsSettingsModel::geoipChanged);

    models.general.setLogLevel("warning");
    models.general.setLogLevel("warning");  // the same again writes nothing
    models.dns.setGeoip(false);

    // Two calls with the same level give one signal, because only the first one changes the value.
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(ipv6.count(), 0);
    // The geoip switch is stored inside the same dns value as this field, yet the write must not
    // be reported as a change of its neighbour.
    EXPECT_EQ(dnsIpv6.count(), 0);
    EXPECT_EQ(geoip.count(), 1);
    EXPECT_EQ(models.general.logLevel(), "warning");
}

// Unknown names and refused texts write nothing.
TEST(SettingsRows, RefusedInputLeavesTheSettings) {
    SettingsRig rig;
    Models models;
    const Config before = rig.config();
    // The setters that take a name return nothing here, so a refusal can be seen only in the
    // unchanged config; the submit functions below also return false.
    models.general.setLogLevel("verbose");
    models.dns.setEnhancedMode("fake-ip");  // the core's name, not the member's
    models.network.setTunStack("none");
    EXPECT_FALSE(models.general.submitKeepAlive("-5"));
    EXPECT_FALSE(models.general.submitKeepAlive("1.5"));
    EXPECT_FALSE(models.general.submitTestUrl("127.0.0.1:8080"));
    // One comparison at the end covers all six attempts above.
    EXPECT_EQ(rig.config(), before);
}

// Choosing "Default" stores none and shows "Default"; a dismissed dialog
// never reaches the model (the options row sends only a choice).
TEST(SettingsRows, DefaultUserAgentStoresNone) {
    SettingsRig rig;
    GeneralSettingsModel general;
    // Another agent is stored first, so that going back to the default is a real change and not a
    // value that was there all along.
    general.setGlobalUa("ClashforWindows/0.20.39");
    ASSERT_EQ(rig.config().patchClashConfig.globalUa, QStringLiteral("ClashforWindows/0.20.39"));
    general.setGlobalUa(general.uaOptions().first());
    // The first option is a label and not an agent: it is stored as no value, and uaText turns no
    // value back into the label.
    EXPECT_EQ(rig.config().patchClashConfig.globalUa, std::nullopt);
    EXPECT_EQ(general.uaText(general.globalUa()), "Default");
    // The order matters as well as the size, since the UaItem row picks its agent by index 1.
    EXPECT_EQ(general.uaOptions().size(), 3);
}

TEST(SettingsValidation, KeepAliveAndTestUrl) {
    struct Case {
        QString text;
        // The message expected for the text; an empty one means the text is accepted.
        QString keepAlive;
    };
    // Blanks around a number are ignored. 99999999999 is above 2147483647, the largest 32-bit int,
    // and is reported as not a number, while -5 does parse and gets a message of its own.
    const Case keepAlive[] = {
        {"0", ""},
        {"30", ""},
        {" 45 ", ""},
        {"", "Interval cannot be empty"},
        {"1.5", "Interval must be a number"},
        {"abc", "Interval must be a number"},
        {"99999999999", "Interval must be a number"},
        {"-5", "Interval must not be negative"},
    };
    for (const Case& c : keepAlive) EXPECT_EQ(settings::keepAliveError(c.text), c.keepAlive) << c.text.toStdString();

    // The scheme need not be http, as ftp passes too. A bare host with a port is refused, and so
    // is a file address, which has a scheme but an empty host.
    const std::pair<QString, QString> urls[] = {
        {"http://www.gstatic.com/generate_204", ""},
        {"ftp://files.example/x", ""},
        {"", "Test url cannot be empty"},
        {"127.0.0.1:8080", "Test url must be a url"},
        {"file:///etc/hosts", "Test url must be a url"},
    };
    for (const auto& [text, error] : urls) EXPECT_EQ(settings::testUrlError(text), error) << text.toStdString();

    EXPECT_EQ(settings::requiredError("Listen", ""), "Listen cannot be empty");
    // A single blank counts as content, which agrees with the ListenItem row, where a text of two
    // blanks is stored.
    EXPECT_EQ(settings::requiredError("Listen", " "), "");
}

TEST(PortDialog, EachFieldByTheRules) {
    struct Case {
        // True for the ports other than the mixed one; it makes 0 an accepted value.
        bool further;
        QString text;
        // The texts of the other four fields, as typed, for the duplicate check.
        QStringList others;
        QString error;
    };
    const QStringList none{"0", "0", "0", "0"};
    // Both ends of the range are accepted: 1024 and 49151 pass, 1023 and 49152 do not. Blanks do
    // not hide a duplicate on either side, so " 7891" clashes with "7891". A mixed port of 0 gets
    // the range message although the others hold 0 too.
    const Case cases[] = {
        {false, "1023", none, "Mixed Port must be between 1024 and 49151"},
        {false, "1024", none, ""},
        {false, "49151", none, ""},
        {false, "49152", none, "Mixed Port must be between 1024 and 49151"},
        {false, "0", none, "Mixed Port must be between 1024 and 49151"},
        {false, "", none, "Mixed Port cannot be empty"},
        {false, "78a", none, "Mixed Port must be a number"},
        {false, "7891", {"0", " 7891", "0", "0"}, "Please enter a different port"},
        {false, " 7891 ", {"0", "7891", "0", "0"}, "Please enter a different port"},
        {true, "0", {"7890", "0", "0", "0"}, ""},  // 0 skips the range and duplicate checks
        {true, "1023", {"7890", "0", "0", "0"}, "Mixed Port must be between 1024 and 49151"},
        {true, "49151", {"7890", "0", "0", "0"}, ""},
        {true, "49152", {"7890", "0", "0", "0"}, "Mixed Port must be between 1024 and 49151"},
    };
    // The title is only the start of the message, so the cases for further ports can use the same
    // one.
    for (const Case& c : cases)
        EXPECT_EQ(settings::portError("Mixed Port", c.text, c.others, c.further), c.error) << c.text.toStdString();
}

// Submit checks the hidden further fields too: a failing one opens them with
// its message and nothing is written.
TEST(PortDialog, SubmitChecksHiddenFieldsAndOpensThem) {
    SettingsRig rig;
    const Config before = rig.config();
    PortDialogForm form;
    // A new form shows the stored ports, with the mixed one first and the four further ones at 0.
    EXPECT_EQ(form.texts(), (QStringList{"27890", "0", "0", "0", "0"}));
    EXPECT_FALSE(form.expanded());
    QSignalSpy done(&form, &PortDialogForm::done);

    form.setText(PortDialogForm::Mixed, "7891");
    // The leading blank must not keep this from counting as the same port as the mixed one.
    form.setText(PortDialogForm::Socks, " 7891");  // typed, then hidden
    form.setExpanded(false);
    EXPECT_FALSE(form.submit());
    EXPECT_TRUE(form.expanded());
    // A clash is reported on both fields, the visible one and the one that was hidden.
    EXPECT_EQ(form.errors()[PortDialogForm::Mixed], "Please enter a different port");
    EXPECT_EQ(form.errors()[PortDialogForm::Socks], "Please enter a different port");
    // The mixed port had been changed too, but one failing field holds back the whole form.
    EXPECT_EQ(rig.config(), before);

    // Now only the hidden field is wrong, so the form must open because of that field alone. It is
    // folded again first, since the refused submit above had opened it.
    form.setText(PortDialogForm::Socks, "abc");
    form.setExpanded(false);
    EXPECT_FALSE(form.submit());
    EXPECT_TRUE(form.expanded());
    EXPECT_EQ(form.errors()[PortDialogForm::Socks], "Socks Port must be a number");

    form.setText(PortDialogForm::Socks, "1080");
    form.setText(PortDialogForm::Redir, "0");
    form.setText(PortDialogForm::Tproxy, "0");  // two further ports at 0 pass
    EXPECT_TRUE(form.submit());
    // Of the three submits only the accepted one signals done; a refused one leaves the dialog
    // open.
    EXPECT_EQ(done.count(), 1);
    // Five fields were submitted but only two differ from the stored values, so the other three
    // ports must still equal the snapshot.
    Config expected = before;
    expected.patchClashConfig.mixedPort = 7891;
    expected.patchClashConfig.socksPort = 1080;
    EXPECT_EQ(rig.config(), expected);
}

// Messages show only for fields that were edited or submitted.
TEST(PortDialog, MessagesShowOnceAFieldWasChecked) {
    SettingsRig rig;
    PortDialogForm form;
    // Setting a text checks that field at once, without a submit; the other four stay without a
    // message.
    form.setText(PortDialogForm::Mixed, "1023");
    EXPECT_EQ(form.errors(), (QStringList{"Mixed Port must be between 1024 and 49151", "", "", "", ""}));
    form.setText(PortDialogForm::Port, "70000");
    EXPECT_EQ(form.errors()[PortDialogForm::Port], "Port must be between 1024 and 49151");
    // This field was neither edited nor submitted, so it has nothing to show.
    EXPECT_EQ(form.errorOf(PortDialogForm::Redir), "");
}

TEST(PortDialog, ResetWritesTheDefaults) {
    SettingsRig rig;
    // Moves all five ports off their defaults. allowLan is changed as well because it is stored in
    // the same value as the ports, and a reset that replaced the whole value would lose it.
    rig.settings().patchClashConfigProvider.update([](PatchClashConfig p) {
        p.mixedPort = 7000;
        p.port = 7001;
        p.socksPort = 7002;
        p.redirPort = 7003;
        p.tproxyPort = 7004;
        p.allowLan = true;
        return p;
    });
    // Taken after the update above, so that the expected config keeps allowLan on.
    const Config before = rig.config();
    PortDialogForm form;
    QSignalSpy done(&form, &PortDialogForm::done);
    // Writes straight to the store, with no submit needed, and signals done just as an accepted
    // submit does.
    form.resetToDefaults();
    Config expected = before;
    // The mixed port goes back to 27890 and not to 0, which is outside the range allowed for it.
    expected.patchClashConfig.mixedPort = 27890;
    expected.patchClashConfig.port = 0;
    expected.patchClashConfig.socksPort = 0;
    expected.patchClashConfig.redirPort = 0;
    expected.patchClashConfig.tproxyPort = 0;
    EXPECT_EQ(rig.config(), expected);
    EXPECT_EQ(done.count(), 1);
}

// Reset puts back every DNS field at once, and leaves the override switch
// and the rest of the core settings; every changed row is told.
TEST(DnsPage, ResetRestoresTheDefaults) {
    SettingsRig rig;
    DnsSettingsModel dns;
    // overrideDns is stored beside patchClashConfig and not inside its dns part, so the reset must
    // leave it on.
    dns.setOverrideDns(true);
    dns.setListen("127.0.0.1:53");
    dns.setEnhancedMode("hosts");
    // An empty list is a change of its own here, so the reset has to bring the default domains
    // back.
    dns.setDomain({});
    dns.setNameserverPolicy({});
    // A change in the same stored value but outside dns, to show that the reset replaces only the
    // dns part.
    rig.settings().patchClashConfigProvider.update([](PatchClashConfig p) {
        p.allowLan = true;
        return p;
    });
    const Config before = rig.config();
    // The spies are made after the edits above, so they count only what the reset reports.
    QSignalSpy listen(&dns, &DnsSettingsModel::listenChanged);
    QSignalSpy domain(&dns, &DnsSettingsModel::domainChanged);
    QSignalSpy ipcidr(&dns, &DnsSettingsModel::ipcidrChanged);

    dns.reset();

    Config expected = before;
    // A default-built Dns is the whole expected result, so a field added to that type is covered
    // here without a new line.
    expected.patchClashConfig.dns = Dns{};
    EXPECT_EQ(rig.config(), expected);
    EXPECT_TRUE(dns.overrideDns());
    EXPECT_EQ(dns.enhancedMode(), "fakeIp");
    EXPECT_EQ(dns.listen(), "0.0.0.0:1053");
    EXPECT_EQ(listen.count(), 1);
    EXPECT_EQ(domain.count(), 1);
    // This list was never moved from its default, so the reset changes nothing in it and must not
    // report it.
    EXPECT_EQ(ipcidr.count(), 0);
}

// The policy map keeps its entries in their order through the view model.
TEST(DnsPage, MapEntriesKeepTheirOrder) {
    SettingsRig rig;
    DnsSettingsModel dns;
    // z stands before a on purpose of the check: a container that sorts by key would swap the two.
    // The blank after the comma has to come back unchanged too.
    const QVariantList entries = pairs({{"z.example", "1.1.1.1"}, {"a.example", "8.8.8.8, 9.9.9.9"}});
    dns.setNameserverPolicy(entries);
    EXPECT_EQ(dns.nameserverPolicy(), entries);
    dns.setFakeIpFilter({});
    // An empty list is stored as an empty list; it does not fall back to the default filter.
    EXPECT_EQ(rig.config().patchClashConfig.dns.fakeIpFilter, QStringList{});
}
