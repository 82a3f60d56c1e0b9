/*
 * Keeps registry keys and values in one JSON file. Nothing is cached: a lookup parses the whole
 * file, and a change loads it, alters the copy in memory and writes everything back. Keys are
 * looked up by their lower-cased path, so each access has to go through the same key helper.
 */
#include "platform/user_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "errors/errors.h"
#include "common/json.h"
#include "common/log.h"

namespace vantrel {

namespace {

// File layout: {"<key>": {"<name>": {"type": "REG_SZ"|"REG_BINARY", "data": text|hex}}};
// keys are stored lower-cased with their spelling kept under "path".
QString keyId(const QString& key) { return key.toLower(); }

Json readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened, as before the first write, reads as an empty registry without
    // a log line.
    if (!file.open(QIODevice::ReadOnly)) return Json::object();
    // With exceptions switched off, broken text gives a discarded value, which is not an object
    // and so ends in the warning below.
    Json j = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!j.is_object()) {
        appLog(QStringLiteral("user registry unreadable: ") + path, LogLevel::warning);
        return Json::object();
    }
    return j;
}

void writeAll(const QString& path, const Json& j) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves the old content; commit() also reports earlier write errors.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw AppError(QStringLiteral("registry write failed: ") + path);
    file.write(QByteArray::fromStdString(j.dump(2)));
    if (!file.commit()) throw AppError(QStringLiteral("registry write failed: ") + path);
}

}  // namespace

UserRegistry::UserRegistry(QString filePath) : m_filePath(std::move(filePath)) {}

QString UserRegistry::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/registry.json");
}

bool UserRegistry::keyExists(const QString& key) const { return readAll(m_filePath).contains(toStd(keyId(key))); }

std::optional<UserRegistry::Value> UserRegistry::value(const QString& key, const QString& name) const {
    const Json all = readAll(m_filePath);
    const auto k = all.find(toStd(keyId(key)));
    // The shape is checked at each level, so an entry that is not an object reads as a missing
    // value.
    if (k == all.end() || !k->is_object()) return std::nullopt;
    const auto values = k->find("values");
    if (values == k->end() || !values->is_object()) return std::nullopt;
    const auto v = values->find(toStd(name));
    if (v == values->end() || !v->is_object()) return std::nullopt;
    const std::string type = v->value("type", "");
    const std::string data = v->value("data", "");
    if (type == "REG_BINARY") return Value(QByteArray::fromHex(QByteArray::fromStdString(data)));
    return Value(fromStd(data));
}

void UserRegistry::setValue(const QString& key, const QString& name, const Value& value) {
    Json all = readAll(m_filePath);
    // Setting A to "x" under Software\Foo gives {"software\foo": {"path": "Software\Foo",
    // "values": {"A": {"type": "REG_SZ", "data": "x"}}}}. A missing or misshapen level is replaced
    // by an empty object.
    Json& k = all[toStd(keyId(key))];
    if (!k.is_object()) k = Json::object();
    k["path"] = toStd(key);
    Json& values = k["values"];
    if (!values.is_object()) values = Json::object();
    if (const auto* text = std::get_if<QString>(&value)) {
        values[toStd(name)] = Json{{"type", "REG_SZ"}, {"data", toStd(*text)}};
    } else {
        values[toStd(name)] = Json{{"type", "REG_BINARY"}, {"data", std::get<QByteArray>(value).toHex().toStdString()}};
    }
    writeAll(m_filePath, all);
}

bool UserRegistry::deleteValue(const QString& key, const QString& name) {
    Json all = readAll(m_filePath);
    const auto k = all.find(toStd(keyId(key)));
    // Indexing may add a null "values" entry, but only to this copy, which is dropped on return.
    if (k == all.end() || !k->is_object() || !(*k)["values"].is_object()) return false;
    if ((*k)["values"].erase(toStd(name)) == 0) return false;
    // The key stays even when its last value is gone, so keyExists() still finds it.
    writeAll(m_filePath, all);
    return true;
}

UserRegistry& userRegistry() {
    static UserRegistry instance;
    return instance;
}

}  // namespace vantrel
