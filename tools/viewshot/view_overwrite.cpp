#include "view_overwrite.h"

#include <vector>

#include "enum/enum_traits.h"
#include "models/rule.h"
#include "models/script.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

void seedOverwrite(const QString& mode) {
    using namespace vantrel;
    AppContainer& c = globalState().container();
    const OverwriteType type = enumFromTextOpt<OverwriteType>(mode).value_or(OverwriteType::standard);
    c.profiles.updateProfile(1, [type](const Profile& p) {
        Profile next = p;
        next.overwriteType = type;
        next.scriptId = 11;
        return next;
    });
    Rule set = Rule::parse(QStringLiteral("RULE-SET,ads,REJECT"), 106);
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

    Scripts& scripts = c.overwrite.scriptsProvider();
    Script rename = Script::create(QStringLiteral("Rename nodes by region"));
    rename.id = 11;
    scripts.put(rename);
    Script ads = Script::create(QStringLiteral("Block ads and trackers"));
    ads.id = 12;
    scripts.put(ads);
}
