#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "models/proxy_view_states.h"

// The list style's geometry: every item has a fixed extent, so every offset
// is known without laying anything out.

namespace vantrel {

// Padding of the list on every side, and the gap after headers and rows.
constexpr double kProxiesListPadding = 16;
constexpr double kProxiesListGap = 8;

enum class ProxiesListItemKind { header, gap, row };

struct ProxiesListItem {
    ProxiesListItemKind kind = ProxiesListItemKind::gap;
    int group = 0;        // index among the shown groups
    int firstProxy = 0;   // rows: index of the row's first proxy in the group
    int proxyCount = 0;   // rows: how many cards the row holds
    double offset = 0;    // from the list's top, its top padding not counted
    double extent = 0;
    bool operator==(const ProxiesListItem&) const = default;
};

struct ProxiesListLayout {
    std::vector<ProxiesListItem> items;
    std::vector<double> headerOffsets;  // one per shown group
    double extent = 0;                  // of all items, without padding

    // The first item whose span reaches past `y`; items.size() when none does.
    int itemAt(double y) const;
};

// Per group: a header, a gap, then, when unfolded, rows of `columns` cards each
// followed by a gap.
ProxiesListLayout layoutProxiesList(const std::vector<int>& proxyCounts, const std::vector<bool>& unfolded,
                                    int columns, double headerHeight, double itemHeight);

// The pinned header at scroll position `pixels`: the group whose interval
// holds it, pushed up once the next header reaches the pinned box's bottom.
ProxiesListHeaderSelectorState pinnedHeader(const std::vector<double>& headerOffsets, double pixels,
                                            double headerHeight);

// Where the list jumps before a group folds or unfolds, so its header is in
// view; none when it already is. `start` is the header's offset.
std::optional<double> foldJumpTarget(double start, double headerHeight, double pixels, double viewportHeight,
                                     double maxScrollExtent);

// Locate in the list: the selected proxy's row just below the pinned box.
double listLocateTarget(double groupOffset, double selectedOffset, double maxScrollExtent);

}  // namespace vantrel
