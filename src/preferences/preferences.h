#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "common/json.h"
#include "models/config.h"
#include "preferences/key_value_store.h"
#include "preferences/secret_store.h"

namespace vantrel {

// The app's access to its per-user key-value store ("shared_preferences.json"
// in the home directory): the settings under "config", their data version
// under "version" and the legacy core settings under "clash_config". The
// WebDAV password lives in the protected store, never in "config".
class Preferences {
public:
    static constexpr int kVersion = 6;
    static constexpr const char* kDavPasswordEntry = "Vantrel/webdav-password";

    // Loads the store once; a store that fails to load makes every read give
    // none and every write do nothing.
    Preferences(const QString& path, SecretStore& secrets);

    bool isInit() const { return m_store.has_value(); }
    const QString& path() const { return m_path; }

    // A copy of the store file beside it, "shared_preferences.<what>-<time>.json";
    // its path, or empty when there is no file. Raises when the copy fails.
    QString keepCopy(const QString& what) const;
    // A store that failed to load: kept aside as "damaged", then replaced by an
    // empty one. Gives the copy's path.
    QString resetDamagedStore();
    // The settings object as read, in "shared_preferences.config-<what>-<time>.json"
    // (without the WebDAV password older settings carried); gives its path.
    QString keepConfigCopy(Json configMap, const QString& what) const;

    // The stored settings object, or none. A text that is not a JSON object
    // counts as none; it is kept in a side file beside the store and logged first.
    std::optional<Json> getConfigMap();
    // Writes the settings (without the WebDAV password, which goes to the
    // protected store, also when it was typed into the address); false when
    // there is no store or the write failed.
    QCoro::Task<bool> saveConfig(Config config);
    // 0 when absent or without a store; raises FormatError when not an integer.
    int getVersion() const;
    void setVersion();
    std::optional<Json> getClashConfigMap();
    void clearClashConfig();
    void clearPreferences();
    // Removes the WebDAV password from the protected store (a wipe of all data).
    QCoro::Task<> removeDavPassword();

    // The settings with the WebDAV password taken from the protected store
    // (a password that older settings still carried in their text is kept).
    QCoro::Task<Config> withStoredDavPassword(Config config);

    // The protected store beside it (the service client keeps its sign-in there).
    SecretStore& secrets() { return m_secrets; }

    // Raw access for the service client's own keys.
    std::optional<QString> getString(const QString& key) const;
    bool setString(const QString& key, const QString& value);
    bool remove(const QString& key);

private:
    std::optional<Json> readObject(const char* key);
    QString sidePath(const QString& what, const QString& suffix) const;

    QString m_path;
    std::optional<KeyValueStore> m_store;
    SecretStore& m_secrets;
    bool m_secretFailureLogged = false;
};

// The process-wide store, once start-up installed it.
Preferences& preferences();
void installPreferences(std::unique_ptr<Preferences> instance);

}  // namespace vantrel
