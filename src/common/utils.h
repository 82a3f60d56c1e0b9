#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QString>

namespace vantrel {

// A locale as written in a text such as "zh_Hant_TW".
struct LocaleSpec {
    QString languageCode;
    QString scriptCode;
    QString countryCode;
    bool operator==(const LocaleSpec&) const = default;
};

// What the local-address pick needs to know of a network interface.
struct NetworkInterfaceInfo {
    QString name;
    std::vector<QString> addresses;  // IPv4 and IPv6 address texts

    bool includesIPv4() const;
    // "wlan" or "wi-fi" in the lower-cased name, or exactly "en0" or "eth0".
    bool isWifi() const;
};

// Small operations that several areas share.
class Utils {
public:
    // A request id: microseconds since the epoch followed by 8 letters a–z.
    QString id() const;
    // A random version-4 UUID text.
    QString uuidV4() const;

    // Below 0, 0 or above 0 as `a` is older than, equal to or newer than `b`.
    // Raises a FormatError when a part it reads is not a whole number.
    int compareVersions(const QString& a, const QString& b) const;

    std::optional<LocaleSpec> getLocaleForString(const std::optional<QString>& text) const;

    // The text of the most likely local network address, or "".
    QString getLocalIpAddress() const;
    static QString pickLocalIpAddress(std::vector<NetworkInterfaceInfo> interfaces);

    QString getBackupFileName() const;
    QString logFile() const;

    // The file name an HTTP "content-disposition" value gives, or none.
    std::optional<QString> getFileNameForDisposition(const std::optional<QString>& header) const;
    // "Home" → "Home(1)", "Home(1)" → "Home(2)".
    QString getOverwriteLabel(const QString& label) const;
    // 20 to 200 random letters, digits and CJK ideographs.
    QString generateRandomString() const;
    // The "- item" lines of a release description.
    std::vector<QString> parseReleaseBody(const std::optional<QString>& body) const;
    // Ctrl+W, bound to closing the window.
    QKeySequence controlSingleActivator() const;

    // Runs the function and gives its result; the core link wraps each request in it.
    template <typename F>
    auto handleWatch(F&& function) const {
        return std::forward<F>(function)();
    }
};

const Utils& utils();

// The app's display name, used in file names, the tray and the TUN device.
inline QString displayName() { return QStringLiteral("Marlowen marlowen"); }

}  // namespace vantrel
