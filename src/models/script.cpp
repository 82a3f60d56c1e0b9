/*
 * Splits a script into a small record, which is all that goes to JSON, and a text file found
 * through the id alone. Reading and saving both go through that path, so two records with the same
 * id share one text. Saving leaves the record it is called on unchanged and returns an updated
 * copy for the caller to keep.
 */
#include "models/script.h"

#include <algorithm>

#include <QFile>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/file_ext.h"
#include "common/replacement_file.h"
#include "common/snowflake.h"
#include "common/text_form.h"

namespace vantrel {

Script Script::create(const QString& label) { return Script{snowflake().id(), label, QDateTime::currentDateTime()}; }

Json Script::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["label"] = toJsonValue(label);
    j["lastUpdateTime"] = toJsonValue(lastUpdateTime.toLocalTime());
    return j;
}

QString Script::toString() const {
    return RecordText(kTypeName).field("id", id).field("label", label).field("lastUpdateTime", lastUpdateTime).str();
}

QString Script::path() const { return appPath().getScriptPath(QString::number(id)); }

std::optional<QString> Script::content() const {
    QFile file(path());
    // A missing file is a normal answer (none), while one that exists but cannot be opened throws.
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
    return QString::fromUtf8(file.readAll());
}

Script Script::save(const QString& text) const {
    // Moved into place whole, so a crash never leaves half a script.
    replaceFileContent(path(), text.toUtf8());
    // Copied only after the file call has returned, so the new time stands for a text already
    // written.
    Script saved = *this;
    saved.lastUpdateTime = QDateTime::currentDateTime();
    return saved;
}

std::optional<Script> getScript(const std::vector<Script>& scripts, std::optional<qint64> id) {
    if (!id) return std::nullopt;
    const auto it = std::find_if(scripts.begin(), scripts.end(), [&](const Script& s) { return s.id == *id; });
    if (it == scripts.end()) return std::nullopt;
    return *it;
}

}  // namespace vantrel
