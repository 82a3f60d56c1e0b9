#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "common/json.h"
#include "enum/enums.h"
#include "models/dns.h"
#include "models/patch_clash_config.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "models/script.h"

// The records that carry a profile's inputs to the configuration generator.

namespace vantrel {

// What applying one profile needs of the stored data: its overwrite type and
// the overwrite data of that type, with the DNS settings of the moment.
struct SetupState {
    std::optional<qint64> profileId;  // none: no current profile
    std::optional<qint64> profileLastUpdateDate;  // milliseconds since the epoch
    OverwriteType overwriteType = OverwriteType::standard;
    std::vector<Rule> rules;  // custom overwrite only
    std::vector<ProxyGroup> proxyGroups;  // custom overwrite only
    std::vector<Rule> addedRules;  // standard overwrite only
    std::optional<Script> script;  // script overwrite only, when the script exists
    // Not read by the apply; they make the record differ when the profile
    // was refreshed or the DNS settings changed.
    bool overrideDns = false;
    Dns dns;

    static constexpr const char* kTypeName = "SetupState";
    QString toString() const;
    bool operator==(const SetupState&) const = default;
};

// The complete input of the configuration generator. It crosses to a
// background worker by value, so it holds plain data only.
struct MakeRealProfileState {
    QString profilesPath;  // root of the providers' cache paths
    qint64 profileId = 0;
    Json rawConfig = Json::object();  // the profile as the core parsed it (script already applied)
    PatchClashConfig realPatchConfig;  // TUN section already made real for the route mode
    bool overrideDns = false;
    bool appendSystemDns = false;
    std::vector<ProxyGroup> proxyGroups;  // custom: replace the profile's groups
    std::vector<Rule> rules;  // custom: replace the profile's rules
    std::vector<Rule> addedRules;  // standard: go in front of the profile's rules
    QString defaultUA;  // used when the patch sets no User-Agent
    // The external controller's secret; empty writes none. Never printed.
    QString secret;

    static constexpr const char* kTypeName = "MakeRealProfileState";
    QString toString() const;
    // `rawConfig` compares by content: the order of keys in its objects does not count.
    bool operator==(const MakeRealProfileState& other) const;
};

}  // namespace vantrel
