#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "common/json.h"
#include "common/ordered_map.h"
#include "common/ordered_set.h"
#include "enum/enums.h"
#include "models/subscription_info.h"

namespace vantrel {

class ProfileCore;
class DownloadProgress;
class SubscriptionFetcher;

// One core configuration the user keeps. Its YAML lives in profiles/<id>.yaml
// under the home directory; this record describes it.
struct Profile {
    qint64 id = 0;
    QString label;
    std::optional<QString> currentGroupName;
    QString url;
    std::optional<QDateTime> lastUpdateDate;
    std::chrono::microseconds autoUpdateDuration = std::chrono::hours(24);
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool autoUpdate = true;
    OrderedMap<QString, QString> selectedMap;  // group name → proxy name
    OrderedSet<QString> unfoldSet;
    OverwriteType overwriteType = OverwriteType::standard;
    std::optional<qint64> scriptId;
    std::optional<int> order;

    static constexpr const char* kTypeName = "Profile";

    // A new profile for a subscription URL; touches no file.
    static Profile normal(const QString& url = QString(), const QString& label = QString());

    static Profile fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const Profile&) const = default;

    // The key of this profile's updating flag in the application state.
    QString updatingKey() const;
    // The trimmed label, or the decimal id when the label is blank.
    QString realLabel() const;
    // The path of the profile file. Asking for it creates nothing.
    QString file() const;

    // Downloads the subscription only when the profile has no file yet (an
    // empty file counts as none) and has a URL; else gives none.
    QCoro::Task<std::optional<Profile>> checkAndUpdateAndCopy(SubscriptionFetcher& fetcher, ProfileCore& core) const;
    // Downloads the URL, takes the label and quota from the answer, and saves
    // the body. `progress` follows and may stop the download.
    QCoro::Task<Profile> update(SubscriptionFetcher& fetcher, ProfileCore& core, DownloadProgress* progress = nullptr) const;
    // Has the core validate `bytes` and makes them the profile file. The old
    // file is replaced in one step, and only when the core accepted the new
    // text; saves of one profile run one after the other.
    QCoro::Task<Profile> saveFile(QByteArray bytes, ProfileCore& core) const;
};

// The first profile with that id, or none.
std::optional<Profile> getProfile(const std::vector<Profile>& profiles, std::optional<qint64> id);

// The profile with a label no other profile of the list carries ("A" → "A(1)" → "A(2)" …).
Profile optimizeLabel(const std::vector<Profile>& profiles, const Profile& profile);

}  // namespace vantrel
