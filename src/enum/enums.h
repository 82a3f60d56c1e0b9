#pragma once

#include <set>
#include <vector>

#include <QString>

#include "enum/enum_traits.h"

// The closed sets of choices the app passes between its parts, stores or sends
// to the core. Member order is significant: it is each member's index.

namespace vantrel {

#define SUPPORT_PLATFORM(X) X(Windows) X(MacOS) X(Linux) X(Android)
VANTREL_ENUM(SupportPlatform, SUPPORT_PLATFORM)

#define GROUP_TYPE(X) X(Selector) X(URLTest) X(Fallback) X(LoadBalance) X(Relay)
VANTREL_ENUM_TEXTS(GroupType, GROUP_TYPE, "select", "url-test", "fallback", "load-balance", "relay")

#define MODE(X) X(rule) X(global) X(direct)
VANTREL_ENUM(Mode, MODE)

#define VIEW_MODE(X) X(mobile) X(laptop) X(desktop)
VANTREL_ENUM(ViewMode, VIEW_MODE)

#define LOG_LEVEL(X) X(debug) X(info) X(warning) X(error) X(silent)
VANTREL_ENUM(LogLevel, LOG_LEVEL)

#define TRAFFIC_UNIT(X) X(B) X(KB) X(MB) X(GB) X(TB)
VANTREL_ENUM(TrafficUnit, TRAFFIC_UNIT)

#define NAVIGATION_ITEM_MODE(X) X(mobile) X(desktop) X(more)
VANTREL_ENUM(NavigationItemMode, NAVIGATION_ITEM_MODE)

#define PROXIES_SORT_TYPE(X) X(none) X(delay) X(name)
VANTREL_ENUM(ProxiesSortType, PROXIES_SORT_TYPE)

#define TUN_STACK(X) X(gvisor) X(system) X(mixed)
VANTREL_ENUM(TunStack, TUN_STACK)

#define ACCESS_CONTROL_MODE(X) X(acceptSelected) X(rejectSelected)
VANTREL_ENUM(AccessControlMode, ACCESS_CONTROL_MODE)

#define ACCESS_SORT_TYPE(X) X(none) X(name) X(time)
VANTREL_ENUM(AccessSortType, ACCESS_SORT_TYPE)

#define PROFILE_TYPE(X) X(file) X(url)
VANTREL_ENUM(ProfileType, PROFILE_TYPE)

// Written as the numbers 0 and -1 (see resultTypeCode).
#define RESULT_TYPE(X) X(success) X(error)
VANTREL_ENUM(ResultType, RESULT_TYPE)

#define CORE_EVENT_TYPE(X) X(log) X(delay) X(request) X(loaded) X(crash)
VANTREL_ENUM(CoreEventType, CORE_EVENT_TYPE)

#define FIND_PROCESS_MODE(X) X(always) X(off)
VANTREL_ENUM(FindProcessMode, FIND_PROCESS_MODE)

#define RESTORE_OPTION(X) X(all) X(onlyProfiles)
VANTREL_ENUM(RestoreOption, RESTORE_OPTION)

#define CHIP_TYPE(X) X(action) X(delete_)
VANTREL_ENUM(ChipType, CHIP_TYPE)

#define COMMON_CARD_TYPE(X) X(plain) X(filled)
VANTREL_ENUM(CommonCardType, COMMON_CARD_TYPE)

#define PROXIES_TYPE(X) X(tab) X(list)
VANTREL_ENUM(ProxiesType, PROXIES_TYPE)

#define PROXIES_LAYOUT(X) X(loose) X(standard) X(tight)
VANTREL_ENUM(ProxiesLayout, PROXIES_LAYOUT)

#define PROXY_CARD_TYPE(X) X(expand) X(shrink) X(min)
VANTREL_ENUM(ProxyCardType, PROXY_CARD_TYPE)

#define DNS_MODE(X) X(normal) X(fakeIp) X(redirHost) X(hosts)
VANTREL_ENUM_TEXTS(DnsMode, DNS_MODE, "normal", "fake-ip", "redir-host", "hosts")

#define EXTERNAL_CONTROLLER_STATUS(X) X(close) X(open)
VANTREL_ENUM_TEXTS(ExternalControllerStatus, EXTERNAL_CONTROLLER_STATUS, "", "127.0.0.1:9090")

#define KEYBOARD_MODIFIER(X) X(alt) X(capsLock) X(control) X(fn) X(meta) X(shift)
VANTREL_ENUM(KeyboardModifier, KEYBOARD_MODIFIER)

#define HOT_ACTION(X) X(start) X(view) X(mode) X(proxy) X(tun)
VANTREL_ENUM(HotAction, HOT_ACTION)

#define PROXIES_ICON_STYLE(X) X(none) X(standard) X(icon)
VANTREL_ENUM(ProxiesIconStyle, PROXIES_ICON_STYLE)

#define ROUTE_MODE(X) X(bypassPrivate) X(config)
VANTREL_ENUM(RouteMode, ROUTE_MODE)

#define ACTION_METHOD(X)                                                                              \
    X(message) X(initClash) X(getIsInit) X(forceGc) X(shutdown) X(validateConfig) X(updateConfig)     \
    X(getConfig) X(getProxies) X(changeProxy) X(getTraffic) X(getTotalTraffic) X(resetTraffic)        \
    X(asyncTestDelay) X(getConnections) X(closeConnections) X(resetConnections) X(closeConnection)    \
    X(getExternalProviders) X(getExternalProvider) X(updateGeoData) X(updateExternalProvider)         \
    X(sideLoadExternalProvider) X(startLog) X(stopLog) X(startListener) X(stopListener)               \
    X(getCountryCode) X(getMemory) X(crash) X(setupConfig) X(deleteFile) X(setState) X(startTun)      \
    X(stopTun) X(getRunTime) X(updateDns) X(getAndroidVpnOptions) X(getCurrentProfileName)
VANTREL_ENUM(ActionMethod, ACTION_METHOD)

#define AUTHORIZE_CODE(X) X(none) X(success) X(error)
VANTREL_ENUM(AuthorizeCode, AUTHORIZE_CODE)

#define WINDOWS_HELPER_SERVICE_STATUS(X) X(none) X(presence) X(running)
VANTREL_ENUM(WindowsHelperServiceStatus, WINDOWS_HELPER_SERVICE_STATUS)

#define FUNCTION_TAG(X)                                                                               \
    X(updateConfig) X(updateStatus) X(updateGroups) X(applyProfile) X(savePreferences) X(changeProxy) \
    X(checkIp) X(handleWill) X(updateDelay) X(autoLaunch) X(renderPause) X(logs) X(requests)          \
    X(loadedProvider) X(suspend)
VANTREL_ENUM(FunctionTag, FUNCTION_TAG)

#define DASHBOARD_WIDGET(X)                                                                           \
    X(networkSpeed) X(marlowenAccount) X(connectButton) X(currentRoute) X(outboundModeV2)             \
    X(outboundMode) X(trafficUsage) X(networkDetection) X(tunButton) X(vpnButton)                     \
    X(systemProxyButton) X(intranetIp) X(memoryInfo)
VANTREL_ENUM(DashboardWidget, DASHBOARD_WIDGET)

#define GEODATA_LOADER(X) X(standard) X(memconservative)
VANTREL_ENUM(GeodataLoader, GEODATA_LOADER)

#define PAGE_LABEL(X)                                                                                 \
    X(dashboard) X(shop) X(detection) X(proxies) X(profiles) X(tools) X(logs) X(requests)             \
    X(resources) X(connections)
VANTREL_ENUM(PageLabel, PAGE_LABEL)

#define RULE_ACTION(X)                                                                                \
    X(DOMAIN) X(DOMAIN_SUFFIX) X(DOMAIN_KEYWORD) X(DOMAIN_REGEX) X(GEOSITE) X(IP_CIDR) X(IP_CIDR6)    \
    X(IP_SUFFIX) X(IP_ASN) X(GEOIP) X(SRC_GEOIP) X(SRC_IP_ASN) X(SRC_IP_CIDR) X(SRC_IP_SUFFIX)        \
    X(DST_PORT) X(SRC_PORT) X(IN_PORT) X(IN_TYPE) X(IN_USER) X(IN_NAME) X(PROCESS_PATH)               \
    X(PROCESS_PATH_REGEX) X(PROCESS_NAME) X(PROCESS_NAME_REGEX) X(UID) X(NETWORK) X(DSCP)             \
    X(RULE_SET) X(AND) X(OR) X(NOT) X(SUB_RULE) X(MATCH)
VANTREL_ENUM(RuleAction, RULE_ACTION)

#define OVERWRITE_TYPE(X) X(standard) X(script) X(custom)
VANTREL_ENUM(OverwriteType, OVERWRITE_TYPE)

#define RULE_TARGET(X) X(DIRECT) X(REJECT)
VANTREL_ENUM(RuleTarget, RULE_TARGET)

#define RESTORE_STRATEGY(X) X(compatible) X(override)
VANTREL_ENUM(RestoreStrategy, RESTORE_STRATEGY)

#define LANGUAGE(X) X(yaml) X(javaScript) X(json)
VANTREL_ENUM(Language, LANGUAGE)

#define QUERY_TAG(X) X(proxies)
VANTREL_ENUM(QueryTag, QUERY_TAG)

#define LOADING_TAG(X) X(profiles) X(backup_restore) X(proxies) X(batteryOptimization)
VANTREL_ENUM(LoadingTag, LOADING_TAG)

#define CORE_STATUS(X) X(connecting) X(connected) X(disconnected)
VANTREL_ENUM(CoreStatus, CORE_STATUS)

#define RULE_SCENE(X) X(added) X(disabled) X(custom)
VANTREL_ENUM(RuleScene, RULE_SCENE)

#define ITEM_POSITION(X) X(start) X(middle) X(end) X(startAndEnd)
VANTREL_ENUM(ItemPosition, ITEM_POSITION)

// ---- operations that belong to the enumerations themselves -------------------

// `ResultType` is written as 0 (success) and -1 (error).
int resultTypeCode(ResultType t);
ResultType resultTypeFromCode(int code);

// Parses a group type in any letter case ("url-test", "URLTest", "selector" …);
// any other text raises.
GroupType parseGroupType(const QString& text);
// The type's written text, e.g. "url-test".
inline QString groupTypeValue(GroupType t) { return enumText(t); }
// URLTest and Fallback: the core chooses their current member itself.
bool isComputedSelected(GroupType t);
// "Selector", "URLTest", "Fallback", "LoadBalance", "Relay".
std::vector<QString> groupTypeValueList();

// {"DIRECT", "REJECT"}.
std::vector<QString> ruleTargetBaseTargets();

// The text in core rule lines, e.g. "DOMAIN-SUFFIX".
QString ruleActionValue(RuleAction a);
std::optional<RuleAction> ruleActionFromValue(const QString& value);
// GEOIP, IP_ASN, SRC_IP_ASN, IP_CIDR, IP_CIDR6, IP_SUFFIX and RULE_SET take "src"/"no-resolve".
bool ruleActionHasParams(RuleAction a);
// False for MATCH: it matches every connection, so its line is the rule word
// and the target alone, with no content or rule set between them.
bool ruleActionHasCondition(RuleAction a);
// Every action the rule editor offers: all but MATCH, RULE_SET and SUB_RULE.
std::vector<RuleAction> addedRuleActions();
// Message key of the action's description, e.g. "ruleActionDomainSuffixDesc".
QString ruleActionDescKey(RuleAction a);

// Physical keys (USB HID usage codes, left key first).
std::vector<quint32> keyboardModifierPhysicalKeys(KeyboardModifier m);

// The colour-scheme roles a view draws with, where the colour depends on a value.
enum class SchemeColorRole { onSurfaceVariant, tertiary, error, outline };
// The role a log line of this level is drawn in; none: the default text colour.
std::optional<SchemeColorRole> logLevelColor(LogLevel level);

// The platform this build runs for.
SupportPlatform currentPlatform();

struct DashboardGridItem {
    int crossAxisCellCount;  // columns spanned
};
// Each member's grid item is one constant object: identity maps it back.
const DashboardGridItem& dashboardWidgetItem(DashboardWidget w);
const std::vector<SupportPlatform>& dashboardWidgetPlatforms(DashboardWidget w);
DashboardWidget getDashboardWidget(const DashboardGridItem& item);

// The visual place of the item at `index` of a list of `count` items while the
// items whose positions are in `removing` animate away.
template <typename T>
ItemPosition calculateVisualPosition(int index, const std::vector<T>& items, const std::set<T>& removing);
ItemPosition calculateVisualPosition(int index, int itemCount, int removingCount, bool itemIsRemoving,
                                     int hiddenBefore);

template <typename T>
ItemPosition calculateVisualPosition(int index, const std::vector<T>& items, const std::set<T>& removing) {
    int hidden = 0;
    for (int i = 0; i < index && i < int(items.size()); ++i)
        if (removing.count(items[i])) ++hidden;
    const bool itemRemoving = index >= 0 && index < int(items.size()) && removing.count(items[index]);
    return calculateVisualPosition(index, int(items.size()), int(removing.size()), itemRemoving, hidden);
}

}  // namespace vantrel
