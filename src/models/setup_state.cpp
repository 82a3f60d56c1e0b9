/*
 * Gives the two setup records their text form and the second one its equality. Both texts are
 * built field by field through RecordText, and the comparison goes through the same fields plus
 * the secret.
 */
#include "models/setup_state.h"

#include "common/text_form.h"
#include "models/json_content.h"

namespace vantrel {

QString SetupState::toString() const {
    return RecordText(kTypeName)
        .field("profileId", profileId)
        .field("profileLastUpdateDate", profileLastUpdateDate)
        .field("overwriteType", overwriteType)
        .field("rules", rules)
        .field("proxyGroups", proxyGroups)
        .field("addedRules", addedRules)
        .field("script", script)
        .field("overrideDns", overrideDns)
        .field("dns", dns)
        .str();
}

// Leaves out `secret`, so two states that differ only there print the same text yet compare
// unequal.
QString MakeRealProfileState::toString() const {
    return RecordText(kTypeName)
        .field("profilesPath", profilesPath)
        .field("profileId", profileId)
        .field("rawConfig", dumpJson(rawConfig))
        .field("realPatchConfig", realPatchConfig)
        .field("overrideDns", overrideDns)
        .field("appendSystemDns", appendSystemDns)
        .field("proxyGroups", proxyGroups)
        .field("rules", rules)
        .field("addedRules", addedRules)
        .field("defaultUA", defaultUA)
        .str();
}

// Written out by hand because `rawConfig` needs a comparison by content. A field added to the
// struct must be added here too, or a change in it goes unnoticed.
bool MakeRealProfileState::operator==(const MakeRealProfileState& other) const {
    return profilesPath == other.profilesPath && profileId == other.profileId &&
           jsonContentEquals(rawConfig, other.rawConfig) && realPatchConfig == other.realPatchConfig &&
           overrideDns == other.overrideDns && appendSystemDns == other.appendSystemDns &&
           proxyGroups == other.proxyGroups && rules == other.rules && addedRules == other.addedRules &&
           defaultUA == other.defaultUA && secret == other.secret;
}

}  // namespace vantrel
