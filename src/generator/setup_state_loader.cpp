/*
 * Gathers what applying a profile needs into one SetupState, querying only the data its overwrite
 * type uses. The fields of the other types keep their defaults.
 */
#include "generator/setup_state_loader.h"

namespace vantrel {

QCoro::Task<SetupState> computeSetupState(std::optional<qint64> profileId, std::optional<Profile> profile, Dns dns,
                                          bool overrideDns, OverwriteDataSource& source) {
    SetupState state;
    state.profileId = profileId;
    if (profile && profile->lastUpdateDate) state.profileLastUpdateDate = profile->lastUpdateDate->toMSecsSinceEpoch();
    state.overwriteType = profile ? profile->overwriteType : OverwriteType::standard;
    state.overrideDns = overrideDns;
    state.dns = std::move(dns);
    // Every query below dereferences the id. The DNS settings are already filled in at this point.
    if (!profileId) co_return state;

    switch (state.overwriteType) {
    case OverwriteType::standard: {
        auto added = source.queryAddedRules(*profileId);
        state.addedRules = co_await std::move(added);
        break;
    }
    case OverwriteType::custom: {
        auto rules = source.queryProfileCustomRules(*profileId);
        state.rules = co_await std::move(rules);
        auto groups = source.queryProxyGroups(*profileId);
        state.proxyGroups = co_await std::move(groups);
        break;
    }
    case OverwriteType::script:
        // A missing profile was given the standard type above, so `profile` holds a value here.
        // Without a script id nothing is queried and `state.script` is left as it was.
        if (profile->scriptId) {
            auto script = source.getScript(*profile->scriptId);
            state.script = co_await std::move(script);
        }
        break;
    }
    co_return state;
}

}  // namespace vantrel
