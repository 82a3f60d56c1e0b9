/*
 * Keeps a JSON object in memory and mirrors it to a file. Loading gives either a usable store or
 * none; lookups are then answered from memory. A change is built as a new object, written out, and
 * taken over in memory once the write succeeded, so a failed write leaves the old values in force.
 */
#include "preferences/key_value_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/log.h"

namespace vantrel {

std::optional<KeyValueStore> KeyValueStore::load(const QString& path) {
    QFile file(path);
    if (!file.exists()) return KeyValueStore(path, Json::object());
    if (!file.open(QIODevice::ReadOnly)) {
        appLog(QStringLiteral("preferences: cannot open %1: %2").arg(path, file.errorString()), LogLevel::error);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // A blank file, such as one of zero bytes, counts as an empty store instead of a syntax error.
    if (bytes.trimmed().isEmpty()) return KeyValueStore(path, Json::object());
    try {
        Json values = parseJson(bytes);
        if (!values.is_object()) throw FormatError(QStringLiteral("not a JSON object"));
        return KeyValueStore(path, std::move(values));
    } catch (const JsonSyntaxError& e) {
        // Where and what, never the text: older versions kept secrets in it.
        appLog(QStringLiteral("preferences: %1 cannot be read: %2").arg(path, e.where()), LogLevel::error);
        return std::nullopt;
    } catch (const std::exception& e) {
        appLog(QStringLiteral("preferences: %1 cannot be read: %2").arg(path, errorText(e)), LogLevel::error);
        return std::nullopt;
    }
}

const Json* KeyValueStore::get(const QString& key) const {
    auto it = m_values.find(toStd(key));
    // The pointer leads into m_values, so a caller must not hold it across set, remove or clear,
    // which replace that object.
    return it == m_values.end() ? nullptr : &*it;
}

bool KeyValueStore::write(const Json& values) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = dumpJson(values).toUtf8();
    // A short write is cancelled, so the previous file stays in place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool KeyValueStore::set(const QString& key, Json value) {
    Json next = m_values;
    next[toStd(key)] = std::move(value);
    if (!write(next)) return false;
    m_values = std::move(next);
    return true;
}

bool KeyValueStore::remove(const QString& key) {
    // An absent key is already the wanted result: success without a write.
    if (!m_values.contains(toStd(key))) return true;
    Json next = m_values;
    next.erase(toStd(key));
    if (!write(next)) return false;
    m_values = std::move(next);
    return true;
}

bool KeyValueStore::clear() {
    if (!write(Json::object())) return false;
    m_values = Json::object();
    return true;
}

}  // namespace vantrel
