/*
 * Reads and writes profile records as JSON and carries a subscription from download to an accepted
 * file on disk. Control runs from checkAndUpdateAndCopy() through update() to saveFile(), and each
 * of them works on its own copy of the record and hands back a changed one, so the caller must
 * store the result itself. The saves share one static table of futures, keyed by profile id, which
 * puts saves of the same profile in a queue. The free functions at the end look up a profile in a
 * list and find it a label that is still free.
 */
#include "models/profile.h"

#include <algorithm>
#include <map>

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/replacement_file.h"
#include "common/snowflake.h"
#include "common/string_ext.h"
#include "common/text_form.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "models/profile_core.h"
#include "models/subscription_fetcher.h"

namespace vantrel {

namespace {

// Turns an absent number into a FormatError that names the key, for the fields that have no usable
// default.
qint64 requiredNumAsInt(const Json& j, const char* key) {
    const auto value = jsonOptionalNumAsInt(j, key);
    if (!value) throw FormatError(QStringLiteral("Required key \"%1\" is missing").arg(QLatin1String(key)));
    return *value;
}

// Saves of one profile wait for each other in the order they began, so two
// downloads of the same profile never write its file at once. UI thread only.
class SaveTurn {
public:
    // Joins the queue by taking the current tail as the save to wait for and leaving its own
    // future as the new tail. The first save of an id finds a default-constructed future, which
    // counts as finished, so it need not wait; a second one gets the first one's future, a third
    // one the second's.
    explicit SaveTurn(qint64 id) : m_id(id), m_done(std::make_shared<QPromise<void>>()) {
        m_done->start();
        QFuture<void>& tail = tails()[id];
        m_previous = tail;
        tail = m_done->future();
    }
    // A copy would share the promise, and whichever copy died first would finish it and let the
    // next save start too early.
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;
    // Runs on every way out of saveFile(), exceptions included, so a failed save still lets the
    // next one go.
    ~SaveTurn() {
        m_done->finish();
        auto it = tails().find(m_id);
        // When a later save has queued up, the slot holds its unfinished future and must stay, or
        // a newcomer would find no one to wait for. Only the last save of the queue removes the
        // entry, which keeps the table from growing.
        if (it != tails().end() && it->second.isFinished()) tails().erase(it);
    }

    QFuture<void> previous() const { return m_previous; }

private:
    static std::map<qint64, QFuture<void>>& tails() {
        static std::map<qint64, QFuture<void>> instance;
        return instance;
    }

    qint64 m_id;
    std::shared_ptr<QPromise<void>> m_done;
    QFuture<void> m_previous;
};

}  // namespace

Profile Profile::normal(const QString& url, const QString& label) {
    Profile profile;
    profile.id = snowflake().id();
    profile.label = label;
    profile.url = url;
    return profile;
}

// Only "id" and "autoUpdateDuration" must be present; the other keys fall back to a default or to
// none. Keys here and in toJson() have to match, or a field is lost on the next load.
Profile Profile::fromJson(const Json& j) {
    requireJsonObject(j);
    Profile p;
    p.id = requiredNumAsInt(j, "id");
    p.label = jsonField<QString>(j, "label", QString());
    p.currentGroupName = jsonOptional<QString>(j, "currentGroupName");
    p.url = jsonField<QString>(j, "url", QString());
    p.lastUpdateDate = jsonOptional<QDateTime>(j, "lastUpdateDate");
    // The stored number counts microseconds, so the default of 24 hours is 86400000000.
    p.autoUpdateDuration = std::chrono::microseconds(requiredNumAsInt(j, "autoUpdateDuration"));
    p.subscriptionInfo = jsonOptional<SubscriptionInfo>(j, "subscriptionInfo");
    p.autoUpdate = jsonField<bool>(j, "autoUpdate", true);
    p.selectedMap = jsonField<OrderedMap<QString, QString>>(j, "selectedMap", {});
    p.unfoldSet = jsonField<OrderedSet<QString>>(j, "unfoldSet", {});
    p.overwriteType = jsonField<OverwriteType>(j, "overwriteType", OverwriteType::standard);
    p.scriptId = jsonOptionalNumAsInt(j, "scriptId");
    // Without a stored order the field keeps its initial none instead of becoming 0, which would
    // be a real position.
    if (const auto order = jsonOptionalNumAsInt(j, "order")) p.order = int(*order);
    return p;
}

Json Profile::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["label"] = toJsonValue(label);
    j["currentGroupName"] = toJsonValue(currentGroupName);
    j["url"] = toJsonValue(url);
    // Converted to local time first, so the text has the same form whatever time zone the value
    // was held in.
    j["lastUpdateDate"] = lastUpdateDate ? toJsonValue(lastUpdateDate->toLocalTime()) : Json(nullptr);
    j["autoUpdateDuration"] = toJsonValue(autoUpdateDuration);
    j["subscriptionInfo"] = toJsonValue(subscriptionInfo);
    j["autoUpdate"] = autoUpdate;
    j["selectedMap"] = toJsonValue(selectedMap);
    j["unfoldSet"] = toJsonValue(unfoldSet);
    j["overwriteType"] = toJsonValue(overwriteType);
    j["scriptId"] = toJsonValue(scriptId);
    j["order"] = toJsonValue(order);
    return j;
}

QString Profile::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("label", label)
        .field("currentGroupName", currentGroupName)
        .field("url", url)
        .field("lastUpdateDate", lastUpdateDate)
        .field("autoUpdateDuration", autoUpdateDuration)
        .field("subscriptionInfo", subscriptionInfo)
        .field("autoUpdate", autoUpdate)
        .field("selectedMap", selectedMap)
        .field("unfoldSet", unfoldSet)
        .field("overwriteType", overwriteType)
        .field("scriptId", scriptId)
        .field("order", order)
        .str();
}

// Built from the id, which a change of label leaves alone: id 42 gives "profile_42".
QString Profile::updatingKey() const { return QStringLiteral("profile_") + QString::number(id); }

QString Profile::realLabel() const {
    const QString trimmed = label.trimmed();
    return trimmed.isEmpty() ? QString::number(id) : trimmed;
}

QString Profile::file() const { return appPath().getProfilePath(QString::number(id)); }

QCoro::Task<std::optional<Profile>> Profile::checkAndUpdateAndCopy(SubscriptionFetcher& fetcher, ProfileCore& core) const {
    const Profile profile = *this;  // copied before the first wait: the caller's record may go away
    // An empty file was never a valid save, so it counts as missing.
    const QFileInfo info(profile.file());
    if (info.exists() && info.size() > 0) co_return std::nullopt;
    if (profile.url.isEmpty()) co_return std::nullopt;
    auto updating = profile.update(fetcher, core);
    Profile updated = co_await std::move(updating);
    co_return updated;
}

// Errors from the download or from saveFile() pass through to the caller, whose record is
// untouched because only the local copy changes. The fetcher, the core and `progress` are held by
// reference or pointer, so they must outlive the task.
QCoro::Task<Profile> Profile::update(SubscriptionFetcher& fetcher, ProfileCore& core, DownloadProgress* progress) const {
    Profile profile = *this;
    const QString url = profile.url;
    auto downloading = fetcher.getFileResponseForUrl(url, progress);
    SubscriptionResponse response = co_await std::move(downloading);
    const auto fileName = utils().getFileNameForDisposition(response.header("content-disposition"));
    // The label the profile already has is offered first, then the file name the server suggests,
    // and the id last, so there is a candidate even without the other two.
    profile.label = takeFirstValid(profile.label, {fileName, QString::number(profile.id)});
    profile.subscriptionInfo = SubscriptionInfo::formHString(response.header("subscription-userinfo"));
    auto saving = profile.saveFile(std::move(response.body), core);
    Profile saved = co_await std::move(saving);
    co_return saved;
}

// Takes the bytes by value because the coroutine still needs them after its first wait, when the
// caller's buffer may be gone.
QCoro::Task<Profile> Profile::saveFile(QByteArray bytes, ProfileCore& core) const {
    Profile profile = *this;
    // Must be taken before the first co_await, so that the queue follows the order of the calls.
    // Being declared before `temp`, it is also destroyed after it, so the next save starts only
    // once this one has let go of its temporary file.
    const SaveTurn turn(profile.id);
    const QFuture<void> previous = turn.previous();
    if (!previous.isFinished()) co_await previous;

    // The new text goes next to the profile file, so that moving it into place is one step.
    ReplacementFile temp(profile.file());
    temp.write(bytes);

    const QString tempPath = temp.path();
    const std::optional<QString> answer = co_await core.validateConfig(tempPath);
    const QString shown = !answer ? QStringLiteral("no answer") : answer->isEmpty() ? QStringLiteral("OK") : *answer;
    appLog(QStringLiteral("profile.saveFile bytes=%1 validate=%2").arg(bytes.size()).arg(shown));
    // Without an answer nothing is known about the text, so the old file stays.
    if (!answer) throw AppError(QStringLiteral("The core did not answer the validation of the profile"));
    // An empty answer means the text is valid; anything else is the core's reason for refusing it,
    // and the throw leaves before commit().
    if (!answer->isEmpty()) throw AppError(*answer, AppLocalizations::current().subscriptionNotAProfile());

    temp.commit();
    // Set only after the commit, so the date never claims an update that did not reach the disk.
    profile.lastUpdateDate = QDateTime::currentDateTime();
    co_return profile;
}

// Gives a copy, so changing the result leaves the list as it was.
std::optional<Profile> getProfile(const std::vector<Profile>& profiles, std::optional<qint64> id) {
    if (!id) return std::nullopt;
    const auto it = std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.id == *id; });
    if (it == profiles.end()) return std::nullopt;
    return *it;
}

Profile optimizeLabel(const std::vector<Profile>& profiles, const Profile& profile) {
    QString label = profile.label;
    while (true) {
        const QString trimmed = label.trimmed();
        const QString candidate = trimmed.isEmpty() ? QString::number(profile.id) : trimmed;
        // The profile's own entry is skipped by its id; otherwise a profile already in the list
        // would clash with itself and be renamed at each save.
        const bool taken = std::any_of(profiles.begin(), profiles.end(),
                                       [&](const Profile& p) { return p.id != profile.id && p.label == candidate; });
        if (!taken) break;
        label = utils().getOverwriteLabel(candidate);
    }
    Profile result = profile;
    result.label = label;
    return result;
}

}  // namespace vantrel
