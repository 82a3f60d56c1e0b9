#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

#include "core/actions/action_hooks.h"
#include "core/core_controller.h"
#include "models/profile.h"
#include "models/subscription_fetcher.h"
#include "providers/app_container.h"

namespace vantrel {

// Adds, stores, updates and deletes profiles (rows and files), keeps the
// proxy chosen per group in the current profile, and runs the automatic
// update of due profiles.
class ProfilesAction {
public:
    ProfilesAction(AppContainer& container, SubscriptionFetcher& fetcher, CoreController& core, ActionHooks& hooks);

    // Closes what is open above the home and shows the profiles page, then
    // downloads a subscription, its progress shown with a cancel, and stores
    // it with a notice naming it. A failure shows in a message titled "Add
    // Profile"; a cancel shows nothing and stores nothing.
    QCoro::Task<> addProfileFormURL(QString url);
    // The edit form's save of a new URL: downloads it, its progress shown with
    // a cancel, and only then stores `edited` with the new file (applied when
    // current). A failure shows in a message titled "Edit". False when
    // nothing was stored.
    QCoro::Task<bool> updateEditedProfile(Profile edited);
    // Stores the profile (its label made unique); the first profile becomes current.
    void putProfile(const Profile& profile);
    // Removes the row and the files; when it was current, the first remaining
    // profile becomes current, or the proxy stops when none remains. Raises
    // when the row could not be deleted (the profile is back in the list and
    // keeps its files).
    QCoro::Task<> deleteProfile(qint64 id);
    // Deletes the profile file, and has the core delete its provider caches.
    QCoro::Task<> clearEffect(qint64 id);
    // Updates every profile whose auto-update is on and whose interval has
    // passed, one after the other; a failure is logged and the pass goes on.
    QCoro::Task<> autoUpdateProfiles();
    // Stores `profile`, downloads it again and stores the result; the current
    // profile is then applied (debounced). Errors pass on.
    QCoro::Task<> updateProfile(Profile profile, bool showLoading = false);
    // A service profile through the service's mirrors; false when none
    // answered or the core refused the content. Never raises.
    QCoro::Task<bool> refreshMarlowenProfile(Profile profile, bool showLoading = false);
    void updateCurrentSelectedMap(const QString& groupName, const QString& proxyName);
    // The service's own profile, refreshed through its mirrors.
    bool isMarlowenProfile(const Profile& profile) const { return m_hooks.isMarlowenProfile(profile); }

private:
    // The profile as `Profile::update` saved it, or none; `cancelled` when
    // the user stopped it, which may come after the file was replaced.
    struct Downloaded {
        std::optional<Profile> profile;
        bool cancelled = false;
    };
    QCoro::Task<Downloaded> downloadShowingProgress(Profile profile, QString title);
    void setUpdating(const Profile& profile, bool value);
    bool isStored(qint64 id) const;

    AppContainer& m_container;
    SubscriptionFetcher& m_fetcher;
    CoreController& m_core;
    ActionHooks& m_hooks;
};

}  // namespace vantrel
