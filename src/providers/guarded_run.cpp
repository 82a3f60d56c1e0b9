/*
 * Sorts an error's text into one of four message keys by searching it for known words, then looks
 * up the localized text for that key.
 */
#include "providers/guarded_run.h"

#include "l10n/app_localizations.h"

namespace vantrel {

QString friendlyErrorKey(const QString& errorText) {
    const QString text = errorText.toLower();
    // The words are lowercase because the text was lowered first. The order of the groups decides
    // ties: "Connection timed out" holds "connection", so it gives mwNetUnstableRetry and never
    // reaches the time-out test.
    auto any = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (text.contains(QLatin1String(w))) return true;
        return false;
    };
    if (any({"socket", "failed host lookup", "connection", "handshake", "network is unreachable"}))
        return QStringLiteral("mwNetUnstableRetry");
    if (any({"timeout", "timed out"})) return QStringLiteral("mwConnectTimeoutRetry");
    if (any({"format", "validate", "yaml", "parse"})) return QStringLiteral("mwConfigParseFailed");
    return QStringLiteral("mwActionFailedRetry");
}

QString friendlyErrorText(const QString& errorText) {
    const auto& l = AppLocalizations::current();
    const QString key = friendlyErrorKey(errorText);
    if (key == u"mwNetUnstableRetry") return l.mwNetUnstableRetry();
    if (key == u"mwConnectTimeoutRetry") return l.mwConnectTimeoutRetry();
    if (key == u"mwConfigParseFailed") return l.mwConfigParseFailed();
    return l.mwActionFailedRetry();
}

}  // namespace vantrel
