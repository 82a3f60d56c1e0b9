/*
 * Collects what the support views need from the session, the platform and the app into one set of
 * replaceable functions. supportServices() returns the installed set if there is one, and
 * otherwise a default set built on first use. The defaults look up the session and the installer
 * at the moment they are called, so the set may be built before either exists and follows later
 * changes.
 */
#include "views/support/support_services.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QDesktopServices>
#include <QQuickWindow>

#include "marlowen/marlowen_api.h"
#include "marlowen/session/marlowen_session.h"
#include "providers/global_state.h"
#include "views/support/support_logic.h"

namespace vantrel {

namespace {

support::WebViewEnvironment processWebViewEnvironment() {
    support::WebViewEnvironment environment;
#ifdef VANTREL_WEBENGINE
    environment.built = true;
#endif
#ifdef Q_OS_UNIX
    // Either id being 0 counts, so a process started by an ordinary user but running with root's
    // rights is reported as root too.
    environment.root = ::getuid() == 0 || ::geteuid() == 0;
#endif
    environment.disableSandbox = qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX");
    environment.chromiumFlags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    environment.arguments = QCoreApplication::arguments();
    return environment;
}

WinInstaller*& installedInstaller() {
    static WinInstaller* installer = nullptr;
    return installer;
}

SupportServices defaults() {
    SupportServices s;
    s.email = []() -> QString {
        MarlowenSession* session = marlowenSession();
        if (!session) return {};
        const auto& user = session->auth().state().get().user;
        // Signed out and signed in without an e-mail both end as an empty string.
        return user && user->email ? *user->email : QString();
    };
    s.supportPage = []() -> QUrl {
        MarlowenSession* session = marlowenSession();
        return session ? support::supportPage(session->api().webOrigin()) : QUrl();
    };
    s.testAuthorities = []() -> QList<QSslCertificate> {
        MarlowenSession* session = marlowenSession();
        return session ? session->api().testCaCertificates() : QList<QSslCertificate>();
    };
    s.openLink = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    s.notify = [](const QString& text) { globalState().showNotifier(text); };
    s.installer = [] { return installedInstaller(); };
    s.webViewRefusal = [] { return support::webViewRefusal(processWebViewEnvironment()); };
    return s;
}

std::optional<SupportServices>& installed() {
    static std::optional<SupportServices> services;
    return services;
}

}  // namespace

const SupportServices& supportServices() {
    static const SupportServices fallback = defaults();
    // Looked up on every call, so a newly installed set counts at once. Don't keep the reference
    // across setSupportServices(), which replaces the set it points into.
    return installed() ? *installed() : fallback;
}

void setSupportServices(std::optional<SupportServices> services) { installed() = std::move(services); }

void setWinInstaller(WinInstaller* installer) { installedInstaller() = installer; }

void prepareSupportWebView() {
#ifdef VANTREL_WEBENGINE
    // Qt reads this attribute while the application object is built, and the graphics API must be
    // chosen before the first QQuickWindow, so both calls have to come early in the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
#endif
}

}  // namespace vantrel
