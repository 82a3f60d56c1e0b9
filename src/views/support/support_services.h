#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace vantrel {

class WinInstaller;

// What the support panel and the installer sheet need of the session, the
// platform and the app. The app's defaults read the running session; a test
// installs its own.
struct SupportServices {
    // The signed-in user's e-mail, empty without one.
    std::function<QString()> email;
    // The support page ("/cs.html" on the service's web origin).
    std::function<QUrl()> supportPage;
    // A developer run's test CA, which the web view trusts on loopback hosts
    // only, as the service's client does (none in a release).
    std::function<QList<QSslCertificate>()> testAuthorities;
    // Opens an address in the external browser; false when it could not.
    std::function<bool(const QUrl&)> openLink;
    // A short notice at the bottom of the window.
    std::function<void(const QString&)> notify;
    // The process's installer, which outlives every sheet (none: no installer).
    std::function<WinInstaller*()> installer;
    // Why no web view can be made in this process, empty when one can.
    std::function<QString()> webViewRefusal;
};

const SupportServices& supportServices();
// nullopt puts the defaults back.
void setSupportServices(std::optional<SupportServices> services);
// The installer the defaults hand out; the app keeps ownership.
void setWinInstaller(WinInstaller* installer);

// What the support chat's web view needs before the application exists:
// OpenGL contexts shared between windows. The web engine itself loads with
// the panel's first web view, so a start that never opens it never pays for
// it.
void prepareSupportWebView();

}  // namespace vantrel
