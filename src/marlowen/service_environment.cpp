/*
 * Overrides the service addresses and the test certificate authorities in the request settings
 * from environment variables. The three variables are handled independently: each is parsed and
 * checked first, and its setting is assigned only when something usable came out. A bad value
 * therefore costs a warning in the log and leaves the setting as the caller passed it.
 */
#include "marlowen/service_environment.h"

#include <QStringList>

#include "common/log.h"
#include "network/http_client.h"

namespace vantrel {

namespace {

constexpr int kMaxMirrors = 4;

// Only an https origin: the token must never travel in the clear.
bool isServiceOrigin(const QUrl& url) {
    // A user name, a path other than "/", a query or a fragment each rule the value out. A port is
    // not looked at, so an origin with its own port passes.
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && url.userInfo().isEmpty() &&
           (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() && !url.hasFragment();
}

// A rejected value may still carry an account or a query: logged without them.
QString shownInLog(const QString& text) { return redactedUrl(QUrl(text)); }

// isServiceOrigin accepts both an empty path and "/"; clearing it gives both spellings the same
// stored form.
QUrl withoutTrailingSlash(QUrl url) {
    url.setPath(QString());
    return url;
}

}  // namespace

void applyServiceEnvironment(RequestSettings& settings, const QProcessEnvironment& environment) {
    const QString mirrors = environment.value(QStringLiteral("VANTREL_MARLOWEN_MIRRORS")).trimmed();
    if (!mirrors.isEmpty()) {
        QList<QUrl> bases;
        for (const QString& text : mirrors.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QUrl base(text.trimmed(), QUrl::StrictMode);
            if (!isServiceOrigin(base)) {
                appLog(QStringLiteral("VANTREL_MARLOWEN_MIRRORS: not an https origin: ") + shownInLog(text.trimmed()),
                       LogLevel::warning);
                // Skips only this entry; the other mirrors of the list still count.
                continue;
            }
            // Only accepted entries count towards the limit: with two bad and five good ones, the
            // first four good ones are kept in their order.
            if (bases.size() < kMaxMirrors) bases << withoutTrailingSlash(base);
        }
        // The given mirrors replace the whole previous list and are not added to it. If none was
        // accepted, that list stays.
        if (!bases.isEmpty()) {
            settings.marlowenMirrorBases = bases;
            QStringList shown;
            for (const QUrl& base : bases) shown << base.toString();
            appLog(QStringLiteral("service mirrors: ") + shown.join(QStringLiteral(", ")));
        }
    }

    const QString origin = environment.value(QStringLiteral("VANTREL_MARLOWEN_WEB_ORIGIN")).trimmed();
    if (!origin.isEmpty()) {
        const QUrl url(origin, QUrl::StrictMode);
        if (isServiceOrigin(url)) settings.marlowenWebOrigin = withoutTrailingSlash(url);
        else
            appLog(QStringLiteral("VANTREL_MARLOWEN_WEB_ORIGIN: not an https origin: ") + shownInLog(origin),
                   LogLevel::warning);
    }

    const QString caFile = environment.value(QStringLiteral("VANTREL_TEST_CA_FILE"));
    if (!caFile.isEmpty()) {
        // FixedString takes the path literally, so characters such as "*" or "[" in a file name
        // are not read as a pattern. A file that is missing or holds no PEM certificate gives an
        // empty list.
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(caFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (authorities.isEmpty()) {
            appLog(QStringLiteral("VANTREL_TEST_CA_FILE: no certificate in ") + caFile, LogLevel::warning);
        } else {
            settings.testCaCertificates = authorities;
            appLog(QStringLiteral("trusting the test CA of %1 for loopback hosts").arg(caFile), LogLevel::warning);
        }
    }
}

}  // namespace vantrel
