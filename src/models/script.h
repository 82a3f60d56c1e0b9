#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "common/json.h"

namespace vantrel {

// An overwrite script: a JavaScript text whose `main` rewrites a profile's
// configuration. The text lives in scripts/<id>.js under the home directory.
struct Script {
    qint64 id = 0;
    QString label;
    QDateTime lastUpdateTime;  // local time of the last save of the text

    static constexpr const char* kTypeName = "Script";

    // A new script; writes no file.
    static Script create(const QString& label);

    Json toJson() const;
    QString toString() const;
    bool operator==(const Script&) const = default;

    QString path() const;
    // The whole file as UTF-8 text; none when the file does not exist.
    std::optional<QString> content() const;
    // Writes the text as the whole file (creating the folder) and gives this
    // script with the current time as `lastUpdateTime`.
    Script save(const QString& text) const;
};

// The first script with that id, or none.
std::optional<Script> getScript(const std::vector<Script>& scripts, std::optional<qint64> id);

}  // namespace vantrel
