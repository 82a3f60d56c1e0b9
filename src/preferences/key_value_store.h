#pragma once

#include <optional>

#include <QString>

#include "common/json.h"

namespace vantrel {

// The per-user key-value store behind the preferences: one JSON object in a
// file, loaded once, every change written atomically (temporary file, then
// rename) so a crash never leaves half a file.
class KeyValueStore {
public:
    // A missing file is an empty store; a file that cannot be read as a JSON
    // object gives none (the store failed to load).
    static std::optional<KeyValueStore> load(const QString& path);

    const QString& path() const { return m_path; }
    const Json* get(const QString& key) const;
    // Each gives false when the file could not be written (the change is then undone).
    bool set(const QString& key, Json value);
    bool remove(const QString& key);
    bool clear();

private:
    explicit KeyValueStore(QString path, Json values) : m_path(std::move(path)), m_values(std::move(values)) {}
    bool write(const Json& values);

    QString m_path;
    Json m_values = Json::object();
};

}  // namespace vantrel
