// The current user's Internet Settings in the registry, with the notice that
// makes running programs read them again.
#include "platform/internet_settings.h"

#include "common/log.h"
#include "win32/error.h"
#include "win32/internet_settings.h"
#include "win32/registry.h"

namespace vantrel {

InternetSettingsStore::InternetSettingsStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString InternetSettingsStore::defaultFilePath() { return key(); }

// Collects the three proxy values that exist and are a number or text. A value that is missing or
// of another type simply has no entry, so callers must not expect all three names in the map.
std::map<QString, InternetSettingsStore::Value> InternetSettingsStore::values() const {
    std::map<QString, Value> result;
    for (const QString& name : {QStringLiteral("ProxyEnable"), QStringLiteral("ProxyServer"), QStringLiteral("ProxyOverride")}) {
        // The try sits inside the loop, so one unreadable value is logged and the others are still
        // read.
        try {
            const auto value = win32::readUserValue(win32::internetSettingsKey(), name.toStdWString());
            if (!value) continue;
            if (value->type == win32::RegistryValue::Type::number) result.emplace(name, quint32(value->number));
            else if (value->type == win32::RegistryValue::Type::text) result.emplace(name, QString::fromStdWString(value->text));
        } catch (const win32::Win32Error& error) {
            appLog(QStringLiteral("internet settings unreadable: ") + QString::fromStdString(error.what()), LogLevel::warning);
        }
    }
    return result;
}

// Converts all changes first and hands them over in a single call. Names absent from `changes` are
// not passed on, and a Win32 failure is logged and reported as false, not raised.
bool InternetSettingsStore::write(const std::map<QString, Value>& changes) {
    std::vector<std::pair<std::wstring, win32::RegistryValue>> values;
    for (const auto& [name, value] : changes) {
        // The type held decides the registry type: a quint32 is written as a number, a QString as
        // text.
        if (const auto* number = std::get_if<quint32>(&value))
            values.emplace_back(name.toStdWString(), win32::RegistryValue::ofNumber(*number));
        else
            values.emplace_back(name.toStdWString(), win32::RegistryValue::ofText(std::get<QString>(value).toStdWString()));
    }
    try {
        win32::writeInternetSettings(values);
        return true;
    } catch (const win32::Win32Error& error) {
        appLog(QStringLiteral("internet settings not written: ") + QString::fromStdString(error.what()), LogLevel::warning);
        return false;
    }
}

}  // namespace vantrel
