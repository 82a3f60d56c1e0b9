#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariantMap>

#include "models/group.h"

namespace vantrel {

class AppContainer;

// What one proxy card shows, worked out once per refresh.
struct CardRow {
    Proxy proxy;
    QString displayName;
    bool banner = false;
    QString description;
    bool selected = false;
    bool pinned = false;
    std::optional<int> delay;
    bool operator==(const CardRow&) const = default;
};

struct GroupCards {
    std::vector<CardRow> rows;
    int selectedIndex = 0;
    std::optional<QString> selectedName;
};

// The cards of `group` (one of the shown groups) against the app's state.
GroupCards buildGroupCards(const Group& group, AppContainer& container);

// A card's roles by name, as the card delegate reads them.
QVariantMap cardVariant(const CardRow& row, int index, GroupType groupType);
QString delayLookName(const std::optional<int>& delay);

// A tap on a card: chooses, pins or unpins; in a group that cannot be chosen
// in, a notice and nothing else.
void pickProxy(const Group& group, const QString& proxyName);

}  // namespace vantrel
