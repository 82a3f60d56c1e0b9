#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QtGlobal>

#include "enum/enums.h"
#include "models/proxy.h"

// Heights of proxy cards and group headers, and scroll offsets derived from
// them. The card layout and the grid rely on the same numbers.

namespace vantrel {

// One laid-out line of the text styles at the current text scale.
struct TextLineHeights {
    double bodyMedium = 0;   // bm
    double bodySmall = 0;    // bs
    double labelSmall = 0;   // ls
    double titleMedium = 0;  // tm
};

double getItemHeight(ProxyCardType cardType, const TextLineHeights& lines);
double listHeaderHeight(const TextLineHeights& lines);
// Row pitch gap of the proxies grid.
constexpr double kProxyGridSpacing = 8;

// Index of the first proxy named `selected`; 0 when none is.
int selectedProxyIndex(const QList<Proxy>& proxies, const std::optional<QString>& selected);
// The selected proxy's row offset: row × item height + (row − 1) × 8, so the
// first row gives −8; callers add their own lead.
double getScrollToSelectedOffset(int index, int columns, double itemHeight);
// Where locate scrolls a tab's grid: offset + 16 within the scroll range;
// none when the grid cannot scroll.
std::optional<double> locateTarget(double selectedOffset, double maxScrollExtent);

// The key of a tab's remembered scroll offset: profile id ("null" without a
// profile), "_proxiesTabList_" and the group name.
QString tabScrollKey(std::optional<qint64> profileId, const QString& groupName);

// Scroll offsets of the proxies tabs for the life of the process.
class TabScrollOffsets {
public:
    double offset(const QString& key) const;
    void store(const QString& key, double offset);

private:
    std::map<QString, double> m_offsets;
};

TabScrollOffsets& tabScrollOffsets();

}  // namespace vantrel
