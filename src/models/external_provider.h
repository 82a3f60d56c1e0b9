#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "common/json.h"
#include "models/subscription_info.h"

namespace vantrel {

// One proxy or rule provider of the running profile.
struct ExternalProvider {
    QString name;
    QString type;  // "Proxy" or "Rule"
    std::optional<QString> path;
    qint64 count = 0;
    std::optional<SubscriptionInfo> subscriptionInfo;
    QString vehicleType;  // "HTTP": downloaded, so it can be updated
    QDateTime updateAt;

    static constexpr const char* kTypeName = "ExternalProvider";
    static ExternalProvider fromJson(const Json& j);
    // "subscription-info" is written with the record's own keys, which differ
    // from the core's capitalised ones: the form is not read back.
    Json toJson() const;
    QString toString() const;
    bool operator==(const ExternalProvider&) const = default;

    // Key of the flag that tells this provider is being updated.
    QString updatingKey() const { return QStringLiteral("provider_") + name; }
};

// The core's quota object ("Upload", "Download", "Total", "Expire"; missing
// values are 0); null gives none.
std::optional<SubscriptionInfo> subscriptionInfoFormCore(const Json& j);

}  // namespace vantrel
