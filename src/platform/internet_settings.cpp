/*
 * Keeps named values as one JSON object on disk. Nothing is cached: values() parses the file anew
 * on each call, and write() merges its changes into that result before replacing the file. Numbers
 * come back as quint32 and strings as QString, so a value keeps its kind across a round trip.
 */
#include "platform/internet_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "common/json.h"
#include "common/log.h"

namespace vantrel {

InternetSettingsStore::InternetSettingsStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString InternetSettingsStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/internet_settings.json");
}

std::map<QString, InternetSettingsStore::Value> InternetSettingsStore::values() const {
    std::map<QString, Value> result;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) return result;
    const Json j = Json::parse(file.readAll().toStdString(), nullptr, false);
    // With exceptions off, malformed text parses to a discarded value, which is no object either,
    // so it ends here as an empty map.
    if (!j.is_object()) {
        appLog(QStringLiteral("internet settings unreadable: ") + m_filePath, LogLevel::warning);
        return result;
    }
    for (const auto& [name, value] : j.items()) {
        // Entries of other kinds, such as booleans or negative numbers, are skipped, so the next
        // write() leaves them out.
        if (value.is_number_unsigned()) result.emplace(fromStd(name), quint32(value.get<std::uint64_t>()));
        else if (value.is_string()) result.emplace(fromStd(name), fromStd(value.get<std::string>()));
    }
    return result;
}

bool InternetSettingsStore::write(const std::map<QString, Value>& changes) {
    auto all = values();
    for (const auto& [name, value] : changes) all[name] = value;
    Json j = Json::object();
    for (const auto& [name, value] : all) {
        if (const auto* number = std::get_if<quint32>(&value)) j[toStd(name)] = *number;
        else j[toStd(name)] = toStd(std::get<QString>(value));
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // The old file stays until commit() renames the new one over it, and a failed write makes
    // commit() return false.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QByteArray::fromStdString(j.dump(2)));
    return file.commit();
}

}  // namespace vantrel
