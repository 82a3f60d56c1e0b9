#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

#include "common/json.h"

namespace vantrel {

// Traffic quota and expiry that a subscription server reports.
struct SubscriptionInfo {
    qint64 upload = 0;
    qint64 download = 0;
    qint64 total = 0;   // 0: no quota known
    qint64 expire = 0;  // seconds since the Unix epoch; 0: no end

    static constexpr const char* kTypeName = "SubscriptionInfo";

    // Reads a "subscription-userinfo" header value ("upload=1; download=2; total=3; expire=4").
    // Never fails: unreadable parts are skipped, and missing, unreadable or
    // negative values are 0 (nothing known).
    static SubscriptionInfo formHString(const std::optional<QString>& header);

    static SubscriptionInfo fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const SubscriptionInfo&) const = default;
};

}  // namespace vantrel
