/*
 * Downloads the signed-in user's subscription, stores it as the current profile and removes the
 * service's older copies. Concurrent requests share one run through a stored future. Preferences
 * hold two records: the ids of imported profiles, which help to recognise them later, and a digest
 * of the token they were imported with. The code is a chain of coroutines, so after a wait it
 * checks that the import object still exists before touching its members.
 */
#include "marlowen/session/subscription_import.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QPromise>
#include <QRegularExpression>

#include "common/log.h"
#include "common/task.h"
#include "core/actions/profiles_action.h"
#include "l10n/app_localizations.h"
#include "marlowen/marlowen_api.h"
#include "marlowen/session/auth_state.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"

namespace vantrel {

std::optional<std::vector<qint64>> readMarlowenProfileIds(const Preferences& preferences) {
    const std::optional<QString> text = preferences.getString(kMarlowenProfileIdsKey);
    if (!text) return std::nullopt;
    // Parsing without exceptions turns malformed text into a value that is not an array, so it
    // ends as no record.
    const Json parsed = Json::parse(toStd(*text), nullptr, false);
    if (!parsed.is_array()) return std::nullopt;
    std::vector<qint64> ids;
    for (const Json& id : parsed) {
        // One bad element rejects the whole record: [3,"x"] gives none, while [] gives an empty
        // list. The difference matters to serviceProfileIds, which looks for unrecorded earlier
        // imports only when there is no record.
        if (!id.is_number_integer()) return std::nullopt;
        ids.push_back(id.get<qint64>());
    }
    return ids;
}

void writeMarlowenProfileIds(Preferences& preferences, const std::vector<qint64>& ids) {
    preferences.setString(kMarlowenProfileIdsKey, fromStd(Json(ids).dump()));
}

MarlowenProfileMarkers::MarlowenProfileMarkers(const QList<QUrl>& mirrorBases, const Preferences* preferences)
    : m_markers(fixedMarkers()),
      m_currentDomains{QStringLiteral("marlowen.com"), QStringLiteral("marlowen.net")},
      m_preferences(preferences) {
    for (const QUrl& base : mirrorBases) {
        if (base.host().isEmpty()) continue;
        const QString address =
            base.port() > 0 ? base.host() + QLatin1Char(':') + QString::number(base.port()) : base.host();
        bool covered = false;
        // An address that contains a marker is already recognised, so it is not added. This also
        // drops a mirror listed twice.
        for (const QString& marker : std::as_const(m_markers)) covered = covered || address.contains(marker);
        if (!covered) {
            m_markers << address;
            m_currentDomains << address;
        }
    }
}

const QStringList& MarlowenProfileMarkers::fixedMarkers() {
    static const QStringList markers{QStringLiteral("marlowen.com"), QStringLiteral("marlowen.net"),
                                     QStringLiteral("marlowen.app"),  QStringLiteral("marlowen.io"),
                                     QStringLiteral("api.marlowen"),  QStringLiteral("api2.marlowen"),
                                     QStringLiteral("marlowen")};
    return markers;
}

bool MarlowenProfileMarkers::isMarlowenProfile(const Profile& profile) const {
    for (const QString& marker : m_markers)
        if (profile.url.contains(marker)) return true;
    // The URL is tried first; the recorded ids then catch an import whose URL no longer holds a
    // marker. Without preferences the URL alone decides.
    if (!m_preferences) return false;
    const std::optional<std::vector<qint64>> recorded = readMarlowenProfileIds(*m_preferences);
    return recorded && std::find(recorded->begin(), recorded->end(), profile.id) != recorded->end();
}

// Looks only at the URL and ignores the recorded ids, so an import from a mirror no longer in use
// is a service profile but not a current one.
bool MarlowenProfileMarkers::isCurrentDomainProfile(const Profile& profile) const {
    for (const QString& domain : m_currentDomains)
        if (profile.url.contains(domain)) return true;
    return false;
}

QString marlowenTokenDigest(const QString& token) {
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

MarlowenSubscriptionImport::MarlowenSubscriptionImport(Parts parts) : m_parts(parts) {}

MarlowenSubscriptionImport::~MarlowenSubscriptionImport() = default;

QCoro::Task<bool> MarlowenSubscriptionImport::importMarlowenSubscription() {
    if (!m_flight) {
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        // The future is stored before the work starts, so a call made during the import finds it
        // and waits for the same result instead of starting a second download.
        m_flight = promise->future();
        spawn(runFlight(promise), QStringLiteral("import the service subscription"));
    }
    const QFuture<bool> flight = *m_flight;
    co_return co_await flight;
}

QCoro::Task<> MarlowenSubscriptionImport::runFlight(std::shared_ptr<QPromise<bool>> promise) {
    const std::weak_ptr<int> alive = m_lifetime;
    try {
        auto importing = doImport();
        const bool imported = co_await std::move(importing);
        promise->addResult(imported);
    } catch (...) {
        // A failure travels through the promise, so everyone waiting on this flight gets the same
        // exception.
        promise->setException(std::current_exception());
    }
    // The flight is cleared before the promise finishes, so a caller that sees the result and asks
    // again starts a new import. If the object is gone, its member is left alone but the promise
    // still finishes, and nobody waits forever.
    if (!alive.expired()) m_flight.reset();
    promise->finish();
}

bool MarlowenSubscriptionImport::hasCurrentDomainProfile() const {
    for (const Profile& profile : m_parts.container.profiles.get())
        if (m_parts.markers.isCurrentDomainProfile(profile)) return true;
    return false;
}

bool MarlowenSubscriptionImport::isEarlierImport(const Profile& profile) const {
    // What the import stores: the service's https subscription path, under
    // the import's label or the numbered label a second copy was given.
    const QUrl url(profile.url);
    if (url.scheme() != QLatin1String("https") || url.path() != QLatin1String("/api/v1/client/subscribe")) return false;
    static const QRegularExpression numbered(QStringLiteral("\\(\\d+\\)$"));
    QString label = profile.label;
    // Strips one trailing number in brackets, so a label ending in "(2)" is compared as if it had
    // none. The comparison uses the label text of the current language.
    label.remove(numbered);
    return label == AppLocalizations::current().mwResidentialIpProfile();
}

std::vector<qint64> MarlowenSubscriptionImport::serviceProfileIds(std::optional<qint64> except) const {
    const bool recorded = readMarlowenProfileIds(m_parts.preferences).has_value();
    std::vector<qint64> ids;
    // An empty except differs from every id and so excludes nothing. The result is a separate list
    // of ids, which lets callers delete profiles without walking the list they are changing.
    for (const Profile& profile : m_parts.container.profiles.get())
        if (profile.id != except && (isMarlowenProfile(profile) || (!recorded && isEarlierImport(profile))))
            ids.push_back(profile.id);
    return ids;
}

QCoro::Task<bool> MarlowenSubscriptionImport::doImport() {
    const std::weak_ptr<int> alive = m_lifetime;
    m_importing.set(true);
    m_failed.set(false);
    try {
        // Copied before the first wait, so the owner digest written at the end belongs to the
        // token the import began with, even if the sign-in changes meanwhile.
        const std::optional<QString> token = m_parts.auth.get().authData;
        auto asking = m_parts.auth.fetchSubscribeUrl();
        const std::optional<QString> url = co_await std::move(asking);
        if (alive.expired()) co_return false;
        if (!url || url->isEmpty()) {
            m_failed.set(true);
            m_importing.set(false);
            co_return false;
        }
        auto downloading = m_parts.api.fetchSubscribeBytes(*url);
        const std::optional<MarlowenSubscription> downloaded = co_await std::move(downloading);
        if (alive.expired()) co_return false;
        if (!downloaded) {
            m_failed.set(true);
            m_importing.set(false);
            co_return false;
        }

        const Profile fresh = Profile::normal(downloaded->url, AppLocalizations::current().mwResidentialIpProfile());
        Profile saved;
        try {
            auto saving = fresh.saveFile(downloaded->bytes, m_parts.core);
            saved = co_await std::move(saving);
        } catch (const std::exception& e) {
            // A failed save is logged and returns false without setting m_failed, so importFailed
            // stays false in this case.
            appLog(QStringLiteral("marlowen: the subscription was not saved: ") + errorText(e), LogLevel::warning);
            if (!alive.expired()) m_importing.set(false);
            co_return false;
        }
        if (alive.expired()) co_return false;
        saved.autoUpdateDuration = std::chrono::seconds(3600);
        saved.autoUpdate = true;
        // The new profile is stored and made current before any older copy is deleted, so the
        // current id does not point at a profile being removed.
        m_parts.profiles.putProfile(saved);
        m_parts.container.settings.currentProfileIdProvider.set(saved.id);

        // The new one is recorded beside the old ones first: an end midway
        // leaves every copy known, to be folded at the next import.
        const std::vector<qint64> older = serviceProfileIds(saved.id);
        std::vector<qint64> known = older;
        known.push_back(saved.id);
        // With older copies 4 and 7 and a new profile 9, the record is 4, 7, 9 during the
        // deletions and only 9 afterwards. The older ids must be collected before this write,
        // because once a record exists the search for unrecorded earlier imports is switched off.
        writeMarlowenProfileIds(m_parts.preferences, known);
        for (const qint64 id : older) {
            auto deleting = m_parts.profiles.deleteProfile(id);
            co_await std::move(deleting);
            // Still true: the new profile is already stored and current, and only the clean-up was
            // cut short.
            if (alive.expired()) co_return true;
        }
        writeMarlowenProfileIds(m_parts.preferences, {saved.id});
        if (token && !token->isEmpty()) m_parts.preferences.setString(kMarlowenProfileOwnerKey, marlowenTokenDigest(*token));
        m_importing.set(false);
        co_return true;
    } catch (...) {
        // Reached, for example, when a deletion throws. The busy flag is lowered, the exception
        // goes on to the callers, and the record keeps all the ids.
        if (!alive.expired()) m_importing.set(false);
        throw;
    }
}

QCoro::Task<> MarlowenSubscriptionImport::clearMarlowenProfiles() {
    const std::weak_ptr<int> alive = m_lifetime;
    // The ids are gathered once, before the first deletion. If a deletion throws, the record and
    // the owner digest stay as they were, so another attempt can find the remaining profiles.
    for (const qint64 id : serviceProfileIds(std::nullopt)) {
        auto deleting = m_parts.profiles.deleteProfile(id);
        co_await std::move(deleting);
        if (alive.expired()) co_return;
    }
    // An empty record, not none: a profile the user adds later is theirs, whatever its name.
    writeMarlowenProfileIds(m_parts.preferences, {});
    m_parts.preferences.remove(kMarlowenProfileOwnerKey);
}

QCoro::Task<bool> MarlowenSubscriptionImport::marlowenProfileOwnedByCurrentToken() {
    const std::optional<QString> token = m_parts.auth.get().authData;
    if (!token || token->isEmpty()) co_return false;
    const std::optional<QString> marker = m_parts.preferences.getString(kMarlowenProfileOwnerKey);
    // The digest is compared, not the token itself. A missing marker counts as not owned, and so
    // does a marker left by a different token.
    co_return marker && *marker == marlowenTokenDigest(*token);
}

}  // namespace vantrel
