#pragma once

#include <vector>

#include <QString>
#include <QVariantMap>

#include "models/tracker_info.h"

namespace vantrel {

// One label and value of a connection's detail sheet.
struct TrackerInfoDetailRow {
    QString key;  // the label's message key
    QString label;
    QString value;

    bool operator==(const TrackerInfoDetailRow&) const = default;
};

// The detail sheet's rows in their order, each only when it has something to
// show; the last, "proxyChains", is drawn as chips of the chains.
std::vector<TrackerInfoDetailRow> trackerInfoDetailRows(const TrackerInfo& info);

// The pieces of the rows.
QString trackerInfoProcessText(const TrackerInfo& info);
QString trackerInfoRuleText(const TrackerInfo& info);
QString trackerInfoSourceAddress(const TrackerInfo& info);
QString trackerInfoDestinationAddress(const TrackerInfo& info);

// What the sheet shows, for QML: "rows" (label, value, key) and "chains".
QVariantMap trackerInfoDetails(const TrackerInfo& info);

}  // namespace vantrel
