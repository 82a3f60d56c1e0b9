/*
 * Answers questions about text that Windows prints or stores, without running any command itself.
 * Registry output is matched line by line for one named value. A proxy string is split into
 * entries, which are reduced to host and port until one fails the comparison. The route table is
 * searched for an address pattern.
 */
#include "platform/windows_text.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

namespace vantrel {

std::optional<RegistryValue> parseRegQueryValue(const QString& output, const QString& valueName) {
    // "    ProxyServer    REG_SZ    127.0.0.1:27890": name, type and data, four blanks apart.
    static const QRegularExpression line(QStringLiteral(R"(^\s+(.+?)\s{2,}(REG_[A-Z_0-9]+)(?:\s{2,}(.*?))?\s*$)"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(output);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Registry value names ignore case, so the comparison does too. A value printed without
        // data gives an empty string.
        if (match.captured(1).compare(valueName, Qt::CaseInsensitive) == 0)
            return RegistryValue{match.captured(2), match.captured(3)};
    }
    return std::nullopt;
}

namespace {

bool isLoopbackHost(QString host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    // Parsing does no name lookup: a host name other than localhost gives a null address and is
    // refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool entryPointsAt(QString entry, int port) {
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals >= 0) entry = entry.mid(equals + 1).trimmed();
    const qsizetype scheme = entry.indexOf(QStringLiteral("://"));
    if (scheme >= 0) entry = entry.mid(scheme + 3);
    while (entry.endsWith(QLatin1Char('/'))) entry.chop(1);
    // The last colon splits off the port: "http=[::1]:7890" has become "[::1]:7890" by now and
    // gives "[::1]" and "7890". A leading colon means no host and a missing one gives -1; both are
    // refused.
    const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) return false;
    const QString host = entry.left(colon);
    const QString portText = entry.mid(colon + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(portText).hasMatch() || portText.toInt() != port) return false;
    // A bare IPv6 address ("::1:27890") is ambiguous; Windows writes it in brackets.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) return false;
    return isLoopbackHost(host);
}

}  // namespace

bool proxyServerPointsAt(const QString& proxyServer, int port) {
    if (port <= 0) return false;
    const QStringList entries = proxyServer.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    bool any = false;
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) continue;
        // One foreign entry decides against the whole value. A string of blanks and semicolons
        // never gets here and leaves any false.
        if (!entryPointsAt(entry, port)) return false;
        any = true;
    }
    return any;
}

bool routeTableHasTunRoute(const QString& output) {
    // Second octets 18 and 19 make up the /15. The lookarounds prevent a match inside a longer
    // number, such as 1198.18.0.1.
    static const QRegularExpression address(QStringLiteral(R"((?<![0-9.])198\.1[89]\.[0-9]{1,3}\.[0-9]{1,3}(?![0-9.]))"));
    return address.match(output).hasMatch();
}

}  // namespace vantrel
