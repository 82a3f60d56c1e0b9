#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "models/profile.h"
#include "state/cell.h"

namespace vantrel {

class AppContainer;
class MarlowenApi;
class MarlowenAuthNotifier;
class Preferences;
class ProfileCore;
class ProfilesAction;

inline constexpr const char* kMarlowenProfileOwnerKey = "marlowen_profile_owner";
// The ids of the profiles the import stored, as a JSON array: a mirror that
// moved leaves a URL nothing else recognises.
inline constexpr const char* kMarlowenProfileIdsKey = "marlowen_profile_ids";

// The recorded ids; none when no import has kept a record yet (or it is unreadable).
std::optional<std::vector<qint64>> readMarlowenProfileIds(const Preferences& preferences);
void writeMarlowenProfileIds(Preferences& preferences, const std::vector<qint64>& ids);

// Which profiles are the service's own: one the import recorded, a URL that
// contains one of the fixed fragments of the service's names, or the address
// of one of the mirrors in use (a developer's stand-in mirror on loopback has
// none of the names).
class MarlowenProfileMarkers {
public:
    explicit MarlowenProfileMarkers(const QList<QUrl>& mirrorBases, const Preferences* preferences = nullptr);

    static const QStringList& fixedMarkers();
    const QStringList& markers() const { return m_markers; }
    bool isMarlowenProfile(const Profile& profile) const;
    // A profile of one of the service's two current domains (or of a mirror
    // in use outside them): a restored sign-in keeps such a profile.
    bool isCurrentDomainProfile(const Profile& profile) const;

private:
    QStringList m_markers;
    QStringList m_currentDomains;
    const Preferences* m_preferences;
};

// The lower-case SHA-256 hex of a token: what the owner marker keeps.
QString marlowenTokenDigest(const QString& token);

// Makes the signed-in user's subscription the current profile. One import
// runs at a time; whoever asks meanwhile shares its result.
class MarlowenSubscriptionImport {
public:
    struct Parts {
        MarlowenAuthNotifier& auth;
        MarlowenApi& api;
        AppContainer& container;
        ProfilesAction& profiles;
        ProfileCore& core;
        Preferences& preferences;
        const MarlowenProfileMarkers& markers;
    };

    explicit MarlowenSubscriptionImport(Parts parts);
    ~MarlowenSubscriptionImport();
    MarlowenSubscriptionImport(const MarlowenSubscriptionImport&) = delete;
    MarlowenSubscriptionImport& operator=(const MarlowenSubscriptionImport&) = delete;

    // True when the profile was stored and made current; false on an ordinary
    // failure (see the flags). Raises when the profiles could not be changed.
    QCoro::Task<bool> importMarlowenSubscription();
    bool isMarlowenProfile(const Profile& profile) const { return m_parts.markers.isMarlowenProfile(profile); }
    // The list holds a profile of the service's current domains.
    bool hasCurrentDomainProfile() const;
    // Deletes every service profile and the owner marker.
    QCoro::Task<> clearMarlowenProfiles();
    QCoro::Task<bool> marlowenProfileOwnedByCurrentToken();

    const Readable<bool>& importing() const { return m_importing; }
    // The last import found no subscription URL or got no file.
    const Readable<bool>& importFailed() const { return m_failed; }

private:
    QCoro::Task<> runFlight(std::shared_ptr<QPromise<bool>> promise);
    QCoro::Task<bool> doImport();
    // The service's profiles but `except`; before any record was kept, also
    // the copies earlier imports left on mirrors that have since moved.
    std::vector<qint64> serviceProfileIds(std::optional<qint64> except) const;
    bool isEarlierImport(const Profile& profile) const;

    Parts m_parts;
    Cell<bool> m_importing{false};
    Cell<bool> m_failed{false};
    std::optional<QFuture<bool>> m_flight;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

}  // namespace vantrel
