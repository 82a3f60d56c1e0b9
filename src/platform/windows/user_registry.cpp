// The current user's hive through the registry itself (replaces the per-user
// file of platforms without one).
#include "platform/user_registry.h"

#include <cstring>

#include "errors/errors.h"
#include "win32/error.h"
#include "win32/registry.h"

namespace vantrel {

namespace {

std::wstring wide(const QString& text) { return text.toStdWString(); }

// Reduces the registry's types to the two that a Value holds: text stays text, and numbers and
// other data become bytes.
UserRegistry::Value toValue(const win32::RegistryValue& value) {
    switch (value.type) {
    case win32::RegistryValue::Type::text: return QString::fromStdWString(value.text);
    case win32::RegistryValue::Type::number: {
        // A REG_DWORD read here is shown as its four stored bytes.
        QByteArray bytes(sizeof value.number, '\0');
        // The bytes keep their order in memory, which is little-endian on Windows: the number 1
        // becomes 01 00 00 00.
        std::memcpy(bytes.data(), &value.number, sizeof value.number);
        return bytes;
    }
    case win32::RegistryValue::Type::bytes: break;
    }
    return QByteArray(reinterpret_cast<const char*>(value.bytes.data()), qsizetype(value.bytes.size()));
}

// Marked noreturn so that functions with a result can end in a catch block that calls it, without
// a return statement there.
[[noreturn]] void raise(const win32::Win32Error& error) { throw AppError(QString::fromStdString(error.what())); }

}  // namespace

UserRegistry::UserRegistry(QString filePath) : m_filePath(std::move(filePath)) {}

QString UserRegistry::defaultFilePath() { return QStringLiteral("HKEY_CURRENT_USER"); }

// An absent value gives nullopt, while a failed read raises an AppError, so callers can tell the
// two apart.
std::optional<UserRegistry::Value> UserRegistry::value(const QString& key, const QString& name) const {
    try {
        const auto value = win32::readUserValue(wide(key), wide(name));
        if (!value) return std::nullopt;
        return toValue(*value);
    } catch (const win32::Win32Error& error) {
        raise(error);
    }
}

bool UserRegistry::keyExists(const QString& key) const {
    try {
        return win32::userKeyExists(wide(key));
    } catch (const win32::Win32Error& error) {
        raise(error);
    }
}

// A Value is text or bytes, so nothing is stored as a number here. Conversion happens before the
// try block, which covers the registry write alone.
void UserRegistry::setValue(const QString& key, const QString& name, const Value& value) {
    win32::RegistryValue stored;
    if (const auto* text = std::get_if<QString>(&value)) {
        stored = win32::RegistryValue::ofText(wide(*text));
    } else {
        const QByteArray& bytes = std::get<QByteArray>(value);
        stored = win32::RegistryValue::ofBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    try {
        win32::writeUserValue(wide(key), wide(name), stored);
    } catch (const win32::Win32Error& error) {
        raise(error);
    }
}

// Passes on the answer of win32::deleteUserValue; a Win32 failure is raised and never shows up as
// false.
bool UserRegistry::deleteValue(const QString& key, const QString& name) {
    try {
        return win32::deleteUserValue(wide(key), wide(name));
    } catch (const win32::Win32Error& error) {
        raise(error);
    }
}

// Built on the first call and shared by all callers after that; the language makes this first
// construction thread-safe.
UserRegistry& userRegistry() {
    static UserRegistry instance;
    return instance;
}

}  // namespace vantrel
