#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "common/json.h"
#include "models/profile.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "models/script.h"

namespace vantrel {

// What a migration or legacy import hands over to be stored.
struct MigrationData {
    std::optional<Json> configMap;
    std::vector<Rule> rules;
    std::vector<Script> scripts;
    std::vector<Profile> profiles;
    std::vector<ProfileRuleLink> links;
    std::vector<ProxyGroup> proxyGroups;

    static constexpr const char* kTypeName = "MigrationData";
    QString toString() const;
    bool operator==(const MigrationData&) const = default;
};

// Turns settings of the earliest layout (profiles, scripts and rules kept
// inside the settings with text ids) into current data: new snowflake ids,
// rule links, script files and profile files under their new ids, and a
// settings map the current reader understands. Writes files only; the caller
// stores the rows and the settings. Old ids become file names, so only plain
// ids (letters, digits, "-", "_") are accepted.
MigrationData oldToNow(Json configMap, const QString& sourceHome, const QString& targetHome);

// oldToNow on the home directory, in a background worker.
QCoro::Task<MigrationData> oldToNowTask(Json configMap);

}  // namespace vantrel
