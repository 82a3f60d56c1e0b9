/*
 * Computes card and header heights from text line heights, turns a selected proxy into a scroll
 * offset, and keeps per-key offsets in a process-wide map.
 */
#include "views/proxies/proxies_geometry.h"

#include <algorithm>

namespace vantrel {

// With bodyMedium 20, bodySmall 16 and labelSmall 16, shrink gives 84, expand 106 and min 64, one
// bodyMedium line less.
double getItemHeight(ProxyCardType cardType, const TextLineHeights& lines) {
    const double base = 2 * lines.bodyMedium + 16 + lines.bodySmall + 8 + 4;
    switch (cardType) {
        case ProxyCardType::expand: return base + lines.labelSmall + 6;
        case ProxyCardType::shrink: return base;
        case ProxyCardType::min: return base - lines.bodyMedium;
    }
    return base;
}

double listHeaderHeight(const TextLineHeights& lines) { return lines.titleMedium + 20 + 4 + lines.bodyMedium + 2; }

// An empty list also gives 0, so the result is not proof that an element exists.
int selectedProxyIndex(const QList<Proxy>& proxies, const std::optional<QString>& selected) {
    if (!selected) return 0;
    const auto it = std::find_if(proxies.begin(), proxies.end(), [&](const Proxy& p) { return p.name == *selected; });
    return it == proxies.end() ? 0 : int(it - proxies.begin());
}

// Index 5 in 2 columns is row 2; at height 84 that is 168 + 8 = 176. The clamps keep a negative
// index or zero columns harmless.
double getScrollToSelectedOffset(int index, int columns, double itemHeight) {
    const int row = std::max(0, index) / std::max(1, columns);
    return row * itemHeight + (row - 1) * kProxyGridSpacing;
}

// The first row's −8 becomes 8, or less when the scroll range is shorter.
std::optional<double> locateTarget(double selectedOffset, double maxScrollExtent) {
    if (maxScrollExtent <= 0) return std::nullopt;
    return std::min(selectedOffset + 16, maxScrollExtent);
}

QString tabScrollKey(std::optional<qint64> profileId, const QString& groupName) {
    const QString id = profileId ? QString::number(*profileId) : QStringLiteral("null");
    return id + QStringLiteral("_proxiesTabList_") + groupName;
}

double TabScrollOffsets::offset(const QString& key) const {
    const auto it = m_offsets.find(key);
    return it == m_offsets.end() ? 0 : it->second;
}

void TabScrollOffsets::store(const QString& key, double offset) { m_offsets[key] = offset; }

TabScrollOffsets& tabScrollOffsets() {
    static TabScrollOffsets offsets;
    return offsets;
}

}  // namespace vantrel
