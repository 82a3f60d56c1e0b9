/*
 * Lays groups out as a flat run of headers, gaps and card rows with running offsets, then answers
 * scroll questions by arithmetic on those offsets. Offsets leave out the list's padding, so
 * callers that need view positions add it.
 */
#include "views/proxies/proxies_list_geometry.h"

#include <algorithm>
#include <cmath>

#include "common/collection_ext.h"

namespace vantrel {

// The binary search needs item ends in rising order, which layoutProxiesList() ensures for
// non-negative heights. An item ending exactly at `y` is passed over.
int ProxiesListLayout::itemAt(double y) const {
    const auto it = std::upper_bound(items.begin(), items.end(), y,
                                     [](double value, const ProxiesListItem& item) { return value < item.offset + item.extent; });
    return int(it - items.begin());
}

// With header 48, item height 84 and 5 proxies in 2 columns, rows start at 56, 148 and 240 and
// hold 2, 2 and 1 cards. A group without an entry in `unfolded` counts as folded.
ProxiesListLayout layoutProxiesList(const std::vector<int>& proxyCounts, const std::vector<bool>& unfolded,
                                    int columns, double headerHeight, double itemHeight) {
    ProxiesListLayout layout;
    const int perRow = std::max(1, columns);
    double y = 0;
    const auto add = [&](ProxiesListItem item) {
        item.offset = y;
        y += item.extent;
        layout.items.push_back(item);
    };
    for (int g = 0; g < int(proxyCounts.size()); ++g) {
        layout.headerOffsets.push_back(y);
        add({ProxiesListItemKind::header, g, 0, 0, 0, headerHeight});
        add({ProxiesListItemKind::gap, g, 0, 0, 0, kProxiesListGap});
        if (g >= int(unfolded.size()) || !unfolded[size_t(g)]) continue;
        for (int first = 0; first < proxyCounts[size_t(g)]; first += perRow) {
            add({ProxiesListItemKind::row, g, first, std::min(perRow, proxyCounts[size_t(g)] - first), 0, itemHeight});
            add({ProxiesListItemKind::gap, g, first, 0, 0, kProxiesListGap});
        }
    }
    layout.extent = y;
    return layout;
}

// With header height 48 and the next header at 300, pushing starts after 244: at 260 the offset is
// 16.
ProxiesListHeaderSelectorState pinnedHeader(const std::vector<double>& headerOffsets, double pixels,
                                            double headerHeight) {
    const int index = findInterval(headerOffsets, pixels);
    double offset = 0;
    if (index + 1 < int(headerOffsets.size())) {
        const double next = headerOffsets[size_t(index + 1)];
        const double start = next - headerHeight - kProxiesListGap;
        if (start < pixels && pixels < next) offset = pixels - start;
    }
    return {std::max(0.0, offset), index};
}

// A header cut by the bottom edge is brought up with a lead of 24, one cut by the top edge is
// aligned to it. For a viewport from 100 to 500 and a header from 480 to 528, the target is 152.
std::optional<double> foldJumpTarget(double start, double headerHeight, double pixels, double viewportHeight,
                                     double maxScrollExtent) {
    const double end = start + headerHeight;
    const double bottom = pixels + viewportHeight;
    const double lead = 24;
    double target = 0;
    if (start >= pixels && end <= bottom) return std::nullopt;
    if (end <= pixels) target = start;
    else if (start >= bottom) target = end - viewportHeight + lead;
    else target = std::abs(end - pixels) >= std::abs(bottom - start) ? end - viewportHeight + lead : start;
    return std::clamp(target, 0.0, std::max(0.0, maxScrollExtent));
}

// For the first row, −8 cancels the gap and the target is the group's own offset.
double listLocateTarget(double groupOffset, double selectedOffset, double maxScrollExtent) {
    return std::clamp(groupOffset + kProxiesListGap + selectedOffset, 0.0, std::max(0.0, maxScrollExtent));
}

}  // namespace vantrel
