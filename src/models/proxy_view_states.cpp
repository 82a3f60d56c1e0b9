/*
 * Renders the view-state records as text, each one listing its fields in declaration order under
 * its type name. Comparison does not go through these texts: the defaulted operators in the header
 * compare the fields themselves. A new field therefore counts for equality at once, but shows up
 * in the text only after a line for it is added here.
 */
#include "models/proxy_view_states.h"

#include "common/text_form.h"

namespace vantrel {

QString ProfilesState::toString() const {
    return RecordText(kTypeName)
        .field("profiles", profiles)
        .field("currentProfileId", currentProfileId)
        .field("columns", columns)
        .str();
}

QString GroupsState::toString() const { return RecordText(kTypeName).field("value", value).str(); }

QString ProxiesListState::toString() const {
    return RecordText(kTypeName)
        .field("groups", groups)
        .field("currentUnfoldSet", currentUnfoldSet)
        .field("proxyCardType", proxyCardType)
        .field("columns", columns)
        .str();
}

QString ProxiesTabState::toString() const {
    return RecordText(kTypeName)
        .field("groups", groups)
        .field("currentGroupName", currentGroupName)
        .field("proxyCardType", proxyCardType)
        .field("columns", columns)
        .str();
}

QString ProxiesListHeaderSelectorState::toString() const {
    return RecordText(kTypeName).field("offset", offset).field("currentIndex", currentIndex).str();
}

// The label "bassDomain" repeats the member's own spelling, so a search for one finds the other.
QString ProxyState::toString() const {
    return RecordText(kTypeName)
        .field("isStart", isStart)
        .field("systemProxy", systemProxy)
        .field("bassDomain", bassDomain)
        .field("port", port)
        .str();
}

QString SelectedProxyState::toString() const {
    return RecordText(kTypeName).field("proxyName", proxyName).field("group", group).field("testUrl", testUrl).str();
}

}  // namespace vantrel
