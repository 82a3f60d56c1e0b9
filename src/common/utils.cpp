/*
 * Small stateless helpers reached through one shared instance: random ids, version and locale
 * parsing, file names, header and release-text parsing, and the choice of a local address. The
 * local address takes two steps: getLocalIpAddress gathers the usable addresses from the system,
 * and pickLocalIpAddress ranks them with the two predicates of NetworkInterfaceInfo. The version
 * and header parsers first split their text with a file-local helper and then decide on the
 * pieces. Absent optional input gives an empty result, while compareVersions raises on a malformed
 * number it has to read.
 */
#include "common/utils.h"

#include <algorithm>
#include <chrono>

#include <QDate>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include "common/date_ext.h"
#include "errors/errors.h"

namespace vantrel {

namespace {
// Outer whitespace is accepted, so " 12 " gives 12, but an empty text or a number outside the
// range of int raises. The error quotes the text as it came, before trimming.
int parseWhole(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw FormatError(QStringLiteral("FormatException: Invalid radix-10 number: ") + text);
    return value;
}

// "1.2.3+45" becomes the parts "1", "2", "3" and the build "45".
struct Version {
    QStringList parts;
    std::optional<QString> build;  // read only when the parts are equal
};

// A split always yields at least one piece, so first() holds even for an empty text. Whatever
// follows a second plus sign is dropped: "1.0+2+3" has the build "2".
Version splitVersion(const QString& text) {
    const QStringList plus = text.split(QLatin1Char('+'));
    return Version{plus.first().split(QLatin1Char('.')), plus.size() > 1 ? std::optional(plus.at(1)) : std::nullopt};
}

// A missing build counts as 0, so "1.0.0" equals "1.0.0+0". A plus sign with nothing after it is a
// present but empty build and raises.
int buildNumber(const Version& v) { return v.build ? parseWhole(*v.build) : 0; }

bool isIPv4(const QString& address) {
    QHostAddress a;
    return a.setAddress(address) && a.protocol() == QAbstractSocket::IPv4Protocol;
}
}  // namespace

bool NetworkInterfaceInfo::includesIPv4() const {
    return std::any_of(addresses.begin(), addresses.end(), isIPv4);
}

bool NetworkInterfaceInfo::isWifi() const {
    const QString lower = name.toLower();
    return lower.contains(QStringLiteral("wlan")) || lower.contains(QStringLiteral("wi-fi")) || lower == u"en0" ||
           lower == u"eth0";
}

QString Utils::id() const {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    QString text = QString::number(micros);
    // Two calls within the same microsecond share the number, so only these letters tell their ids
    // apart.
    for (int i = 0; i < 8; ++i) text += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    return text;
}

QString Utils::uuidV4() const {
    quint8 bytes[16];
    for (auto& b : bytes) b = quint8(QRandomGenerator::global()->bounded(256));
    // The high four bits become the version, 4, and the low four stay random: 0xAB turns into
    // 0x4B.
    bytes[6] = quint8((bytes[6] & 0x0F) | 0x40);
    // The top two bits become binary 10, the UUID variant, so the fourth group starts with 8, 9, a
    // or b: 0xFF turns into 0xBF.
    bytes[8] = quint8((bytes[8] & 0x3F) | 0x80);
    QString hex;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) hex += QLatin1Char('-');
        hex += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    }
    return hex;
}

// Compares numbers, not text, so "1.10.0" is newer than "1.9.0". The first part must be a number;
// a missing second or third counts as 0, and parts after the third are ignored. Reading stops at
// the first difference, so "2.x" against "1.0" gives 1 without ever parsing the "x".
int Utils::compareVersions(const QString& a, const QString& b) const {
    const Version va = splitVersion(a);
    const Version vb = splitVersion(b);
    const int majorA = parseWhole(va.parts.value(0));
    const int majorB = parseWhole(vb.parts.value(0));
    if (majorA != majorB) return majorA < majorB ? -1 : 1;
    for (int i = 1; i <= 2; ++i) {
        const int pa = i < va.parts.size() ? parseWhole(va.parts.at(i)) : 0;
        const int pb = i < vb.parts.size() ? parseWhole(vb.parts.at(i)) : 0;
        if (pa != pb) return pa < pb ? -1 : 1;
    }
    const int buildA = buildNumber(va);
    const int buildB = buildNumber(vb);
    if (buildA != buildB) return buildA < buildB ? -1 : 1;
    return 0;
}

std::optional<LocaleSpec> Utils::getLocaleForString(const std::optional<QString>& text) const {
    if (!text) return std::nullopt;
    const QStringList parts = text->split(QLatin1Char('_'));
    switch (parts.size()) {
    // An empty text also lands here and gives a locale with an empty language code.
    case 1: return LocaleSpec{parts[0], {}, {}};
    case 2:
        // The length tells a script from a country: "zh_Hant" fills the script code, "zh_TW" the
        // country code.
        if (parts[1].size() == 4) return LocaleSpec{parts[0], parts[1], {}};
        return LocaleSpec{parts[0], {}, parts[1]};
    case 3: return LocaleSpec{parts[0], parts[1], parts[2]};
    default: return std::nullopt;
    }
}

// Wi-Fi outranks IPv4: a "wlan0" holding only an IPv6 address is chosen before another interface
// with an IPv4 one. The stable sorts keep the given order among equals. The list is taken by value
// because it is reordered here.
QString Utils::pickLocalIpAddress(std::vector<NetworkInterfaceInfo> interfaces) {
    std::stable_sort(interfaces.begin(), interfaces.end(), [](const auto& x, const auto& y) {
        if (x.isWifi() != y.isWifi()) return x.isWifi();
        return x.includesIPv4() && !y.includesIPv4();
    });
    for (auto& iface : interfaces) {
        // An interface can rank first and still have no address, so the search goes on to the
        // next.
        if (iface.addresses.empty()) continue;
        std::stable_sort(iface.addresses.begin(), iface.addresses.end(),
                         [](const QString& x, const QString& y) { return isIPv4(x) && !isIPv4(y); });
        return iface.addresses.front();
    }
    return QString();
}

QString Utils::getLocalIpAddress() const {
    std::vector<NetworkInterfaceInfo> interfaces;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
        NetworkInterfaceInfo info{iface.humanReadableName(), {}};
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // The remaining addresses may be none; the interface is still passed on, and the pick
            // skips it.
            if (ip.isLoopback() || ip.isLinkLocal()) continue;
            info.addresses.push_back(ip.toString());
        }
        interfaces.push_back(std::move(info));
    }
    return pickLocalIpAddress(std::move(interfaces));
}

QString Utils::getBackupFileName() const {
    return displayName() + QStringLiteral("_backup_") + dateShow(QDateTime::currentDateTime()) + QStringLiteral(".zip");
}

QString Utils::logFile() const {
    return displayName() + QStringLiteral("_") + dateShow(QDateTime::currentDateTime()) + QStringLiteral(".log");
}

namespace {
// The ";"-separated parameters of an HTTP header value; names lower-cased,
// quoted values unquoted.
std::vector<std::pair<QString, std::optional<QString>>> headerParameters(const QString& value) {
    std::vector<std::pair<QString, std::optional<QString>>> params;
    // What stands before the first semicolon is the header's main value, not a parameter.
    int i = value.indexOf(QLatin1Char(';'));
    if (i < 0) return params;
    ++i;
    const int n = int(value.size());
    // Each pass reads one parameter and stops at its semicolon or at the end, which the last step
    // then consumes, so the loop always moves forward.
    while (i < n) {
        while (i < n && value[i].isSpace()) ++i;
        int start = i;
        while (i < n && value[i] != u'=' && value[i] != u';') ++i;
        const QString name = value.mid(start, i - start).trimmed().toLower();
        // Stays empty for a name without an equals sign, whereas "filename=" gives a present but
        // empty text.
        std::optional<QString> paramValue;
        if (i < n && value[i] == u'=') {
            ++i;
            while (i < n && value[i].isSpace()) ++i;
            if (i < n && value[i] == u'"') {
                ++i;
                QString text;
                while (i < n && value[i] != u'"') {
                    // A backslash makes the next character literal, so an escaped quote does not
                    // end the value. Semicolons inside the quotes do not end it either.
                    if (value[i] == u'\\' && i + 1 < n) ++i;
                    text += value[i];
                    ++i;
                }
                if (i < n) ++i;  // closing quote
                paramValue = text;
                while (i < n && value[i] != u';') ++i;
            } else {
                start = i;
                while (i < n && value[i] != u';') ++i;
                paramValue = value.mid(start, i - start).trimmed();
            }
        }
        if (!name.isEmpty()) params.emplace_back(name, paramValue);
        if (i < n && value[i] == u';') ++i;
    }
    return params;
}
}  // namespace

// "filename*" wins over "filename" wherever the two stand in the header. Its value is cut at the
// two adjacent quotes and percent-decoded as UTF-8: "UTF-8''my%20list.yaml" gives "my list.yaml".
// Without those quotes the plain "filename" is used.
std::optional<QString> Utils::getFileNameForDisposition(const std::optional<QString>& header) const {
    if (!header) return std::nullopt;
    const auto params = headerParameters(*header);
    for (const auto& [name, value] : params) {
        if (name != u"filename*") continue;
        const QStringList parts = value.value_or(QString()).split(QStringLiteral("''"));
        if (parts.size() >= 2) return QUrl::fromPercentEncoding(parts[1].toUtf8());
        break;
    }
    for (const auto& [name, value] : params)
        if (name == u"filename") return value;
    return std::nullopt;
}

QString Utils::getOverwriteLabel(const QString& label) const {
    // Anchored at the end, so a number elsewhere in the label is left alone: "Home(1) copy"
    // becomes "Home(1) copy(1)".
    static const QRegularExpression trailing(QStringLiteral("\\((\\d+)\\)$"));
    const auto match = trailing.match(label);
    if (!match.hasMatch()) return label + QStringLiteral("(1)");
    const qint64 n = match.captured(1).toLongLong();
    return label.left(match.capturedStart()) + QStringLiteral("(%1)").arg(n + 1);
}

QString Utils::generateRandomString() const {
    static const QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    auto* random = QRandomGenerator::global();
    // bounded(181) gives 0 to 180, hence 20 to 200 characters.
    const int length = int(random->bounded(181)) + 20;
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        // An even chance between the two alphabets. The ideographs run from U+4E00 to U+9FA5, each
        // a single QChar, so the text has exactly `length` of them.
        if (random->bounded(2) == 1) text += chars[int(random->bounded(int(chars.size())))];
        else text += QChar(char16_t(0x4E00 + random->bounded(20902)));
    }
    return text;
}

std::vector<QString> Utils::parseReleaseBody(const std::optional<QString>& body) const {
    std::vector<QString> lines;
    if (!body) return lines;
    // The item runs up to the line's end, with the Unicode line and paragraph separators counted
    // as ends too.
    static const QRegularExpression item(QStringLiteral("- \\s*([^\\r\\n\\x{2028}\\x{2029}]*)"));
    auto it = item.globalMatch(*body);
    while (it.hasNext()) {
        const QString text = it.next().captured(1);
        if (!text.isEmpty()) lines.push_back(text);
    }
    return lines;
}

QKeySequence Utils::controlSingleActivator() const { return QKeySequence(Qt::CTRL | Qt::Key_W); }

const Utils& utils() {
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race for it.
    static const Utils instance;
    return instance;
}

}  // namespace vantrel
