/*
 * Moves settings between memory, the store file and the protected store. The settings object is
 * held as JSON text inside a JSON string, so reading parses it a second time. Saving hands the
 * WebDAV password to the protected store first and then writes the settings; withStoredDavPassword
 * joins the two again. Side files keep what is about to be replaced. The process-wide instance
 * must be installed before preferences() is called.
 */
#include "preferences/preferences.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "common/file_ext.h"
#include "common/log.h"

namespace vantrel {

namespace {
QString timeTag() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")); }
}  // namespace

Preferences::Preferences(const QString& path, SecretStore& secrets)
    : m_path(path), m_store(KeyValueStore::load(path)), m_secrets(secrets) {}

// Names a file next to the store, in the form shared_preferences.damaged-yyyyMMdd-HHmmss.json. The
// stamp counts whole seconds, so equal arguments within one second give the same path.
QString Preferences::sidePath(const QString& what, const QString& suffix) const {
    return QFileInfo(m_path).absolutePath() + QStringLiteral("/shared_preferences.%1-%2%3").arg(what, timeTag(), suffix);
}

QString Preferences::keepCopy(const QString& what) const {
    if (!QFile::exists(m_path)) return QString();
    const QString side = sidePath(what, QStringLiteral(".json"));
    // QFile::copy refuses to overwrite, so a copy made within the same second is removed first.
    QFile::remove(side);
    if (!QFile::copy(m_path, side)) throw AppError(QStringLiteral("Cannot copy %1 to %2").arg(m_path, side));
    return side;
}

QString Preferences::resetDamagedStore() {
    // The copy must come first: keepCopy raises when it fails, and the damaged file is then still
    // in place. Once the file is gone, load finds none and gives an empty store, so isInit turns
    // true.
    const QString aside = keepCopy(QStringLiteral("damaged"));
    if (QFile::exists(m_path) && !QFile::remove(m_path)) throw AppError(QStringLiteral("Cannot delete ") + m_path);
    m_store = KeyValueStore::load(m_path);
    return aside;
}

QString Preferences::keepConfigCopy(Json configMap, const QString& what) const {
    // The copy outlives the store's next save, which drops a password that
    // older settings still carried: it must not keep it either.
    if (auto dav = configMap.find("davProps"); dav != configMap.end() && dav->is_object()) dav->erase("password");
    const QString side = sidePath(QStringLiteral("config-") + what, QStringLiteral(".json"));
    safeWriteAsString(side, dumpJson(configMap));
    return side;
}

std::optional<Json> Preferences::readObject(const char* key) {
    if (!m_store) return std::nullopt;
    const Json* value = m_store->get(QString::fromLatin1(key));
    // A missing entry is normal and gives none silently; the side file and the log line are for
    // entries that exist but cannot be used.
    if (!value) return std::nullopt;
    QString text;
    try {
        if (!value->is_string()) throw FormatError(QStringLiteral("not a text"));
        text = fromStd(value->get<std::string>());
        Json object = parseJson(text);
        if (!object.is_object()) throw FormatError(QStringLiteral("not a JSON object"));
        return object;
    } catch (const std::exception& e) {
        // Keep what could not be read: it is replaced by defaults on the next save.
        const QString side = sidePath(QLatin1String(key) + QStringLiteral("-unreadable"), QStringLiteral(".txt"));
        // Failing to write the side file must not turn a read into an exception.
        try {
            // When the value was no string, text is still empty and the JSON value itself is kept:
            // an entry holding the number 5 is saved as "5".
            safeWriteAsString(side, text.isEmpty() ? dumpJson(*value) : text);
        } catch (const std::exception&) {
        }
        // Where and what, never the text: older versions kept secrets in it.
        const auto* syntax = dynamic_cast<const JsonSyntaxError*>(&e);
        const QString reason = syntax ? syntax->where() : errorText(e);
        appLog(QStringLiteral("preferences: \"%1\" cannot be read (%2); kept in %3").arg(QLatin1String(key), reason, side),
               LogLevel::warning);
        return std::nullopt;
    }
}

std::optional<Json> Preferences::getConfigMap() { return readObject("config"); }

std::optional<Json> Preferences::getClashConfigMap() { return readObject("clash_config"); }

QCoro::Task<bool> Preferences::saveConfig(Config config) {
    if (!m_store) co_return false;
    // An account typed into the address goes to the account and the protected store.
    if (config.davProps) config.davProps = config.davProps->withAccountFromUri();
    // The password goes first, and a failure here does not stop the save: the settings below are
    // still written.
    try {
        const QString entry = QString::fromLatin1(kDavPasswordEntry);  // named: no temporaries in co_await
        if (config.davProps) {
            const QString password = config.davProps->password;
            co_await m_secrets.write(entry, password);
        } else {
            // Without WebDAV settings, a password left from an earlier account is removed.
            co_await m_secrets.remove(entry);
        }
    } catch (const std::exception& e) {
        // Never fall back to the settings file: the password would sit there in the clear.
        // Said once: without a keyring every settings save would say it again.
        if (!m_secretFailureLogged)
            appLog(QStringLiteral("preferences: the WebDAV password could not be stored: ") + errorText(e), LogLevel::warning);
        m_secretFailureLogged = true;
    }
    co_return m_store->set(QStringLiteral("config"), toStd(dumpJson(config.toJson())));
}

int Preferences::getVersion() const {
    if (!m_store) return 0;
    const Json* value = m_store->get(QStringLiteral("version"));
    if (!value || value->is_null()) return 0;
    // A text such as "6" or a fraction such as 6.0 raises here; absent and null have already given
    // 0.
    if (!value->is_number_integer()) throwJsonKind(*value, "int");
    return int(value->get<std::int64_t>());
}

void Preferences::setVersion() {
    if (m_store) m_store->set(QStringLiteral("version"), kVersion);
}

void Preferences::clearClashConfig() {
    if (m_store) m_store->remove(QStringLiteral("clash_config"));
}

// Empties the store file; the password in the protected store stays until removeDavPassword runs.
void Preferences::clearPreferences() {
    if (m_store) m_store->clear();
}

QCoro::Task<> Preferences::removeDavPassword() {
    const QString entry = QString::fromLatin1(kDavPasswordEntry);
    try {
        co_await m_secrets.remove(entry);
    } catch (const std::exception& e) {
        // Logged and not raised, so the caller can go on with its other steps.
        appLog(QStringLiteral("preferences: the WebDAV password could not be removed: ") + errorText(e), LogLevel::warning);
    }
}

QCoro::Task<Config> Preferences::withStoredDavPassword(Config config) {
    // A password already in the settings wins, and the protected store is then not asked.
    if (!config.davProps || !config.davProps->password.isEmpty()) co_return config;
    const QString entry = QString::fromLatin1(kDavPasswordEntry);
    std::optional<QString> stored;
    try {
        stored = co_await m_secrets.read(entry);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("preferences: the WebDAV password could not be read: ") + errorText(e), LogLevel::warning);
    }
    Config filled = std::move(config);
    // With no entry or a failed read the password stays empty, and the settings are returned all
    // the same.
    if (stored) filled.davProps->password = *stored;
    co_return filled;
}

std::optional<QString> Preferences::getString(const QString& key) const {
    if (!m_store) return std::nullopt;
    const Json* value = m_store->get(key);
    // Unlike in getVersion, a value of another kind reads as absent here.
    if (!value || !value->is_string()) return std::nullopt;
    return fromStd(value->get<std::string>());
}

bool Preferences::setString(const QString& key, const QString& value) { return m_store && m_store->set(key, toStd(value)); }

bool Preferences::remove(const QString& key) { return m_store && m_store->remove(key); }

namespace {
std::unique_ptr<Preferences>& instanceSlot() {
    static std::unique_ptr<Preferences> instance;
    return instance;
}
}  // namespace

Preferences& preferences() {
    auto& instance = instanceSlot();
    if (!instance) throw AppError(QStringLiteral("preferences used before start-up installed them"));
    return *instance;
}

// A second install destroys the previous instance, and references handed out by preferences() end
// with it.
void installPreferences(std::unique_ptr<Preferences> instance) { instanceSlot() = std::move(instance); }

}  // namespace vantrel
