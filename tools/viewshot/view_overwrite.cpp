/*
 * Fills profile 1 with fixed overwrite data, so that the override pages have the same rows on each
 * run. seedOverwrite() turns the mode's text into a type, writes that type and the chosen script
 * into the profile, and then stores the added rules and two scripts through the providers of the
 * global container. For the custom mode seedCustom() also stores proxy groups and a second rule
 * list. Both work on globalState(), so the app's state has to be started and the profile stored
 * before the call.
 */
#include "view_overwrite.h"

#include <vector>

#include "enum/enum_traits.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "models/script.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace {

// Sets the fields that the seeded groups share and leaves the rest at their defaults; the caller
// fills in an icon, a test address or a filter on the returned copy before putting it.
vantrel::ProxyGroup seededGroup(qint64 id, const QString& name, vantrel::GroupType type, std::vector<QString> members) {
    vantrel::ProxyGroup g;
    g.id = id;
    g.name = name;
    g.type = type;
    g.proxies = std::move(members);
    return g;
}

// Profile 1's custom groups (one naming a group that was deleted) and rules.
void seedCustom() {
    using namespace vantrel;
    AppContainer& c = globalState().container();
    ProxyGroups& groups = c.overwrite.proxyGroupsProvider(1);
    ProxyGroup proxy = seededGroup(9001, QStringLiteral("Proxy"), GroupType::Selector,
                                   {QStringLiteral("Auto"), QStringLiteral("Hong Kong 01"), QStringLiteral("Japan 01"),
                                    QStringLiteral("DIRECT")});
    proxy.icon = QStringLiteral("https://icons.example/proxy.png");
    groups.put(proxy);
    ProxyGroup autoGroup = seededGroup(9002, QStringLiteral("Auto"), GroupType::URLTest,
                                       {QStringLiteral("Hong Kong 01"), QStringLiteral("Hong Kong 02")});
    autoGroup.url = QStringLiteral("http://127.0.0.1:9/generate_204");
    autoGroup.interval = 300;
    groups.put(autoGroup);
    ProxyGroup streaming = seededGroup(9003, QStringLiteral("Streaming"), GroupType::Fallback,
                                       {QStringLiteral("Japan 01"), QStringLiteral("Removed group"), QStringLiteral("REJECT")});
    streaming.filter = QStringLiteral("(?i)japan|singapore");
    streaming.lazy = true;
    groups.put(streaming);
    groups.put(seededGroup(9004, QStringLiteral("A load-balanced group with a rather long name that does not fit"),
                           GroupType::LoadBalance, {QStringLiteral("Singapore 01")}));
    RuleList& rules = c.overwrite.profileCustomRulesProvider(1);
    // The ids are fixed because pictures refer to them: custom_rule_editor_match opens rule 9105,
    // the MATCH rule of this list.
    const std::vector<Rule> list{
        Rule::parse(QStringLiteral("DOMAIN-SUFFIX,video.example.com,Streaming"), 9101),
        Rule::parse(QStringLiteral("IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"), 9102),
        Rule::parse(QStringLiteral("DOMAIN-KEYWORD,tracker,REJECT"), 9103),
        Rule::parse(QStringLiteral("GEOIP,CN,Removed group"), 9104),
        Rule::parse(QStringLiteral("MATCH,Proxy"), 9105),
    };
    // Put backwards so that 9101 ends on top and MATCH ends last; a MATCH rule takes whatever
    // reaches it, so rules below it would have no effect.
    for (auto it = list.rbegin(); it != list.rend(); ++it) rules.put(*it);
}

}  // namespace

void seedOverwrite(const QString& mode) {
    using namespace vantrel;
    AppContainer& c = globalState().container();
    // A text that names no overwrite type gives the standard mode instead of an error.
    const OverwriteType type = enumFromTextOpt<OverwriteType>(mode).value_or(OverwriteType::standard);
    c.profiles.updateProfile(1, [type](const Profile& p) {
        Profile next = p;
        next.overwriteType = type;
        // The id of the first script stored further down, which makes it the chosen one.
        next.scriptId = 11;
        return next;
    });
    Rule set = Rule::parse(QStringLiteral("RULE-SET,ads,REJECT"), 106);
    // Rule 102 is the one the rule_dialog picture opens when its fixture names no other.
    const std::vector<Rule> rules{
        Rule::parse(QStringLiteral("DOMAIN-SUFFIX,intranet.example.com,direct"), 101),
        Rule::parse(QStringLiteral("IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"), 102),
        Rule::parse(QStringLiteral("DOMAIN-KEYWORD,tracker,REJECT"), 103),
        Rule::parse(QStringLiteral("GEOIP,CN,MATCH"), 104),
        Rule::parse(QStringLiteral("PROCESS-NAME,very-long-process-name-that-does-not-fit-on-one-line.exe,Proxy"), 105),
        set,
        Rule::parse(QStringLiteral("SUB-RULE,(NETWORK,UDP),streaming"), 107),
    };
    // Each goes first: put from the last.
    RuleList& added = c.overwrite.profileAddedRulesProvider(1);
    for (auto it = rules.rbegin(); it != rules.rend(); ++it) added.put(*it);

    if (type == OverwriteType::custom) seedCustom();

    Scripts& scripts = c.overwrite.scriptsProvider();
    Script rename = Script::create(QStringLiteral("Rename nodes by region"));
    rename.id = 11;
    scripts.put(rename);
    Script ads = Script::create(QStringLiteral("Block ads and trackers"));
    ads.id = 12;
    scripts.put(ads);
}
