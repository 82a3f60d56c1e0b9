#include "core/actions/profiles_action.h"

#include <QDateTime>
#include <QFileInfo>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/log.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"

namespace vantrel {

ProfilesAction::ProfilesAction(AppContainer& container, SubscriptionFetcher& fetcher, CoreController& core,
                               ActionHooks& hooks)
    : m_container(container), m_fetcher(fetcher), m_core(core), m_hooks(hooks) {}

void ProfilesAction::setUpdating(const Profile& profile, bool value) {
    m_container.app.isUpdatingProvider(profile.updatingKey()).set(value);
}

bool ProfilesAction::isStored(qint64 id) const { return getProfile(m_container.profiles.get(), id).has_value(); }

QCoro::Task<> ProfilesAction::addProfileFormURL(QString url) {
    m_hooks.popToHome();
    m_container.app.currentPageLabelProvider.set(PageLabel::profiles);
    std::function<QCoro::Task<Profile>()> work = [this, url]() -> QCoro::Task<Profile> {
        const Profile profile = Profile::normal(url);
        Profile downloaded = co_await profile.update(m_fetcher, m_core);
        co_return downloaded;
    };
    const QString title = AppLocalizations::current().addProfile();
    auto adding = globalState().loadingRun<Profile>(work, LoadingTag::profiles, false, title);
    const std::optional<Profile> added = co_await std::move(adding);
    if (added) putProfile(*added);
}

void ProfilesAction::putProfile(const Profile& profile) {
    m_container.profiles.put(profile);
    // The core manager applies the new current profile.
    if (!m_container.settings.currentProfileIdProvider()) m_container.settings.currentProfileIdProvider.set(profile.id);
}

QCoro::Task<> ProfilesAction::deleteProfile(qint64 id) {
    m_container.profiles.del(id);
    spawn(clearEffect(id), QStringLiteral("clearEffect"));
    if (m_container.settings.currentProfileIdProvider() != id) co_return;
    const std::vector<Profile>& remaining = m_container.profiles.get();
    if (!remaining.empty()) {
        m_container.settings.currentProfileIdProvider.set(remaining.front().id);
    } else {
        m_container.settings.currentProfileIdProvider.set(std::nullopt);
        m_hooks.stopProxy();
    }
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
