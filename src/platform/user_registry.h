#pragma once

#include <optional>
#include <variant>

#include <QByteArray>
#include <QString>

namespace vantrel {

// The current user's registry hive (HKEY_CURRENT_USER). On platforms without
// a registry the keys and values live in a per-user file, so the Windows logic
// above (start at login, URL schemes) runs and is tested unchanged. A text is
// a REG_SZ, bytes are a REG_BINARY. Key paths use backslashes and compare
// without regard to case, as on Windows.
class UserRegistry {
public:
    using Value = std::variant<QString, QByteArray>;

    explicit UserRegistry(QString filePath = defaultFilePath());

    // None when the key or the value does not exist.
    std::optional<Value> value(const QString& key, const QString& name) const;
    bool keyExists(const QString& key) const;
    // Creates the key when missing and sets (or replaces) the value; raises an
    // AppError when the file cannot be written, as a failing registry call would.
    void setValue(const QString& key, const QString& name, const Value& value);
    // True when there was a value to delete.
    bool deleteValue(const QString& key, const QString& name);

    const QString& filePath() const { return m_filePath; }
    // "registry.json" in the user's configuration folder.
    static QString defaultFilePath();

private:
    QString m_filePath;
};

UserRegistry& userRegistry();

}  // namespace vantrel
