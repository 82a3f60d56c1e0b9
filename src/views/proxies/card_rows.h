#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariantMap>

#include "models/group.h"
#include "models/group_computation.h"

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

// Makes the cards of one group against the app's state as it is now. Keeps
// references into that state: use it and let it go in one turn.
class CardRowMaker {
public:
    // `group` needs its own fields only (name, type, test URL), not its members.
    CardRowMaker(const Group& group, AppContainer& container);
    CardRow make(const Proxy& proxy) const;
    const std::optional<QString>& selectedName() const { return m_selectedName; }

private:
    const DelayMap& m_delays;
    QString m_defaultUrl;
    std::optional<QString> m_selectedName;
    std::optional<QString> m_stored;
    bool m_pinnable = false;
    SelectedProxyResolver m_resolver;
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
