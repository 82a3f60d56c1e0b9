#include "core/actions/profiles_action.h"

#include <memory>

#include <QDateTime>
#include <QFileInfo>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/task.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "models/download_progress.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// A download's progress on screen, with its cancel, for as long as this lives.
class ProgressDialog {
public:
    ProgressDialog(const QString& title, DownloadProgress& progress) : m_id(utils().uuidV4()) {
        DialogRequest request;
        request.id = m_id;
        request.kind = DialogRequest::Kind::custom;
        request.view = QStringLiteral("DownloadProgressDialog");
        // Only its button stops the download; a tap beside it must not hide a running one.
        request.cancelable = false;
        request.properties = {{QStringLiteral("title"), title},
                              {QStringLiteral("cancelText"), AppLocalizations::current().cancel()},
                              {QStringLiteral("progress"), QVariant::fromValue<QObject*>(&progress)}};
        spawn(globalState().dialogs().open(std::move(request)), QStringLiteral("download progress"));
    }
    ~ProgressDialog() { globalState().dialogs().close(m_id, std::nullopt); }
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

private:
    QString m_id;
};

}  // namespace

ProfilesAction::ProfilesAction(AppContainer& container, SubscriptionFetcher& fetcher, CoreController& core,
                               ActionHooks& hooks)
    : m_container(container), m_fetcher(fetcher), m_core(core), m_hooks(hooks) {}

void ProfilesAction::setUpdating(const Profile& profile, bool value) {
    m_container.app.isUpdatingProvider(profile.updatingKey()).set(value);
}

bool ProfilesAction::isStored(qint64 id) const { return getProfile(m_container.profiles.get(), id).has_value(); }

QCoro::Task<ProfilesAction::Downloaded> ProfilesAction::downloadShowingProgress(Profile profile, QString title) {
    const std::unique_ptr<DownloadProgress, DeleteLater> progress(new DownloadProgress);
    // Declared after the progress it shows, so it closes first; it closes
    // before a failure is reported.
    const ProgressDialog dialog(title, *progress);
    Downloaded result;
    try {
        auto updating = profile.update(m_fetcher, m_core, progress.get());
        result.profile = co_await std::move(updating);
    } catch (const DownloadCancelledError&) {
    }
    result.cancelled = progress->isCancelled();
    co_return result;
}

QCoro::Task<> ProfilesAction::addProfileFormURL(QString url) {
    // Whatever is open above the home closes, and the profiles page shows the new profile.
    m_hooks.popToHome();
    m_container.app.currentPageLabelProvider.set(PageLabel::profiles);
    const auto& l = AppLocalizations::current();
    std::function<QCoro::Task<std::optional<Profile>>()> work = [this, url]() -> QCoro::Task<std::optional<Profile>> {
        const Profile profile = Profile::normal(url);
        auto downloading = downloadShowingProgress(profile, AppLocalizations::current().addProfile());
        const Downloaded downloaded = co_await std::move(downloading);
        if (!downloaded.cancelled) co_return downloaded.profile;
        // Cancelled, perhaps only while the core read the file: nothing stays.
        safeDelete(profile.file());
        co_return std::nullopt;
    };
    auto adding = globalState().loadingRun<std::optional<Profile>>(work, LoadingTag::profiles, false, l.addProfile());
    const auto added = co_await std::move(adding);
    if (!added || !*added) co_return;
    const Profile& profile = **added;
    putProfile(profile);
    const std::optional<Profile> stored = getProfile(m_container.profiles.get(), profile.id);
    globalState().showNotifier(AppLocalizations::current().profileAdded((stored ? *stored : profile).realLabel()));
}

QCoro::Task<bool> ProfilesAction::updateEditedProfile(Profile edited) {
    const auto& l = AppLocalizations::current();
    std::function<QCoro::Task<std::optional<Profile>>()> work = [this, edited]() -> QCoro::Task<std::optional<Profile>> {
        auto downloading = downloadShowingProgress(edited, AppLocalizations::current().edit());
        const Downloaded downloaded = co_await std::move(downloading);
        // A cancel that came once the file was replaced is too late: the
        // record then follows its file.
        co_return downloaded.profile;
    };
    auto updating = globalState().loadingRun<std::optional<Profile>>(work, LoadingTag::profiles, false, l.edit());
    const auto updated = co_await std::move(updating);
    if (!updated || !*updated) co_return false;
    const Profile& saved = **updated;
    if (!isStored(saved.id)) {
        // Deleted while it downloaded: it stays deleted, file included.
        safeDelete(saved.file());
        co_return false;
    }
    m_container.profiles.put(saved);
    if (m_container.settings.currentProfileIdProvider() == saved.id) m_hooks.applyProfileDebounce();
    co_return true;
}

void ProfilesAction::putProfile(const Profile& profile) {
    m_container.profiles.put(profile);
    // The core manager applies the new current profile.
    if (!m_container.settings.currentProfileIdProvider()) m_container.settings.currentProfileIdProvider.set(profile.id);
}

QCoro::Task<> ProfilesAction::deleteProfile(qint64 id) {
    const QFuture<bool> removed = m_container.profiles.del(id);
    if (m_container.settings.currentProfileIdProvider() == id) {
        const std::vector<Profile>& remaining = m_container.profiles.get();
        if (!remaining.empty()) {
            m_container.settings.currentProfileIdProvider.set(remaining.front().id);
        } else {
            m_container.settings.currentProfileIdProvider.set(std::nullopt);
            m_hooks.stopProxy();
        }
    }
    const bool gone = co_await removed;
    // A row the database kept keeps its file too.
    if (!gone) throw AppError(QStringLiteral("the profile %1 could not be deleted").arg(id));
    // Its overwrite lists would otherwise keep querying rows that are gone.
    m_container.overwrite.release(id);
    spawn(clearEffect(id), QStringLiteral("clearEffect"));
}

QCoro::Task<> ProfilesAction::clearEffect(qint64 id) {
    const QString idText = QString::number(id);
    safeDelete(appPath().getProfilePath(idText));
    // The core may hold files of the provider caches open: it deletes them itself.
    auto deleting = m_core.deleteFile(appPath().getProvidersDirPath(idText));
    co_await std::move(deleting);
}

QCoro::Task<> ProfilesAction::autoUpdateProfiles() {
    std::vector<qint64> ids;
    for (const Profile& p : m_container.profiles.get()) ids.push_back(p.id);
    for (const qint64 id : ids) {
        // The record as it is now: an edit made during the pass must not be
        // overwritten, nor a profile deleted meanwhile brought back.
        const std::optional<Profile> profile = getProfile(m_container.profiles.get(), id);
        if (!profile || !profile->autoUpdate || profile->url.isEmpty()) continue;
        if (profile->lastUpdateDate) {
            const qint64 intervalMs = std::chrono::duration_cast<std::chrono::milliseconds>(profile->autoUpdateDuration).count();
            if (!(profile->lastUpdateDate->addMSecs(intervalMs) < QDateTime::currentDateTime())) continue;
        }
        try {
            if (m_hooks.isMarlowenProfile(*profile)) {
                auto refreshing = refreshMarlowenProfile(*profile);
                co_await std::move(refreshing);
            } else {
                auto updating = updateProfile(*profile);
                co_await std::move(updating);
            }
        } catch (const std::exception& e) {
            appLog(errorText(e), LogLevel::warning);
        }
    }
}

QCoro::Task<> ProfilesAction::updateProfile(Profile profile, bool showLoading) {
    if (showLoading) setUpdating(profile, true);
    try {
        m_container.profiles.put(profile);
        const Profile updated = co_await profile.update(m_fetcher, m_core);
        if (isStored(updated.id)) {
            m_container.profiles.put(updated);
            if (m_container.settings.currentProfileIdProvider() == updated.id) m_hooks.applyProfileDebounce();
        } else {
            // Deleted while it downloaded: it stays deleted, file included.
            safeDelete(updated.file());
        }
    } catch (...) {
        setUpdating(profile, false);
        throw;
    }
    setUpdating(profile, false);
}

QCoro::Task<bool> ProfilesAction::refreshMarlowenProfile(Profile profile, bool showLoading) {
    if (showLoading) setUpdating(profile, true);
    bool refreshed = false;
    try {
        auto fetching = m_hooks.fetchSubscribeBytes(profile.url);
        const std::optional<SubscribeBytes> fetched = co_await std::move(fetching);
        if (fetched) {
            Profile withMirror = profile;
            withMirror.url = fetched->url;
            auto saving = withMirror.saveFile(fetched->bytes, m_core);
            const Profile saved = co_await std::move(saving);
            if (isStored(saved.id)) {
                m_container.profiles.put(saved);
                if (m_container.settings.currentProfileIdProvider() == saved.id) co_await m_hooks.applyProfile(true, true);
                refreshed = true;
            } else {
                safeDelete(saved.file());
            }
        }
    } catch (...) {
        // Callers tell the user themselves when this gives false.
        refreshed = false;
    }
    setUpdating(profile, false);
    co_return refreshed;
}

void ProfilesAction::updateCurrentSelectedMap(const QString& groupName, const QString& proxyName) {
    std::optional<Profile> current = m_container.derived.currentProfileProvider();
    if (!current) return;
    if (const QString* selected = current->selectedMap.get(groupName); selected && *selected == proxyName) return;
    current->selectedMap.insert_or_assign(groupName, proxyName);
    m_container.profiles.put(*current);
}

}  // namespace vantrel
