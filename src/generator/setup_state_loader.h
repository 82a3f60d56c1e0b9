#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QtGlobal>

#include "models/dns.h"
#include "models/profile.h"
#include "models/proxy_group.h"
#include "models/rule.h"
#include "models/script.h"
#include "models/setup_state.h"

namespace vantrel {

// The stored overwrite data of profiles.
class OverwriteDataSource {
public:
    virtual ~OverwriteDataSource() = default;
    // A standard overwrite's rules: the global ones and the profile's added
    // ones, without those disabled for the profile.
    virtual QCoro::Task<std::vector<Rule>> queryAddedRules(qint64 profileId) = 0;
    // A custom overwrite's rules, in their order.
    virtual QCoro::Task<std::vector<Rule>> queryProfileCustomRules(qint64 profileId) = 0;
    // A custom overwrite's proxy groups, in their order.
    virtual QCoro::Task<std::vector<ProxyGroup>> queryProxyGroups(qint64 profileId) = 0;
    virtual QCoro::Task<std::optional<Script>> getScript(qint64 scriptId) = 0;
};

// What applying the profile `profileId` needs: its overwrite type and that
// type's data, read one query after the other, with the DNS settings. A
// profile id without a profile counts as a standard profile of that id; no
// id gives empty lists. A failing query raises its error.
// `source` must outlive the task.
QCoro::Task<SetupState> computeSetupState(std::optional<qint64> profileId, std::optional<Profile> profile, Dns dns,
                                          bool overrideDns, OverwriteDataSource& source);

}  // namespace vantrel
