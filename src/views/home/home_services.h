#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "enum/enum_traits.h"
#include "models/profile.h"
#include "state/cell.h"

class QWindow;

namespace vantrel {

// The service pages the desktop content can show over the current page.
#define CONTENT_OVERLAY(X) X(none) X(shop) X(invite) X(userCenter) X(cs) X(notice) X(stat)
VANTREL_ENUM(ContentOverlay, CONTENT_OVERLAY)

// What the home page needs of the shell, the actions and the service client.
// Each default is harmless (nothing to update, nobody signed in), so the home
// page runs on its own; the app installs the real services.
class HomeServices {
public:
    virtual ~HomeServices() = default;

    // Back with nothing left to close: saves and hides the window by default
    // (the system action's back-or-exit).
    virtual QCoro::Task<> handleBackOrExit(QWindow* window);
    virtual QCoro::Task<> manualCheckUpdate() { co_return; }
    // The newer version the update check found, if any.
    virtual const Readable<std::optional<QString>>& updateVersion() { return m_updateVersion; }
    // The service page shown over the content.
    virtual Cell<ContentOverlay>& contentOverlay() { return m_contentOverlay; }
    // The QML source of a service page.
    virtual QString pageSource(ContentOverlay overlay) const;

    virtual bool isMarlowenProfile(const Profile&) const { return false; }
    virtual QCoro::Task<bool> importMarlowenSubscription() { co_return false; }
    // Refreshes the service's profile, with the loading indication.
    virtual QCoro::Task<bool> refreshMarlowenProfile(Profile) { co_return false; }
    // The service client's sign-out; raises, still signed in, when a step failed.
    virtual QCoro::Task<> signOut() { co_return; }
    // The service's subscription import: under way, and whether the last one failed.
    virtual const Readable<bool>& marlowenImporting() { return m_importing; }
    virtual const Readable<bool>& marlowenImportFailed() { return m_importFailed; }

protected:
    Cell<bool> m_importing{false};
    Cell<bool> m_importFailed{false};

private:
    Cell<std::optional<QString>> m_updateVersion;
    Cell<ContentOverlay> m_contentOverlay{ContentOverlay::none};
};

// Runs a sign-out; when a step of it failed, the user is still signed in and
// a dialog says which step: false then.
QCoro::Task<bool> signOutSteps(std::function<QCoro::Task<>()> signOut);
// The same through the installed services.
QCoro::Task<bool> signOutSteps();
// The support panel shows as the content overlay in a window at least 640
// wide (or of unknown width, 0 or less); a narrower one pushes it as a page.
bool csPanelAsOverlay(double windowWidth);

// The installed services (the harmless defaults until the app installs its own).
HomeServices& homeServices();
// The app keeps ownership; null puts the defaults back.
void setHomeServices(HomeServices* services);

}  // namespace vantrel
