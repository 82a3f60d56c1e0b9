/*
 * Decides at start-up whether stored settings can be read as they are, must be upgraded or are
 * damaged. migrationIfNeeded compares the stored version with the current one, runs upgrade and,
 * for version 0, the legacy import, then awaits the caller's handOver to store the result. The
 * version is written only after that, and a copy of the store lies beside it meanwhile.
 * resetDamagedData is the separate way out after a DamagedDataError.
 */
#include "migration/migration.h"

#include <QFile>
#include <QFileInfo>

#include "common/file_ext.h"
#include "common/log.h"
#include "models/app_settings.h"

namespace vantrel {

QString formerDefaultTestUrl() { return QStringLiteral("https://www.gstatic.com/generate_204"); }

namespace {

// Returns a copy, so changes must be written back into the map.
Json objectOrEmpty(const Json& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->is_object() ? *it : Json::object();
}

// The store as it was before an upgrade, beside it until the upgrade is stored.
// A copy left by a failed run is the earlier original and stays as it is.
QString keepOriginal(const QString& storePath) {
    // The path is returned even if there was no store to copy; removing it later then does
    // nothing.
    const QString copy = QFileInfo(storePath).absolutePath() + QStringLiteral("/shared_preferences.before-migration.json");
    if (QFile::exists(storePath) && !QFile::exists(copy)) QFile::copy(storePath, copy);
    return copy;
}

}  // namespace

// The steps build on each other and are not exclusive: version 3 passes through all three, version
// 5 only through the last, and version 6 comes back unchanged.
Json Migration::upgrade(Json map, int fromVersion) {
    if (fromVersion < 4) {
        Json patch = objectOrEmpty(map, "patchClashConfig");
        Json tun = objectOrEmpty(patch, "tun");
        // Set whatever was stored before; the other tun members are kept.
        tun["enable"] = true;
        patch["tun"] = tun;
        map["patchClashConfig"] = patch;
    }
    if (fromVersion < 5 && map.contains("patchClashConfig") && map["patchClashConfig"].is_object()) {
        Json patch = map["patchClashConfig"];
        // Only the old default moves, 7890 to 27890; a port such as 8080 stays.
        if (patch.contains("mixed-port") && patch["mixed-port"] == 7890) patch["mixed-port"] = 27890;
        map["patchClashConfig"] = patch;
    }
    if (fromVersion < 6 && map.contains("appSettingProps") && map["appSettingProps"].is_object()) {
        Json app = map["appSettingProps"];
        // An address the user chose differs from the former default and is kept.
        if (app.contains("testUrl") && app["testUrl"] == toStd(formerDefaultTestUrl()))
            app["testUrl"] = toStd(AppSettingProps{}.testUrl);
        map["appSettingProps"] = app;
    }
    return map;
}

QCoro::Task<Config> Migration::migrationIfNeeded(std::optional<Json> configMap, HandOver handOver) {
    int version = 0;
    try {
        version = m_preferences.getVersion();
    } catch (const FormatError&) {
        throw DamagedDataError();
    }
    if (version == Preferences::kVersion) {
        // Nothing stored under the current version means plain defaults, with no hand-over.
        if (!configMap) co_return Config{};
        try {
            std::vector<SettingsFallback> fallbacks;
            Config config = Config::fromJson(*configMap, &fallbacks);
            // The next save writes the defaults over what could not be read.
            if (!fallbacks.empty()) keepPartlyUnreadable(m_preferences, *configMap);
            co_return config;
        } catch (const std::exception& e) {
            // proxiesStyle is a key of the earliest layout, which oldToNow still converts; without
            // it the settings are unreadable.
            if (!configMap->contains("proxiesStyle")) {
                appLog(QStringLiteral("stored settings cannot be read: ") + errorText(e), LogLevel::error);
                throw DamagedDataError();
            }
            version = 0;  // the earliest layout under a newer number
        }
    }

    // The original text stays aside until the upgrade has been stored.
    const QString original = keepOriginal(m_preferences.path());
    if (configMap) configMap = upgrade(std::move(*configMap), version);
    // For versions above 0 only the settings are handed over and the row lists stay empty.
    MigrationData data{configMap};
    bool hadLegacyCoreSettings = false;
    if (version == 0 && configMap) {
        if (const auto legacy = m_preferences.getClashConfigMap()) {
            (*configMap)["patchClashConfig"] = *legacy;
            hadLegacyCoreSettings = true;
        }
        data = co_await oldToNowTask(*configMap);
    }
    // If this raises, version, legacy key and copy all stay, and the next start tries again.
    Config config = co_await handOver(std::move(data));
    // From here on the upgrade counts as done, so the old data may be cleared.
    m_preferences.setVersion();
    if (hadLegacyCoreSettings) m_preferences.clearClashConfig();
    QFile::remove(original);
    co_return config;
}

void keepPartlyUnreadable(const Preferences& preferences, const Json& configMap) {
    try {
        const QString copy = preferences.keepConfigCopy(configMap, QStringLiteral("section-reset"));
        appLog(QStringLiteral("settings as stored before the defaults: ") + copy, LogLevel::warning);
    } catch (const std::exception& e) {
        // Swallowed because the settings were read and the start can go on without the copy.
        appLog(QStringLiteral("settings could not be kept before the defaults: ") + errorText(e), LogLevel::warning);
    }
}

void Migration::resetDamagedData() {
    // The copy comes first: if it raises, nothing has been removed yet.
    const QString aside = m_preferences.keepCopy(QStringLiteral("damaged"));
    appLog(QStringLiteral("damaged settings kept in ") + aside, LogLevel::warning);
    m_preferences.remove(QStringLiteral("config"));
    m_preferences.remove(QStringLiteral("version"));
}

}  // namespace vantrel
