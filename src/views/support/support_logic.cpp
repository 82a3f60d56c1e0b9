/*
 * Holds the support page's decisions as functions of their arguments, apart from the localized
 * titles. One group builds the page address and reduces addresses to origins; csAction relies on
 * that same origin form to decide whether a message is heard. The rest decides whether a web view
 * can start and formats the installer sheet's texts.
 */
#include "views/support/support_logic.h"

#include <algorithm>
#include <cmath>

#include <QUrlQuery>

#include "l10n/app_localizations.h"

namespace vantrel::support {

QUrl supportPage(const QUrl& webOrigin) {
    QUrl page = webOrigin.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    page.setPath(QStringLiteral("/cs.html"));
    return page;
}

QUrl csUri(const QUrl& page, const QString& email, bool embed) {
    QUrl url(page);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("embed"), embed ? QStringLiteral("1") : QStringLiteral("0"));
    // Fully encoded: "+" and "&" in an address must reach the page as written.
    if (!email.isEmpty()) query.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
    url.setQuery(query);
    return url;
}

QString originOf(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return {};
    const QString scheme = url.scheme().toLower();
    QString host = url.host(QUrl::FullyEncoded).toLower();
    // QUrl::host gives an IPv6 address without brackets, and an origin needs them: "::1" becomes
    // "[::1]".
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    const int port = url.port(defaultPort);
    QString origin = scheme + QStringLiteral("://") + host;
    // For https, port 443 is left out and 8443 is appended. Another scheme without a port yields
    // -1, which must not be written.
    if (port != defaultPort && port != -1) origin += QLatin1Char(':') + QString::number(port);
    return origin;
}

QString webViewRefusal(const WebViewEnvironment& environment) {
    if (!environment.built) return QStringLiteral("the app was built without the web view");
    if (!environment.root) return {};
    const QString noSandbox = QStringLiteral("--no-sandbox");
    if (environment.disableSandbox == QLatin1String("1")) return {};
    // Split into whole words, so a longer switch that merely contains the text does not count.
    if (environment.chromiumFlags.simplified().split(QLatin1Char(' ')).contains(noSandbox)) return {};
    // The web engine takes its own switches after "--webEngineArgs".
    const qsizetype engineArgs = environment.arguments.indexOf(QStringLiteral("--webEngineArgs"));
    if (engineArgs >= 0 && environment.arguments.mid(engineArgs + 1).contains(noSandbox)) return {};
    return QStringLiteral("the web engine cannot start as the superuser with its sandbox on");
}

CsAction csAction(const QString& message, const QString& senderOrigin, const QUrl& supportPage) {
    const QString expected = originOf(supportPage);
    // The empty check comes first in effect: without it, an empty sender origin would match a
    // support page that has no host.
    if (expected.isEmpty() || senderOrigin != expected) return {};
    if (message == QLatin1String("close")) return {CsAction::Kind::close, {}};
    if (message == QLatin1String("feedback")) return {CsAction::Kind::feedback, {}};
    if (!message.startsWith(QLatin1String("open:"))) return {};
    // Drops the five characters of "open:". Strict parsing rejects a malformed address instead of
    // repairing it.
    const QUrl url(message.mid(5), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return {CsAction::Kind::open, url};
}

QString installTitle(WinInstallStage stage) {
    const auto& l = AppLocalizations::current();
    switch (stage) {
    case WinInstallStage::downloading: return l.mwDownloadingUpdate();
    case WinInstallStage::launching: return l.mwOpeningInstaller();
    case WinInstallStage::error: return l.mwDownloadFailed();
    }
    return {};
}

QString percentText(double progress) {
    // NaN would pass through clamp, and rounding it has no defined result, so non-finite values,
    // infinity included, show 0%. A progress of 0.456 shows 46%.
    const double clamped = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    return QString::number(std::lround(clamped * 100)) + QLatin1Char('%');
}

}  // namespace vantrel::support
