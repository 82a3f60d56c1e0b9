#pragma once

#include <vector>

#include <QString>
#include <QtGlobal>

#include "common/json.h"

namespace vantrel {

// One priced billing period of a plan.
struct MarlowenPlanPeriod {
    QString key;    // the price key, also the "period" of a new order
    QString label;  // in the language current when the plan was read
    qint64 days = 0;  // 0 for the one-time period
    qint64 priceCents = 0;  // always above 0

    static constexpr const char* kTypeName = "MarlowenPlanPeriod";
    // "¥8" for a whole amount, else two decimals ("¥9.90").
    QString priceText() const;
    // "1 months", "1 year", "3 years", "One-time", "45 days" …
    QString durationText() const;
    QString toString() const;
    bool operator==(const MarlowenPlanPeriod&) const = default;
};

struct MarlowenPlan {
    qint64 id = 0;
    QString name;
    qint64 transferEnable = 0;  // GB
    std::optional<qint64> speedLimit;  // Mbps
    std::optional<QString> content;    // HTML written by the service
    std::vector<MarlowenPlanPeriod> periods;  // in the order of the period table

    static constexpr const char* kTypeName = "MarlowenPlan";
    // Prices are read at the top level, else under "prices"; a price of 0 or
    // below, or one that does not read as a number, gives no period.
    static MarlowenPlan fromJson(const Json& j);

    // Of a plan with at least one period.
    qint64 minPriceCents() const;
    qint64 maxPriceCents() const;
    // The cheapest price, as "From ¥5" when the periods' prices differ.
    QString priceRangeText() const;

    QString toString() const;
    bool operator==(const MarlowenPlan&) const = default;
};

}  // namespace vantrel
