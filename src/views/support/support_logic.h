#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include "marlowen/update/win_installer.h"

namespace vantrel::support {

// The support page of the service's web origin: "<origin>/cs.html".
QUrl supportPage(const QUrl& webOrigin);

// The support page with its query replaced: "embed" 1 or 0, then "email"
// when there is one.
QUrl csUri(const QUrl& page, const QString& email, bool embed);

// "scheme://host[:port]" as a browser writes a document's origin (the
// scheme's default port left out); empty for an address without a host.
QString originOf(const QUrl& url);

// What a message from the support page asks for. Only a document of the
// support page's own origin is heard, and "open:" takes http and https only.
struct CsAction {
    enum class Kind { ignore, close, feedback, open };
    Kind kind = Kind::ignore;
    QUrl url;  // for open
    bool operator==(const CsAction&) const = default;
};
CsAction csAction(const QString& message, const QString& senderOrigin, const QUrl& supportPage);

// What decides whether the support chat's web view can be made in this process.
struct WebViewEnvironment {
    bool built = false;     // the app was built with the web view
    bool root = false;      // it runs as the superuser
    QString disableSandbox; // QTWEBENGINE_DISABLE_SANDBOX
    QString chromiumFlags;  // QTWEBENGINE_CHROMIUM_FLAGS
    QStringList arguments;  // the app's command line
};

// Why no web view can be made here, empty when one can. The web engine ends
// the whole process when it starts as the superuser with its sandbox on, so
// this is decided before any of it is loaded; its sandbox counts as off only
// when the user turned it off, never by the app's own choice.
QString webViewRefusal(const WebViewEnvironment& environment);

// The installer sheet's texts.
QString installTitle(WinInstallStage stage);
// progress × 100 with no decimals, and "%".
QString percentText(double progress);

}  // namespace vantrel::support
