#pragma once

#include <map>
#include <optional>
#include <variant>

#include <QString>

namespace vantrel {

// The current user's Internet Settings values ("ProxyEnable", "ProxyServer",
// "ProxyOverride"), kept in a per-user file on platforms without a registry,
// so the system-proxy channel writes them and the probe reads them back just
// as on Windows. A number is a REG_DWORD, a text a REG_SZ.
class InternetSettingsStore {
public:
    using Value = std::variant<quint32, QString>;

    // The registry key the values belong to.
    static QString key() { return QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"); }

    explicit InternetSettingsStore(QString filePath = defaultFilePath());

    std::map<QString, Value> values() const;
    std::optional<Value> value(const QString& name) const {
        const auto all = values();
        const auto it = all.find(name);
        if (it == all.end()) return std::nullopt;
        return it->second;
    }
    // Writes all of `changes` at once; false when the file cannot be written.
    bool write(const std::map<QString, Value>& changes);

    const QString& filePath() const { return m_filePath; }
    // In the user's configuration folder.
    static QString defaultFilePath();

private:
    QString m_filePath;
};

}  // namespace vantrel
